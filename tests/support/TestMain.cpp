// The test runner's main: the start-up binding runs once, with the resize table
// and the dataflow core's registrations, as in the program, before any test; the
// libraries are released after the last one.

#include <gmock/gmock.h>

#include "dataflow/DataflowStartUp.h"
#include "imageresize/ResizeRows.h"
#include "platform/dynlib/ModuleProvider.h"
#include "vectormath/binding/StartUp.h"

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  static vx::dynlib::SystemModules modules;
  vx::binding::StartUpSteps steps;
  steps.resizeTable = vx::binding::ResizeDispatcherTable();
  steps.afterNormDispatcher = vx::dataflow::RegisterDataflowTypes;
  steps.afterAudioBasicDispatcher = vx::dataflow::RegisterAudioTypes;
  vx::binding::StartVectorLibrary(modules, steps);
  const int result = RUN_ALL_TESTS();
  vx::binding::ReleaseVectorLibrary();
  return result;
}
