/*
 * Applies a stored form description to a live form in separate passes over the components. The
 * first pass creates the registered components and records each one beside its stored entry in
 * `loaded`, so the later passes touch only components that exist. SetProperties and AddItems apply
 * the stored path and value pairs through SetPublished, in stored order. Any exception propagates
 * out before the Loaded calls are reached.
 */
#include "platform/runtime/StoredComponents.h"

#include <string>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/ComponentClasses.h"
#include "platform/runtime/LockCollection.h"

namespace vx::runtime {

namespace {

void SetProperties(TPersistent& object, std::span<const TStoredProperty> properties) {
  for (const TStoredProperty& property : properties) {
    SetPublished(object, property.path, property.value);
  }
}

void AddItems(TComponent& component, const TStoredCollection& stored) {
  // The path must name a published object of the lock-collection type; anything else throws.
  auto* collection = dynamic_cast<TLockCollection*>(&PublishedObject(component, stored.path));
  if (collection == nullptr) {
    throw EConvertError(Format("Property %.*s is no collection",
                               static_cast<int>(stored.path.size()), stored.path.data()));
  }
  for (const std::vector<TStoredProperty>& item : stored.items) {
    // Each stored item gets its own Add call, and its properties are applied in stored order.
    SetProperties(collection->Add(), item);
  }
}

}  // namespace

void LoadStoredComponents(TComponent& form, std::span<const TStoredComponent> components,
                          const StoredEventBinder& bindEvent,
                          const std::function<void()>& linkPins) {
  form.BeginLoading();
  // Holds pointers into `components`, valid for this call only.
  std::vector<std::pair<TComponent*, const TStoredComponent*>> loaded;
  for (const TStoredComponent& stored : components) {
    TComponent* component = CreateRegisteredComponent(stored.className, &form);
    if (component == nullptr) continue;
    component->SetName(std::string(stored.name));
    loaded.emplace_back(component, &stored);
  }
  for (const auto& [component, stored] : loaded) {
    for (const TStoredCollection& collection : stored->collections)
      AddItems(*component, collection);
    SetProperties(*component, stored->properties);
  }
  for (const auto& [component, stored] : loaded) {
    for (const TStoredEvent& event : stored->events) {
      bindEvent(*component, event.event, event.handler);
    }
  }
  linkPins();
  form.Loaded();
  for (const auto& [component, stored] : loaded) component->Loaded();
}

}  // namespace vx::runtime
