/*
 * Answers the module provider calls from a map of libraries keyed by file name: Load logs, runs
 * the entry's load action and hands out the entry's address as the handle, which Lookup casts back
 * to search the exports and Release only logs.
 */
#include "support/FakeModules.h"

namespace vx::test {

void FakeModules::AddLibrary(const std::string& fileName,
                             std::map<std::string, dynlib::Symbol> exports) {
  // Replaces any earlier entry, dropping an action OnLoad set before.
  libraries_[fileName] = Library{fileName, std::move(exports), {}};
}

void FakeModules::OnLoad(const std::string& fileName, std::function<void()> action) {
  // For a name not yet added, this makes a loadable library with no exports.
  libraries_[fileName].fileName = fileName;
  libraries_[fileName].onLoad = std::move(action);
}

void FakeModules::OnLookup(std::function<void(const std::string&)> action) {
  onLookup_ = std::move(action);
}

dynlib::ModuleHandle FakeModules::Load(const char* fileName) {
  log_.push_back(std::string("load ") + fileName);
  auto found = libraries_.find(fileName);
  if (found == libraries_.end()) return nullptr;
  if (found->second.onLoad) found->second.onLoad();
  return &found->second;
}

dynlib::Symbol FakeModules::Lookup(dynlib::ModuleHandle module, const char* name) {
  auto* library = static_cast<Library*>(module);
  log_.push_back(std::string("lookup ") + name + " in " + library->fileName);
  if (onLookup_) onLookup_(name);
  auto found = library->exports.find(name);
  return found == library->exports.end() ? nullptr : found->second;
}

void FakeModules::Release(dynlib::ModuleHandle module) {
  log_.push_back("release " + static_cast<Library*>(module)->fileName);
}

}  // namespace vx::test
