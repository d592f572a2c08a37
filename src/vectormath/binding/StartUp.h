#pragma once
// The start-up binding of the vector math engine, run once, explicitly, at the
// start of the program and of the test runner (never by static initialisation).

#include <functional>

#include "platform/dynlib/ModuleProvider.h"
#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/binding/LibraryBinding.h"

namespace vx::binding {

// What other subsystems contribute to the start-up, at their fixed places.
struct StartUpSteps {
  DispatchTable resizeTable{"SLResizeDispatcher", {}};
  // After the norm dispatcher: the dataflow core's registrations.
  std::function<void()> afterNormDispatcher;
  // After the audio-basic dispatcher: the audio buffer class and stream type.
  std::function<void()> afterAudioBasicDispatcher;
};

inline constexpr const char* kAffinityVariable = "KMP_AFFINITY";
inline constexpr const char* kAffinityValue = "disabled";

using TableBinder = std::function<void(const DispatchTable&)>;

// The start-up sequence over a set of libraries whose provider is set: loads
// the libraries, hands each table to `bind` in order, sets the affinity
// variable before the basic dispatcher's lookups and runs the other
// subsystems' steps at their places.
void RunStartUp(LibrarySet& libraries, const StartUpSteps& steps, const TableBinder& bind);

// Releases the image libraries, then the signal libraries.
void ReleaseLibraries(LibrarySet& libraries);

// The process's start-up: RunStartUp over the process's libraries, binding the
// process-wide slots. Runs at most once per process; the provider must outlive
// ReleaseVectorLibrary.
void StartVectorLibrary(dynlib::ModuleProvider& provider, const StartUpSteps& steps);

// Releases the libraries, in the reverse order of loading. Call it at the very
// end of the process, after every component is gone: a slot bound to a library
// function must not be called after its library is released.
void ReleaseVectorLibrary();

// The process's library handles.
const LibrarySet& ProcessLibraries();

}  // namespace vx::binding
