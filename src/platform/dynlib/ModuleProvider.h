#pragma once
// Loading optional libraries by file name and looking up their entries.

namespace vx::dynlib {

using ModuleHandle = void*;
using Symbol = void (*)();

// Where modules come from: the system's loader in the program, a fake in tests.
class ModuleProvider {
 public:
  virtual ~ModuleProvider() = default;
  // Loads the library by bare file name (the system's search applies); nullptr
  // when it is missing or does not load.
  virtual ModuleHandle Load(const char* fileName) = 0;
  // The entry of that name, or nullptr.
  virtual Symbol Lookup(ModuleHandle module, const char* name) = 0;
  virtual void Release(ModuleHandle module) = 0;
};

// The system's dynamic loader (dlopen, dlsym, dlclose).
class SystemModules final : public ModuleProvider {
 public:
  ModuleHandle Load(const char* fileName) override;
  Symbol Lookup(ModuleHandle module, const char* name) override;
  void Release(ModuleHandle module) override;
};

// Loads through the provider with the floating-point controls of the calling
// thread kept; a load that throws counts as a missing library (and is written
// to the diagnostic channel).
ModuleHandle LoadModuleGuarded(ModuleProvider& provider, const char* fileName);

// Sets a variable of the process environment; a failure is ignored.
void SetProcessEnvironment(const char* name, const char* value);

}  // namespace vx::dynlib
