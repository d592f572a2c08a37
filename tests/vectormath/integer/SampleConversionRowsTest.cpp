#include "vectormath/integer/SampleConversionRows.h"

#include <gtest/gtest.h>

#include "support/FakeModules.h"
#include "vectormath/binding/Dispatchers.h"
#include "vectormath/binding/LibraryBinding.h"

namespace vx::binding {
namespace {

// Stand-ins for library functions, with bodies of their own so that they keep
// addresses of their own.
volatile int calls;
void FromImageLibrary() { calls = calls + 1; }
void FromSignalLibrary() { calls = calls + 2; }

// What the audio-basic dispatcher binds `name` to over the given libraries.
AnyFunction Bound(test::FakeModules& modules, std::string_view name) {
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

TEST(SampleConversionRows, UnsignedNarrowingIsLookedUpInTheSignalLibrary) {
  const auto own = reinterpret_cast<AnyFunction>(&vm::ippiScale_16u8u_C1R);
  test::FakeModules imageOnly;
  imageOnly.AddLibrary(kImageLibrary, {{"ippiScale_16u8u_C1R", &FromImageLibrary},
                                       {"ippiScale_16s8u_C1R", &FromImageLibrary}});
  EXPECT_EQ(Bound(imageOnly, "ippiScale_16u8u_C1R"), own);
  EXPECT_EQ(Bound(imageOnly, "ippiScale_16s8u_C1R"), &FromImageLibrary);

  test::FakeModules signalOnly;
  signalOnly.AddLibrary(kSignalLibrary, {{"ippiScale_16u8u_C1R", &FromSignalLibrary},
                                         {"ippiScale_16s8u_C1R", &FromSignalLibrary}});
  EXPECT_EQ(Bound(signalOnly, "ippiScale_16u8u_C1R"), &FromSignalLibrary);
  EXPECT_EQ(Bound(signalOnly, "ippiScale_16s8u_C1R"),
            reinterpret_cast<AnyFunction>(&vm::ippiScale_16s8u_C1R));
}

}  // namespace
}  // namespace vx::binding
