/*
 * Loads and releases the vector library's modules through the set's provider and resolves dispatch
 * rows against them. A handle left nullptr makes each lookup in that module come back empty, so
 * rows fall back to their own routines. ResolveTable does every lookup before BindTable writes any
 * slot.
 */
#include "vectormath/binding/LibraryBinding.h"

#include <string>

namespace vx::binding {

namespace {

void Load(LibrarySet& libraries, dynlib::ModuleHandle& handle, const char* fileName) {
  handle = dynlib::LoadModuleGuarded(*libraries.provider, fileName);
}

void Release(LibrarySet& libraries, dynlib::ModuleHandle handle) {
  // The handle keeps its value: nothing is looked up after release.
  if (handle != nullptr) libraries.provider->Release(handle);
}

// A nullptr handle is answered here without asking the provider, so an unloaded module yields no
// function.
AnyFunction Lookup(const LibrarySet& libraries, dynlib::ModuleHandle handle, const char* name) {
  if (handle == nullptr) return nullptr;
  return libraries.provider->Lookup(handle, name);
}

}  // namespace

void LoadSignalLibraries(LibrarySet& libraries) {
  Load(libraries, libraries.ipps, kSignalLibrary);
  Load(libraries, libraries.ippcore, kCoreLibrary);
}

void LoadImageLibraries(LibrarySet& libraries) {
  Load(libraries, libraries.ippi, kImageLibrary);
  Load(libraries, libraries.ippcc, kColorLibrary);
  Load(libraries, libraries.ippcv, kVisionLibrary);
}

void ReleaseImageLibraries(LibrarySet& libraries) {
  Release(libraries, libraries.ippcv);
  Release(libraries, libraries.ippcc);
  Release(libraries, libraries.ippi);
}

void ReleaseSignalLibraries(LibrarySet& libraries) {
  Release(libraries, libraries.ippcore);
  Release(libraries, libraries.ipps);
}

AnyFunction GetIPPSProc(const LibrarySet& libraries, const char* name) {
  return Lookup(libraries, libraries.ipps, name);
}

AnyFunction GetIPPIProc(const LibrarySet& libraries, const char* name) {
  // Searches ippi, then ippcc, then ippcv. Lookup passes over any of them that is not loaded.
  for (dynlib::ModuleHandle handle : {libraries.ippi, libraries.ippcc, libraries.ippcv}) {
    if (AnyFunction found = Lookup(libraries, handle, name)) return found;
  }
  return nullptr;
}

std::vector<AnyFunction> ResolveTable(const DispatchTable& table, const LibrarySet& libraries) {
  std::vector<AnyFunction> bound;
  bound.reserve(table.rows.size());
  for (const Row& row : table.rows) {
    // Copied into a std::string because a string_view need not end in a terminator, and the
    // provider takes a C string.
    const std::string name(row.name);
    AnyFunction found = row.resolver == Resolver::Signal ? GetIPPSProc(libraries, name.c_str())
                                                         : GetIPPIProc(libraries, name.c_str());
    // A row whose name no module exports gets its own routine, so a slot is non-null whenever its
    // row's own routine is.
    bound.push_back(found != nullptr ? found : row.own);
  }
  return bound;
}

void BindTable(const DispatchTable& table, const LibrarySet& libraries) {
  const std::vector<AnyFunction> bound = ResolveTable(table, libraries);
  // bound[i] belongs to rows[i]. Every slot is written, whether with a library function or an own
  // routine, and only after all names were looked up.
  for (std::size_t i = 0; i < bound.size(); ++i) *table.rows[i].slot = bound[i];
}

}  // namespace vx::binding
