/*
 * Checks how InstallWaveBackendFromEnvironment picks the wave backend from the variable named by
 * kWaveBackendVariable: ALSA when the variable is unset or "alsa", the virtual backend when it is
 * "virtual". With the virtual backend, its one input and one output device are read back by name
 * through the wave device calls. The fixture's destructor clears the variable and installs no
 * backend, so later tests start without one.
 */
#include "platform/wave/WaveBackendSelection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/wave/AlsaWaveBackend.h"
#include "platform/wave/VirtualWaveBackend.h"
#include "platform/wave/WaveDevices.h"

namespace vx::wave {
namespace {

class WaveBackendSelection : public ::testing::Test {
 protected:
  ~WaveBackendSelection() override {
    unsetenv(std::string(kWaveBackendVariable).c_str());
    InstallWaveBackend(nullptr);
  }
};

TEST_F(WaveBackendSelection, TheProgramRunsOnAlsaUnlessTheVirtualBackendIsAskedFor) {
  unsetenv(std::string(kWaveBackendVariable).c_str());
  InstallWaveBackendFromEnvironment();
  EXPECT_NE(std::dynamic_pointer_cast<AlsaWaveBackend>(InstalledWaveBackend()), nullptr);

  setenv(std::string(kWaveBackendVariable).c_str(), "virtual", 1);
  InstallWaveBackendFromEnvironment();
  EXPECT_NE(std::dynamic_pointer_cast<VirtualWaveBackend>(InstalledWaveBackend()), nullptr);
  WaveCaps caps;
  // These device calls go through whichever backend was just installed, so the names show the
  // virtual one is in use.
  ASSERT_EQ(waveInGetNumDevs(), 1u);
  ASSERT_EQ(waveInGetDevCaps(0, caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.szPname, "Virtual input");
  ASSERT_EQ(waveOutGetNumDevs(), 1u);
  ASSERT_EQ(waveOutGetDevCaps(0, caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.szPname, "Virtual output");

  setenv(std::string(kWaveBackendVariable).c_str(), "alsa", 1);
  InstallWaveBackendFromEnvironment();
  EXPECT_NE(std::dynamic_pointer_cast<AlsaWaveBackend>(InstalledWaveBackend()), nullptr);
}

}  // namespace
}  // namespace vx::wave
