#pragma once
// A module provider for tests: libraries that "export" chosen names, with a log
// of every load, lookup and release.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dynlib/ModuleProvider.h"

namespace vx::test {

class FakeModules final : public dynlib::ModuleProvider {
 public:
  // Makes `fileName` loadable, exporting `exports` (name -> function).
  void AddLibrary(const std::string& fileName, std::map<std::string, dynlib::Symbol> exports);
  // Runs inside Load of `fileName`, as a library's own initialisation would.
  void OnLoad(const std::string& fileName, std::function<void()> action);
  // Runs inside every Lookup, before the answer.
  void OnLookup(std::function<void(const std::string& name)> action);

  dynlib::ModuleHandle Load(const char* fileName) override;
  dynlib::Symbol Lookup(dynlib::ModuleHandle module, const char* name) override;
  void Release(dynlib::ModuleHandle module) override;

  // "load X", "lookup X in Y", "release X", in call order.
  const std::vector<std::string>& Log() const { return log_; }

 private:
  struct Library {
    std::string fileName;
    std::map<std::string, dynlib::Symbol> exports;
    std::function<void()> onLoad;
  };
  std::map<std::string, Library> libraries_;
  std::function<void(const std::string&)> onLookup_;
  std::vector<std::string> log_;
};

}  // namespace vx::test
