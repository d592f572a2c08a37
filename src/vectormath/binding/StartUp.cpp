/*
 * Runs the start-up binding over the process's library set and releases it at the end. Two flags
 * let each call take effect once.
 */
#include "vectormath/binding/StartUp.h"

#include "vectormath/binding/Dispatchers.h"

namespace vx::binding {

namespace {

LibrarySet processLibraries;
bool started = false;
bool released = false;

// An unset step is skipped.
void Run(const std::function<void()>& step) {
  if (step) step();
}

}  // namespace

// The resize table is bound first, ahead of every table from Dispatchers.
void RunStartUp(LibrarySet& libraries, const StartUpSteps& steps, const TableBinder& bind) {
  LoadSignalLibraries(libraries);
  LoadImageLibraries(libraries);
  bind(steps.resizeTable);
  bind(ScopeDispatcherTable());
  dynlib::SetProcessEnvironment(kAffinityVariable, kAffinityValue);
  bind(BasicDispatcherTable());
  bind(NormDispatcherTable());
  Run(steps.afterNormDispatcher);
  bind(AudioBasicDispatcherTable());
  Run(steps.afterAudioBasicDispatcher);
  bind(AudioDispatcherTable());
}

void ReleaseLibraries(LibrarySet& libraries) {
  ReleaseImageLibraries(libraries);
  ReleaseSignalLibraries(libraries);
}

void StartVectorLibrary(dynlib::ModuleProvider& provider, const StartUpSteps& steps) {
  if (started) return;
  // The flag is set before the work, so a later call returns even if this start-up did not finish.
  started = true;
  processLibraries.provider = &provider;
  RunStartUp(processLibraries, steps,
             [](const DispatchTable& table) { BindTable(table, processLibraries); });
}

void ReleaseVectorLibrary() {
  // Nothing is released before a start, or a second time.
  if (!started || released) return;
  released = true;
  ReleaseLibraries(processLibraries);
}

const LibrarySet& ProcessLibraries() { return processLibraries; }

}  // namespace vx::binding
