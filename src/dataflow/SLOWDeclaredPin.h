#pragma once
// What the signal pins share: the data types a pin class declares (the types
// of its class and of its ancestors, the ancestors' first), the family template
// of pin classes that only declare types, the binding of a pin's submit
// functions and the display names.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pins/OWPin.h"

namespace vx {

using TOWDataTypes = std::vector<const TOWStreamType*>;

// `own` followed by `derived`: a class's declared types come before those of
// the classes that derive from it.
inline TOWDataTypes WithDeclared(TOWDataTypes own, const TOWDataTypes& derived) {
  own.insert(own.end(), derived.begin(), derived.end());
  return own;
}

// A pin class that adds nothing but declared types to its parent: the parent's
// constructors, with `Declared` added to the types the pin takes. Every pin
// class that declares types has a protected constructor taking the types its
// derived classes declare first; this template forwards to it.
template <class Parent, const TOWStreamType&... Declared>
class TSLOWDeclaredPin : public Parent {
 public:
  template <class... Args>
  explicit TSLOWDeclaredPin(Args&&... args)
      : Parent(TOWDataTypes{&Declared...}, std::forward<Args>(args)...) {}

 protected:
  template <class... Args>
  explicit TSLOWDeclaredPin(TOWDataTypes derived, Args&&... args)
      : Parent(WithDeclared({&Declared...}, derived), std::forward<Args>(args)...) {}
};

// A submit function that calls `method` of `pin` (virtually, where it is virtual).
template <class Pin>
TOWSubmitFunction BindSubmit(Pin* pin,
                             TOWNotifyResult (Pin::*method)(TOWBasicPin&, const TOWStreamType&,
                                                            const IOWNotifyOperation&,
                                                            TOWNotifyState)) {
  return [pin, method](TOWBasicPin& handler, const TOWStreamType& type,
                       const IOWNotifyOperation& operation, TOWNotifyState state) {
    return (pin->*method)(handler, type, operation, state);
  };
}

// The display name of a pin whose class carries the name `nameAttribute`
// (empty: none) when it is published as `propertyName`: the name for
// `pinProperty` ("OutputPin", "InputPin"), "Raw" and the name for "Raw" and
// `pinProperty`; otherwise, or without a name, empty (the library's default
// applies).
std::string AttributedPinName(std::string_view nameAttribute, std::string_view propertyName,
                              std::string_view pinProperty);

}  // namespace vx
