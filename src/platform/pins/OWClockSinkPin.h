#pragma once
// The clock input of a component that can be paced from outside: a sink pin
// of the clock stream. Clock ticks (clock operations) go to the clock handler,
// every other operation to the operation handler; Notify tells the clock
// source upstream whether ticks are needed (TOWClockNeededOperation).

#include <functional>
#include <utility>

#include "platform/pins/OWOperations.h"
#include "platform/pins/OWSinkPin.h"

namespace vx {

// Sent upstream on a clock link: whether the receiver needs ticks now.
class TOWClockNeededOperation : public TOWNotifyOperation {
 public:
  explicit TOWClockNeededOperation(bool needed) : Needed(needed) {}
  const bool Needed;
};

class TOWClockMultiSinkPin : public TOWDispatchSinkPin {
 public:
  using TOWClockEvent = std::function<void(TOWClockMultiSinkPin& pin, const TOWClockOperation&)>;

  // Both handlers run in the clock source's thread and take the owner's lock themselves.
  TOWClockMultiSinkPin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                       TOWClockEvent onClock, TOWBasicPinNotificationEvent operationHandler)
      : TOWDispatchSinkPin(
            owner,
            [onClock = std::move(onClock), operationHandler = std::move(operationHandler)](
                TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                const IOWNotifyOperation& operation) -> TOWNotifyResult {
              if (const auto* tick = operation->As<TOWClockOperation>()) {
                if (onClock) onClock(static_cast<TOWClockMultiSinkPin&>(pin), *tick);
                return {};
              }
              return operationHandler ? operationHandler(pin, type, state, operation)
                                      : TOWNotifyResult();
            },
            std::move(ownerLock)) {
    AddStreamType(IOWClockStream, true, {});
  }
};

}  // namespace vx
