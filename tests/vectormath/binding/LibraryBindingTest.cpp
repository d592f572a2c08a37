/*
 * Checks how the vector-math binding loads its libraries through a fake module provider, resolves
 * each dispatch-table row either to a library export or to the row's own routine, and releases the
 * libraries again. PrivateBinding runs the start-up sequence against its own LibrarySet and
 * records every resolved entry in a map keyed "row@table", so bindings can be inspected without
 * touching the process-wide slots. Other tests call the load functions directly to check library
 * search order, load and release order, the affinity environment variable, and that the
 * floating-point control words survive a library load.
 */
#include "vectormath/binding/LibraryBinding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/dynlib/FloatingPointGuard.h"
#include "support/FakeModules.h"
#include "vectormath/binding/Dispatchers.h"
#include "vectormath/binding/StartUp.h"
#include "vectormath/image/ImageCopy.h"
#include "vectormath/memory/MemoryKernels.h"
#include "vectormath/memory/ScopeKernels.h"

namespace vx::binding {
namespace {

// Distinct functions standing in for a library's exports.
template <int N>
void FakeExport() {
  // The volatile static initialised with N gives each instantiation a different body, so every
  // FakeExport<N> can be told apart by its address.
  static volatile int marker = N;
  marker = marker + 1;
}

std::vector<DispatchTable> AllTables() {
  return {ScopeDispatcherTable(), BasicDispatcherTable(), NormDispatcherTable(),
          AudioBasicDispatcherTable(), AudioDispatcherTable()};
}

// Starts a private set of libraries over the fake provider, resolving every
// table into `bound` without touching the process-wide slots.
struct PrivateBinding {
  // The provider points at the caller's FakeModules, which must outlive this binding.
  explicit PrivateBinding(test::FakeModules& modules) { libraries.provider = &modules; }
  void Start() {
    RunStartUp(libraries, {}, [this](const DispatchTable& table) {
      // Indexing table.rows[i] by position pairs each resolved entry with its row, so the resolved
      // entries come in row order.
      std::vector<AnyFunction> resolved = ResolveTable(table, libraries);
      for (std::size_t i = 0; i < resolved.size(); ++i)
        bound[std::string(table.rows[i].name) + "@" + std::string(table.name)] = resolved[i];
    });
  }
  LibrarySet libraries;
  // Keying by row and table name keeps a row name that appears in several tables as separate
  // entries.
  std::map<std::string, AnyFunction> bound;
};

// With an empty provider no library loads, so every row must fall back to its own routine.
TEST(LibraryBinding, WithoutLibrariesEverySlotHoldsTheOwnRoutine) {
  test::FakeModules none;
  PrivateBinding binding(none);
  binding.Start();
  for (const DispatchTable& table : AllTables()) {
    for (const Row& row : table.rows) {
      ASSERT_NE(row.own, nullptr) << row.name;
      EXPECT_EQ(binding.bound.at(std::string(row.name) + "@" + std::string(table.name)), row.own)
          << row.name;
    }
  }
}

// Relies on the runner's start-up finding no library, so every slot must hold its own routine. It
// also checks that no row name repeats within a table.
TEST(LibraryBinding, ProcessSlotsAreBoundAtStartUp) {
  // The test runner's start-up found no vector library on this system.
  for (const DispatchTable& table : AllTables()) {
    std::set<std::string_view> names;
    for (const Row& row : table.rows) {
      EXPECT_EQ(*row.slot, row.own) << table.name << "." << row.name;
      EXPECT_TRUE(names.insert(row.name).second) << "bound twice: " << row.name;
    }
  }
}

// Only the signal library exists. Its two exports replace their rows, the image row keeps its
// fallback, and a signal row the library does not export (ippsMove_64f) keeps its own routine.
TEST(LibraryBinding, SignalLibraryAloneServesOnlySignalRows) {
  test::FakeModules modules;
  const AnyFunction libraryCopy = &FakeExport<1>;
  const AnyFunction librarySet = &FakeExport<2>;
  modules.AddLibrary(kSignalLibrary, {{"ippsCopy_8u", libraryCopy},
                                      {"ippsSet_8u", librarySet},
                                      {"ippiSet_8u_C4R", &FakeExport<3>}});
  PrivateBinding binding(modules);
  binding.Start();
  EXPECT_EQ(binding.bound.at("ippsCopy_8u@SLBasicDispatcher"), libraryCopy);
  EXPECT_EQ(binding.bound.at("ippsSet_8u@SLBasicDispatcher"), librarySet);
  // An image row is never looked up in the signal library.
  EXPECT_EQ(binding.bound.at("ippiSet_8u_C4R@SLBasicDispatcher"),
            reinterpret_cast<AnyFunction>(&vm::ippiSet_8u_C4R));
  EXPECT_EQ(binding.bound.at("ippsMove_64f@SLBasicDispatcher"),
            reinterpret_cast<AnyFunction>(&vm::ippsMove_64f));
}

// All three image-type libraries export the same name. GetIPPIProc returns the ippi export while
// that handle is set. LoadImageLibraries alone leaves the signal handle unset, so GetIPPSProc
// finds nothing even though the color library exports an ipps name.
TEST(LibraryBinding, FirstImageLibraryWins) {
  test::FakeModules modules;
  const AnyFunction fromIppi = &FakeExport<4>;
  const AnyFunction fromIppcc = &FakeExport<5>;
  const AnyFunction fromIppcv = &FakeExport<6>;
  modules.AddLibrary(kImageLibrary, {{"ippiSet_8u_C4R", fromIppi}});
  modules.AddLibrary(kColorLibrary, {{"ippiSet_8u_C4R", fromIppcc}, {"ippsMove_8u", fromIppcc}});
  modules.AddLibrary(kVisionLibrary, {{"ippiSet_8u_C4R", fromIppcv}});
  LibrarySet libraries{&modules};
  LoadImageLibraries(libraries);
  EXPECT_EQ(GetIPPIProc(libraries, "ippiSet_8u_C4R"), fromIppi);
  EXPECT_EQ(GetIPPSProc(libraries, "ippsMove_8u"), nullptr) << "no signal library loaded";
  // Clearing the first handle makes the lookup move on to the color library, which exports the
  // name before the vision library is reached.
  libraries.ippi = nullptr;
  EXPECT_EQ(GetIPPIProc(libraries, "ippiSet_8u_C4R"), fromIppcc);
}

// A core-library export with a row's name is ignored: the handle is loaded, yet the row keeps its
// own routine.
TEST(LibraryBinding, CoreLibraryIsLoadedButNeverSearched) {
  test::FakeModules modules;
  modules.AddLibrary(kCoreLibrary, {{"ippsCopy_8u", &FakeExport<7>}});
  PrivateBinding binding(modules);
  binding.Start();
  EXPECT_NE(binding.libraries.ippcore, nullptr);
  EXPECT_EQ(binding.bound.at("ippsCopy_8u@SLBasicDispatcher"),
            reinterpret_cast<AnyFunction>(&vm::ippsCopy_8u));
}

// Runs once with the variable preset to "compact" and once with it unset. The lookup hook records
// the variable's value at each lookup. Scope rows see the old value, basic rows see
// kAffinityValue, and the variable stays set afterwards, so start-up sets it between those two
// tables.
TEST(LibraryBinding, AffinityIsDisabledBeforeTheBasicLookups) {
  for (const char* before : {"compact", ""}) {
    if (*before) setenv(kAffinityVariable, before, 1); else unsetenv(kAffinityVariable);
    test::FakeModules modules;
    modules.AddLibrary(kSignalLibrary, {});
    modules.AddLibrary(kImageLibrary, {});
    std::map<std::string, std::string> seen;
    modules.OnLookup([&](const std::string& name) {
      const char* value = std::getenv(kAffinityVariable);
      // emplace keeps only the first lookup of each name.
      seen.emplace(name, value ? value : "(unset)");
    });
    PrivateBinding binding(modules);
    binding.Start();
    EXPECT_EQ(seen.at("ippsSubCRev_64f_I"), before[0] ? before : "(unset)")
        << "the scope rows are looked up before the variable is set";
    EXPECT_EQ(seen.at("ippsCopy_8u"), kAffinityValue);
    EXPECT_STREQ(std::getenv(kAffinityVariable), kAffinityValue);
  }
}

// With lookups filtered out, the log must show loads in the order signal, core, image, color,
// vision and releases in exactly the reverse order.
TEST(LibraryBinding, LoadsAndReleasesInMirrorOrder) {
  test::FakeModules modules;
  for (const char* name :
       {kSignalLibrary, kCoreLibrary, kImageLibrary, kColorLibrary, kVisionLibrary})
    modules.AddLibrary(name, {});
  PrivateBinding binding(modules);
  binding.Start();
  ReleaseLibraries(binding.libraries);
  std::vector<std::string> loadsAndReleases;
  for (const std::string& entry : modules.Log())
    if (entry.rfind("lookup", 0) != 0) loadsAndReleases.push_back(entry);
  EXPECT_EQ(loadsAndReleases,
            (std::vector<std::string>{
                "load ipps-7.0.dll", "load ippcore-7.0.dll", "load ippi-7.0.dll",
                "load ippcc-7.0.dll", "load ippcv-7.0.dll", "release ippcv-7.0.dll",
                "release ippcc-7.0.dll", "release ippi-7.0.dll", "release ippcore-7.0.dll",
                "release ipps-7.0.dll"}));
}

// Only the image library exists, so the other loads fail and release touches just the one loaded
// handle, leaving its release as the last log entry.
TEST(LibraryBinding, MissingLibrariesAreSkippedOnRelease) {
  test::FakeModules modules;
  modules.AddLibrary(kImageLibrary, {});
  LibrarySet libraries{&modules};
  LoadSignalLibraries(libraries);
  LoadImageLibraries(libraries);
  ReleaseLibraries(libraries);
  EXPECT_EQ(modules.Log().back(), "release ippi-7.0.dll");
  EXPECT_NE(libraries.ippi, nullptr) << "handles keep their values after release";
}

// The load hook rewrites the x87 control word and MXCSR during the load; both must read back as
// they were before LoadSignalLibraries.
TEST(LibraryBinding, ALoadThatTampersLeavesTheControlsAlone) {
  const std::uint16_t x87Before = dynlib::ReadX87ControlWord();
  // The expectation drops the low six bits. The hook sets them during the load, yet afterwards
  // they must read as zero while every other bit keeps its earlier value.
  const std::uint32_t mxcsrBefore = dynlib::ReadMxcsr() & ~0x3Fu;
  test::FakeModules modules;
  modules.AddLibrary(kSignalLibrary, {});
  modules.OnLoad(kSignalLibrary, [] {
    dynlib::WriteX87ControlWord(0x0C7F);  // round toward zero
    dynlib::WriteMxcsr(0x7F80 | 0x3F);
  });
  LibrarySet libraries{&modules};
  LoadSignalLibraries(libraries);
  EXPECT_EQ(dynlib::ReadX87ControlWord(), x87Before);
  EXPECT_EQ(dynlib::ReadMxcsr(), mxcsrBefore);
}

}  // namespace
}  // namespace vx::binding
