/*
 * Sends position states with SetState through Notify. RememberSent keeps the last state in FState,
 * and CollectReplay adds it for newly linked sinks. The handler passes a written position to
 * onValue only when it differs from that state's value.
 */
#include "platform/pins/OWInt64TimeRangedStatePin.h"

#include <mutex>

namespace vx {

TOWInt64TimeRangedStatePin::TOWInt64TimeRangedStatePin(runtime::TComponent* owner,
                                                       IPtr<runtime::IBasicLock> ownerLock,
                                                       TValueEvent onValue)
    : TOWDispatchSourcePin(
          owner,
          [this, onValue = std::move(onValue)](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                                               const IOWNotifyOperation& operation) {
            // The state operation derives from this type, so a state sent back upstream also
            // counts as a write.
            const auto* written = operation->As<TOWTypedSuppliedOperation<std::int64_t>>();
            // Value() takes FDataSection. Before any state, a write is compared with 0, so writing
            // 0 is not reported.
            if (written != nullptr && onValue && written->Value != Value()) {
              onValue(written->Value);
            }
            return TOWNotifyResult();
          },
          nullptr, std::move(ownerLock)) {
  AddStreamType(IOWInt64Stream, true, {});
}

void TOWInt64TimeRangedStatePin::SetState(std::int64_t value, std::int64_t min, std::int64_t max,
                                          double minTime, double maxTime) {
  Notify(Make<TOWInt64TimeRangedStateOperation>(value, min, max, minTime, maxTime));
}

std::int64_t TOWInt64TimeRangedStatePin::Value() const {
  const std::lock_guard guard(FDataSection);
  const auto* state = FState ? FState->As<TOWInt64TimeRangedStateOperation>() : nullptr;
  return state != nullptr ? state->Value : 0;
}

void TOWInt64TimeRangedStatePin::RememberSent(const IOWNotifyOperation& operation) {
  TOWDispatchSourcePin::RememberSent(operation);
  // Other operations leave FState as it was.
  if (operation->IsType<TOWInt64TimeRangedStateOperation>()) FState = operation;
}

void TOWInt64TimeRangedStatePin::CollectReplay(std::vector<IOWNotifyOperation>& operations) const {
  TOWDispatchSourcePin::CollectReplay(operations);
  if (FState) operations.push_back(FState);
}

}  // namespace vx
