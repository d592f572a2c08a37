// The test runner's main: the program's start-up runs once before any test,
// without the system's sound devices (tests install virtual ones), and its
// shutdown after the last one.

#include <gmock/gmock.h>

#include "app/startup/ProgramStartUp.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  return vx::app::RunStartedUp(vx::app::SoundDevices::None, [] { return RUN_ALL_TESTS(); });
}
