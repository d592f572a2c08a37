/*
 * Keeps the name-to-factory map in a function-local static, so registration from static
 * initialisers finds it already built.
 */
#include "platform/runtime/ClassRegistry.h"

#include <map>
#include <mutex>

namespace vx::runtime {

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::function<IPtr<ISerializable>()>, std::less<>> factories;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterSerialClass(std::string name, std::function<IPtr<ISerializable>()> factory) {
  Registry& registry = TheRegistry();
  std::lock_guard guard(registry.mutex);
  // Registering a name again replaces its factory.
  registry.factories[std::move(name)] = std::move(factory);
}

IPtr<ISerializable> CreateRegisteredObject(std::string_view name) {
  Registry& registry = TheRegistry();
  std::function<IPtr<ISerializable>()> factory;
  {
    std::lock_guard guard(registry.mutex);
    const auto found = registry.factories.find(name);
    if (found == registry.factories.end()) return nullptr;
    // The copy lets the factory run without the mutex held, so it may use the registry itself.
    factory = found->second;
  }
  return factory();
}

}  // namespace vx::runtime
