/*
 * Loads, looks up and releases shared libraries through dlopen, dlsym and dlclose.
 * LoadModuleGuarded keeps the thread's floating-point controls across a library's initialisation
 * and turns any exception thrown by the load into a diagnostic and a null handle.
 */
#include "platform/dynlib/ModuleProvider.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "platform/dynlib/FloatingPointGuard.h"
#include "platform/rtl/Diagnostics.h"

namespace vx::dynlib {

ModuleHandle SystemModules::Load(const char* fileName) {
  // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at a later
  // call; RTLD_LOCAL keeps the library's symbols out of other libraries' lookups.
  return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

Symbol SystemModules::Lookup(ModuleHandle module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Symbol>(dlsym(module, name));
}

void SystemModules::Release(ModuleHandle module) {
  if (module != nullptr) dlclose(module);
}

ModuleHandle LoadModuleGuarded(ModuleProvider& provider, const char* fileName) {
  FloatingPointGuard guard;
  try {
    return provider.Load(fileName);
  } catch (...) {
    // A library whose initialisation fails is simply absent.
    DiagnoseGiveUp("Loading the library " + std::string(fileName));
    return nullptr;
  }
}

// The last argument 1 overwrites a value already set.
void SetProcessEnvironment(const char* name, const char* value) { setenv(name, value, 1); }

}  // namespace vx::dynlib
