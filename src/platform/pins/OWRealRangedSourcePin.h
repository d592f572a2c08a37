#pragma once
// The library's source of plain doubles that each travel with the range they
// lie in (a measured frequency between 0 and half the sample rate). A
// receiver of plain doubles reads the value as from any plain value
// operation; one that knows ranges also reads Min and Max.

#include "platform/pins/OWOperations.h"
#include "platform/pins/OWSourcePin.h"

namespace vx {

// One value with its range; `Samples` = 1.
template <class T>
class TOWTypedSuppliedRangedOperation : public TOWTypedSuppliedOperation<T> {
 public:
  TOWTypedSuppliedRangedOperation(T value, T min, T max)
      : TOWTypedSuppliedOperation<T>(value), Min(min), Max(max) {}
  const T Min;
  const T Max;
};

// Takes IOWRealStream; operations go straight to the receiver.
class TOWRealRangedSourcePin : public TOWDispatchSourcePin {
 public:
  // `ownerLock`, when given, is given up while the pin delivers.
  explicit TOWRealRangedSourcePin(runtime::TComponent* owner,
                                  TOWBasicPinNotificationEvent upstreamHandler = {},
                                  IPtr<runtime::IBasicLock> ownerLock = nullptr);

  // Sends `value` with the range `min` … `max`.
  TOWNotifyResult SubmitRanged(double value, double min, double max);
};

}  // namespace vx
