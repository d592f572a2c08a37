/*
 * Keeps one process-wide table from class name to factory, filled by RegisterComponentClass and
 * read by CreateRegisteredComponent, both under the table's mutex; a later registration of a name
 * replaces the earlier one.
 */
#include "platform/runtime/ComponentClasses.h"

#include <map>
#include <mutex>

namespace vx::runtime {

namespace {

struct Registry {
  std::mutex mutex;
  // std::less<> lets find look up a string_view without building a std::string.
  std::map<std::string, ComponentFactory, std::less<>> factories;
};

Registry& Classes() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterComponentClass(std::string name, ComponentFactory factory) {
  Registry& registry = Classes();
  const std::lock_guard guard(registry.mutex);
  registry.factories[std::move(name)] = std::move(factory);
}

TComponent* CreateRegisteredComponent(std::string_view name, TComponent* owner) {
  ComponentFactory factory;
  {
    Registry& registry = Classes();
    const std::lock_guard guard(registry.mutex);
    const auto found = registry.factories.find(name);
    if (found == registry.factories.end()) return nullptr;
    factory = found->second;
  }
  // The factory runs after the mutex is released, so it may itself register or create classes
  // without blocking on that mutex.
  return factory(owner);
}

}  // namespace vx::runtime
