#pragma once
// What the audio-basic dispatcher's table binds a name to over fake libraries,
// for the rows whose name is looked up with the other resolver.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "support/FakeModules.h"
#include "vectormath/binding/Dispatchers.h"
#include "vectormath/binding/LibraryBinding.h"

namespace vx::binding::test {

// Stand-ins for library functions, with bodies of their own so that they keep
// addresses of their own.
inline volatile int fakeCalls;
inline void FromImageLibrary() { fakeCalls = fakeCalls + 1; }
inline void FromSignalLibrary() { fakeCalls = fakeCalls + 2; }

inline AnyFunction BoundInAudioBasicDispatcher(vx::test::FakeModules& modules,
                                               std::string_view name) {
  LibrarySet libraries{&modules};
  LoadSignalLibraries(libraries);
  LoadImageLibraries(libraries);
  const DispatchTable table = AudioBasicDispatcherTable();
  const std::vector<AnyFunction> bound = ResolveTable(table, libraries);
  for (std::size_t i = 0; i < bound.size(); ++i)
    if (table.rows[i].name == name) return bound[i];
  ADD_FAILURE() << name << " has no row";
  return nullptr;
}

}  // namespace vx::binding::test
