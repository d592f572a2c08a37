#pragma once
// Small helpers of the typed pin tests: a bare component that owns pins, and
// plain-value pins of the pin library taking one type.

#include "platform/pins/OWSinkPin.h"
#include "platform/pins/OWSourcePin.h"
#include "platform/runtime/LockComponent.h"
#include "support/PinRecorder.h"

namespace vx::testing_pins {

using Component = runtime::TLockComponent;
using ComponentPtr = runtime::ComponentPtr<Component>;
using testing_support::PinRecorder;
using testing_support::ReceivedOperation;

inline ComponentPtr NewPinOwner() {
  return ComponentPtr(runtime::NewComponent<Component>(nullptr));
}

// A library sink pin that takes only `type` (a sink of plain values, of clock ticks).
inline PinPtr<TOWDispatchSinkPin> NewPlainSink(Component& owner, const TOWStreamType& type,
                                               TOWBasicPinNotificationEvent handler) {
  PinPtr<TOWDispatchSinkPin> pin =
      NewPin<TOWDispatchSinkPin>(&owner, std::move(handler), owner.LockPtr());
  pin->AddStreamType(type, true, {});
  return pin;
}

// A library source pin that lists `type` without a submit function of its own.
inline PinPtr<TOWDispatchSourcePin> NewPlainSource(Component& owner, const TOWStreamType& type,
                                                   TOWBasicPinNotificationEvent upstream = {}) {
  PinPtr<TOWDispatchSourcePin> pin =
      NewPin<TOWDispatchSourcePin>(&owner, std::move(upstream), nullptr, owner.LockPtr());
  pin->AddStreamType(type, true, {});
  return pin;
}

inline std::vector<std::string> TypeNames(const TOWBasicPin& pin) {
  std::vector<std::string> names;
  for (const TOWStreamTypeEntry& entry : pin.StreamTypes()) names.emplace_back(entry.type->name);
  return names;
}

}  // namespace vx::testing_pins
