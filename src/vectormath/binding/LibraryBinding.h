#pragma once
// The optional vector library: its five modules, the two resolvers that look up
// entry names in them, and the binding of dispatch tables.

#include <vector>

#include "platform/dynlib/ModuleProvider.h"
#include "vectormath/binding/DispatchSlot.h"

namespace vx::binding {

inline constexpr const char* kSignalLibrary = "ipps-7.0.dll";
inline constexpr const char* kCoreLibrary = "ippcore-7.0.dll";
inline constexpr const char* kImageLibrary = "ippi-7.0.dll";
inline constexpr const char* kColorLibrary = "ippcc-7.0.dll";
inline constexpr const char* kVisionLibrary = "ippcv-7.0.dll";

// The module handles, each nullptr while its library is not loaded.
struct LibrarySet {
  dynlib::ModuleProvider* provider = nullptr;
  dynlib::ModuleHandle ipps = nullptr;
  dynlib::ModuleHandle ippcore = nullptr;
  dynlib::ModuleHandle ippi = nullptr;
  dynlib::ModuleHandle ippcc = nullptr;
  dynlib::ModuleHandle ippcv = nullptr;
};

// Loads the signal library, then the core library beside it.
void LoadSignalLibraries(LibrarySet& libraries);
// Loads the image libraries in search order.
void LoadImageLibraries(LibrarySet& libraries);
// Releases in the reverse order of loading: ippcv, ippcc, ippi, then ippcore, ipps.
void ReleaseImageLibraries(LibrarySet& libraries);
void ReleaseSignalLibraries(LibrarySet& libraries);

// The signal library alone; the core library is never searched.
AnyFunction GetIPPSProc(const LibrarySet& libraries, const char* name);
// The image libraries in order; the first that exports the name wins.
AnyFunction GetIPPIProc(const LibrarySet& libraries, const char* name);

// What each row of the table is bound to, in row order: the library's function
// when found, the own routine otherwise. Touches no slot.
std::vector<AnyFunction> ResolveTable(const DispatchTable& table, const LibrarySet& libraries);

// Resolves the table and stores the results in its process-wide slots.
void BindTable(const DispatchTable& table, const LibrarySet& libraries);

}  // namespace vx::binding
