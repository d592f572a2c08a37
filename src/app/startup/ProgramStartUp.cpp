/*
 * Binds the vector library with the resize table and the dataflow registration hooks, installs the
 * system sound backend when asked, runs the caller's work, and undoes both in reverse through a
 * guard object.
 */
#include "app/startup/ProgramStartUp.h"

#include "dataflow/DataflowStartUp.h"
#include "imageresize/ResizeRows.h"
#include "platform/dynlib/ModuleProvider.h"
#include "platform/wave/WaveBackendSelection.h"
#include "platform/wave/WaveDevices.h"
#include "vectormath/binding/StartUp.h"

namespace vx::app {

namespace {

// Ends what the start-up began, in the reverse order, however `run` ends.
struct Shutdown {
  ~Shutdown() {
    wave::InstallWaveBackend(nullptr);
    binding::ReleaseVectorLibrary();
  }
};

}  // namespace

int RunStartedUp(SoundDevices devices, const std::function<int()>& run) {
  static dynlib::SystemModules modules;
  binding::StartUpSteps steps;
  steps.resizeTable = binding::ResizeDispatcherTable();
  steps.afterNormDispatcher = dataflow::RegisterDataflowTypes;
  steps.afterAudioBasicDispatcher = dataflow::RegisterAudioTypes;
  binding::StartVectorLibrary(modules, steps);
  // Made only after StartVectorLibrary returns, so a throw there releases nothing; from here on a
  // throw from run still runs the shutdown.
  const Shutdown shutdown;

  // The sound devices' backend.
  if (devices == SoundDevices::System) wave::InstallWaveBackendFromEnvironment();

  return run();
}

}  // namespace vx::app
