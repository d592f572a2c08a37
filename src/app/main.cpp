// Program entry. The main window is not assembled yet: the program runs the
// start-up binding of the numeric engine and says so.

#include <cstdio>

#include "dataflow/DataflowStartUp.h"
#include "imageresize/ResizeRows.h"
#include "platform/dynlib/ModuleProvider.h"
#include "vectormath/binding/StartUp.h"

int main() {
  static vx::dynlib::SystemModules modules;
  vx::binding::StartUpSteps steps;
  steps.resizeTable = vx::binding::ResizeDispatcherTable();
  steps.afterNormDispatcher = vx::dataflow::RegisterDataflowTypes;
  steps.afterAudioBasicDispatcher = vx::dataflow::RegisterAudioTypes;
  vx::binding::StartVectorLibrary(modules, steps);
  std::puts("Vellotrix is not assembled yet: the numeric engine starts, but the main window "
            "does not exist yet, so there is nothing to show.");
  vx::binding::ReleaseVectorLibrary();
  return 0;
}
