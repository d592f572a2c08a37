#pragma once
// A form's stored description read into the form: its components in stored
// order, each with its class, its property values by path ("XAxis.Samples" =
// "4096", as PropertyText.h writes values), the items of its collections and
// the handlers of its events.
//
// Loading runs in steps, each over every component before the next:
//   1. each component is created under its name, while the form is marked as
//      loading (so that a source starts nothing yet);
//   2. its collections receive their items, with their properties, and its own
//      properties are set;
//   3. its events are bound to the form's handlers;
//   4. the caller's step: the pins are linked (pins/OWStoredLinks.h);
//   5. loading ends: the form, then each component in stored order, is told
//      (Loaded); enabled sources start there.
// A component whose class is not registered (ComponentClasses.h) is left out
// with everything stored for it. An unknown property or a bad value throws
// EConvertError, and so may the binder for a handler the form does not have.

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/runtime/Component.h"

namespace vx::runtime {

struct TStoredProperty {
  std::string_view path;
  std::string_view value;
};

// The items of a published collection ("Channels"), each with its properties.
struct TStoredCollection {
  std::string_view path;
  std::vector<std::vector<TStoredProperty>> items;
};

struct TStoredEvent {
  std::string_view event;    // "OnStop"
  std::string_view handler;  // the form's handler, "ALWavePlayer1Stop"
};

struct TStoredComponent {
  std::string_view name;
  std::string_view className;
  std::vector<TStoredProperty> properties;
  std::vector<TStoredCollection> collections;
  std::vector<TStoredEvent> events;
};

// Binds the form's `handler` to the event `event` of `component`.
using StoredEventBinder =
    std::function<void(TComponent& component, std::string_view event, std::string_view handler)>;

// Loads `components` into `form` in the steps above; `linkPins` is step 4.
void LoadStoredComponents(TComponent& form, std::span<const TStoredComponent> components,
                          const StoredEventBinder& bindEvent,
                          const std::function<void()>& linkPins);

}  // namespace vx::runtime
