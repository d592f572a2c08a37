#pragma once
// The library's state pin of a 64-bit position with its range (a player's
// progress): it sends the current position, the range and the range in time
// (days) to the controls linked to it, gives a control linked later the last
// state first, and hands a position that a control writes back upstream to
// the owner's value handler (a seek).

#include <cstdint>
#include <functional>

#include "platform/pins/OWOperations.h"
#include "platform/pins/OWSourcePin.h"
#include "platform/pins/OWStreamType.h"

namespace vx {

inline constexpr TOWStreamType IOWInt64Stream{
    "IOWInt64Stream", Guid::Parse("{9152975E-0480-4C89-BD23-38FE32564308}"), nullptr};

// One state: the position, its range and that range in days.
class TOWInt64TimeRangedStateOperation : public TOWTypedSuppliedOperation<std::int64_t> {
 public:
  TOWInt64TimeRangedStateOperation(std::int64_t value, std::int64_t min, std::int64_t max,
                                   double minTime, double maxTime)
      : TOWTypedSuppliedOperation<std::int64_t>(value),
        Min(min),
        Max(max),
        MinTime(minTime),
        MaxTime(maxTime) {}
  const std::int64_t Min;
  const std::int64_t Max;
  const double MinTime;  // days
  const double MaxTime;  // days
};

class TOWInt64TimeRangedStatePin : public TOWDispatchSourcePin {
 public:
  using TValueEvent = std::function<void(std::int64_t value)>;

  // `onValue` receives a position written by a linked control, inside a write
  // section of `ownerLock`, when it differs from the one published.
  TOWInt64TimeRangedStatePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                             TValueEvent onValue);

  // Publishes a new state to the linked controls.
  void SetState(std::int64_t value, std::int64_t min, std::int64_t max, double minTime,
                double maxTime);
  std::int64_t Value() const;

 protected:
  void RememberSent(const IOWNotifyOperation& operation) override;
  void CollectReplay(std::vector<IOWNotifyOperation>& operations) const override;

 private:
  IOWNotifyOperation FState;  // the last state sent; under FDataSection
};

}  // namespace vx
