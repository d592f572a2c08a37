#pragma once
// The stream-type registry: the stream types known to the library, in the order
// they were registered, and the dispatch callback of each type. The library
// calls a type's callback for a delivery on a link of that type when the
// sending pin's entry for the type has no submit function of its own.
//
// Registration happens at start-up, before any pin is linked; lookups may come
// from any thread.

#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/pins/OWNotifyOperation.h"
#include "platform/pins/OWStreamType.h"

namespace vx {

class TOWBasicPin;

// How a pin hands an operation to the other end of a link of `type`: `handler`
// is that other pin (the receiver), `state` says whether it is the last one.
using TOWSubmitFunction =
    std::function<TOWNotifyResult(TOWBasicPin& handler, const TOWStreamType& type,
                                  const IOWNotifyOperation& operation, TOWNotifyState state)>;

// A type registered twice keeps its first place.
void OWRegisterStream(const TOWStreamType& type);
void OWRegisterStreams(std::initializer_list<const TOWStreamType*> types);
void OWRegisterStreamDispatcher(const TOWStreamType& type, TOWSubmitFunction dispatcher);

// The registered types in registration order.
std::vector<const TOWStreamType*> OWRegisteredStreams();
// The dispatch callback of `type`; empty when none is set.
TOWSubmitFunction OWStreamDispatcher(const TOWStreamType& type);

}  // namespace vx
