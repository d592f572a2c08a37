/*
 * Each pin made here uses its owner component's lock, so pins on one component share a lock. Each
 * stream type in the list is added to the pin in list order. A test first makes a bare component
 * with NewTestComponent, then sources and sinks on it, passing the handler that receives their
 * notifications.
 */
#pragma once
// What the pin library's tests share: stream types of their own, a bare
// component to own pins, and pins made from a type list.

#include <initializer_list>

#include "platform/pins/OWSinkPin.h"
#include "platform/pins/OWSourcePin.h"
#include "platform/runtime/LockComponent.h"
#include "support/PinRecorder.h"

namespace vx::pin_tests {

// The types form a chain: kSamples derives from kChannel, which derives from IOWDataStream, while
// kPlain has no parent.
inline constexpr TOWStreamType kChannel{
    "ITestChannel", Guid::Parse("{38A05BF8-E9B6-485F-9BF6-287CF4088CB7}"), &IOWDataStream};
inline constexpr TOWStreamType kSamples{
    "ITestSamples", Guid::Parse("{E693DD3E-BA19-4C15-AC97-D87D102A3511}"), &kChannel};
inline constexpr TOWStreamType kPlain{
    "ITestPlain", Guid::Parse("{E9871B3B-0B3F-4BAB-9469-127A2362A1DD}"), nullptr};

using Component = runtime::TLockComponent;
using ComponentPtr = runtime::ComponentPtr<Component>;
using testing_support::PinRecorder;

inline ComponentPtr NewTestComponent() {
  return ComponentPtr(runtime::NewComponent<Component>(nullptr));
}

inline void AddTypes(TOWBasicPin& pin, std::initializer_list<const TOWStreamType*> types) {
  for (const TOWStreamType* type : types) pin.AddStreamType(*type, true, {});
}

// A source pin on `owner`'s lock that takes `types`.
inline PinPtr<TOWDispatchSourcePin> NewSource(Component& owner,
                                              std::initializer_list<const TOWStreamType*> types,
                                              TOWBasicPinNotificationEvent upstream = {}) {
  PinPtr<TOWDispatchSourcePin> pin =
      NewPin<TOWDispatchSourcePin>(&owner, std::move(upstream), nullptr, owner.LockPtr());
  AddTypes(*pin, types);
  return pin;
}

inline PinPtr<TOWDispatchSinkPin> NewSink(Component& owner,
                                          std::initializer_list<const TOWStreamType*> types,
                                          TOWBasicPinNotificationEvent handler = {}) {
  PinPtr<TOWDispatchSinkPin> pin =
      NewPin<TOWDispatchSinkPin>(&owner, std::move(handler), owner.LockPtr());
  AddTypes(*pin, types);
  return pin;
}

// Reports the depth held on the lock's first part only.
inline int LevelsHeld(const runtime::IBasicLock& lock) {
  return lock.Parts()[0]->LevelsHeld();
}

}  // namespace vx::pin_tests
