/*
 * Keeps one process-wide registry of stream types and dispatchers, guarded by a shared mutex.
 * Writers take it exclusively and readers take it shared. Types keep registration order, and a
 * duplicate GUID is skipped. Dispatchers live in a map keyed by GUID, so setting one again
 * replaces it.
 */
#include "platform/pins/OWStreamRegistry.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace vx {

namespace {

struct Registry {
  std::shared_mutex mutex;
  std::vector<const TOWStreamType*> types;
  std::map<Guid, TOWSubmitFunction> dispatchers;
};

Registry& TheRegistry() {
  // A function-local static, so it is built on first use; the language makes that construction
  // thread-safe.
  static Registry registry;
  return registry;
}

}  // namespace

void OWRegisterStream(const TOWStreamType& type) {
  Registry& registry = TheRegistry();
  const std::unique_lock guard(registry.mutex);
  // A linear scan by GUID. Only the address is stored, so the type object must stay alive while
  // registered.
  const bool known = std::any_of(registry.types.begin(), registry.types.end(),
                                 [&](const TOWStreamType* t) { return *t == type; });
  if (!known) registry.types.push_back(&type);
}

void OWRegisterStreams(std::initializer_list<const TOWStreamType*> types) {
  for (const TOWStreamType* type : types) OWRegisterStream(*type);
}

void OWRegisterStreamDispatcher(const TOWStreamType& type, TOWSubmitFunction dispatcher) {
  Registry& registry = TheRegistry();
  const std::unique_lock guard(registry.mutex);
  registry.dispatchers[type.id] = std::move(dispatcher);
}

std::vector<const TOWStreamType*> OWRegisteredStreams() {
  Registry& registry = TheRegistry();
  const std::shared_lock guard(registry.mutex);
  // Returns a copy, so callers can iterate it after the lock is released.
  return registry.types;
}

TOWSubmitFunction OWStreamDispatcher(const TOWStreamType& type) {
  Registry& registry = TheRegistry();
  const std::shared_lock guard(registry.mutex);
  const auto found = registry.dispatchers.find(type.id);
  // A copy of the function is returned, so it can be called without holding the lock.
  return found != registry.dispatchers.end() ? found->second : TOWSubmitFunction();
}

}  // namespace vx
