#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imageresize/ResizeRows.h"
#include "support/FakeModules.h"
#include "vectormath/binding/LibraryBinding.h"
#include "vectormath/binding/StartUp.h"

namespace vx::binding {
namespace {

// Stand-ins for the libraries' exports; their bodies differ, so the linker
// keeps them apart.
int exportCalls = 0;
void ColorLibraryExport() {
  exportCalls += 1;
}
void SignalLibraryExport() {
  exportCalls += 2;
}

TEST(ResizeRows, TableBindsTheFiveEntriesInOrderThroughTheImageLibraries) {
  const DispatchTable table = ResizeDispatcherTable();
  EXPECT_EQ(table.name, "SLResizeDispatcher");
  std::vector<std::string_view> names;
  for (const Row& row : table.rows) {
    names.push_back(row.name);
    EXPECT_EQ(row.resolver, Resolver::Image) << row.name;
    EXPECT_NE(row.own, nullptr) << row.name;
  }
  EXPECT_EQ(names, (std::vector<std::string_view>{"ippiResize_8u_C3R", "ippiResize_8u_C4R",
                                                  "ippiResize_8u_C1R", "ippiResize_16u_C1R",
                                                  "ippiResizeCenter_8u_C4R"}));
  EXPECT_EQ(table.rows[4].own, reinterpret_cast<AnyFunction>(&vm::ippiResizeCenter_8u_C4R));
}

TEST(ResizeRows, ProcessSlotsHoldTheOwnRoutines) {
  // The test runner's start-up found no vector library on this system.
  for (const Row& row : ResizeDispatcherTable().rows) EXPECT_EQ(*row.slot, row.own) << row.name;
  std::uint8_t source[4] = {1, 2, 3, 4}, destination[16] = {};
  EXPECT_EQ(
      SLResizeDispatcher::ippiResizeCenter_8u_C4R(source, {1, 1}, 4, {0, 0, 1, 1}, destination, 8,
                                                  {2, 2}, 2.0, 2.0, 0.5, 0.5, vm::kResizeNearest),
      kStsOk);
  // Byte 12 starts the second row's second pixel (8 + 4), which nearest scaling fills from the
  // single source pixel, so its first and fourth channels are 1 and 4.
  EXPECT_EQ(destination[12], 1);
  EXPECT_EQ(destination[15], 4);
}

TEST(ResizeRows, StartUpBindsTheResizeTableFirst) {
  test::FakeModules modules;
  const AnyFunction fromIppcc = &ColorLibraryExport;
  modules.AddLibrary(kSignalLibrary, {{"ippiResize_8u_C1R", &SignalLibraryExport}});
  modules.AddLibrary(kImageLibrary, {});
  // The signal library exports the table's third name and the color library its fourth; the other
  // image library exports nothing.
  modules.AddLibrary(kColorLibrary, {{"ippiResize_16u_C1R", fromIppcc}});
  LibrarySet libraries{&modules};
  StartUpSteps steps;
  steps.resizeTable = ResizeDispatcherTable();
  std::vector<AnyFunction> resizeSlots;
  std::vector<std::string_view> tables;
  RunStartUp(libraries, steps, [&](const DispatchTable& table) {
    tables.push_back(table.name);
    // Only the resize table is resolved; every table's name is recorded to check which came first.
    if (table.name == "SLResizeDispatcher") resizeSlots = ResolveTable(table, libraries);
  });
  ASSERT_FALSE(tables.empty());
  EXPECT_EQ(tables.front(), "SLResizeDispatcher");
  ASSERT_EQ(resizeSlots.size(), 5u);
  // Found in the second image library; the signal library is never asked.
  EXPECT_EQ(resizeSlots[3], fromIppcc);
  // The signal library's export of this name is passed over, so the slot keeps the own routine.
  EXPECT_EQ(resizeSlots[2], reinterpret_cast<AnyFunction>(&vm::ippiResize_8u_C1R));
  std::vector<std::string> lookups;
  for (const std::string& entry : modules.Log())
    if (entry.rfind("lookup", 0) == 0) lookups.push_back(entry);
  ASSERT_GE(lookups.size(), 1u);
  // The first lookup of all asks for the resize table's first row, before any other table is
  // resolved.
  EXPECT_EQ(lookups.front(), "lookup ippiResize_8u_C3R in ippi-7.0.dll");
}

}  // namespace
}  // namespace vx::binding
