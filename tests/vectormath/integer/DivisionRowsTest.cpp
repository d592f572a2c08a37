#include "vectormath/integer/DivisionRows.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(DivisionRows, ByteDivisionByConstantIsLookedUpInTheImageLibraries) {
  test::FakeModules signalOnly;
  signalOnly.AddLibrary(kSignalLibrary, {{"ippsDivC_8u_Sfs", &FromSignalLibrary},
                                         {"ippsDivC_16s_Sfs", &FromSignalLibrary}});
  EXPECT_EQ(Bound(signalOnly, "ippsDivC_8u_Sfs"),
            reinterpret_cast<AnyFunction>(&vm::ippsDivC_8u_Sfs));
  EXPECT_EQ(Bound(signalOnly, "ippsDivC_16s_Sfs"), &FromSignalLibrary);

  test::FakeModules colourLibrary;
  colourLibrary.AddLibrary(kColorLibrary, {{"ippsDivC_8u_Sfs", &FromImageLibrary}});
  EXPECT_EQ(Bound(colourLibrary, "ippsDivC_8u_Sfs"), &FromImageLibrary);
}

TEST(DivisionRows, InPlaceByteDivisionGoesThroughTheSlot) {
  ASSERT_EQ(ALBasicDispatcher::ippsDivC_8u_Sfs.Get(), &vm::ippsDivC_8u_Sfs);
  std::vector<std::uint8_t> samples = {3, 9, 200, 0}, expected(4);
  ASSERT_EQ(vm::ippsDivC_8u_Sfs(samples.data(), 6, expected.data(), 4, 0), kStsOk);
  EXPECT_EQ(ALBasicDispatcher::ippsDivC_8u_ISfs(6, samples.data(), 4, 0), kStsOk);
  EXPECT_EQ(samples, expected);
  EXPECT_EQ(samples, (std::vector<std::uint8_t>{1, 2, 33, 0}));
  EXPECT_EQ(ALBasicDispatcher::ippsDivC_8u_ISfs(0, samples.data(), 4, 0), kStsDivByZeroErr);
}

}  // namespace
}  // namespace vx::binding
