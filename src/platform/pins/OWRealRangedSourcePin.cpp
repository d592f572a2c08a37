/*
 * Builds the ranged real source, a dispatch source pin with no input lock that lists IOWRealStream
 * and sends each value with its range as one operation through Notify.
 */
#include "platform/pins/OWRealRangedSourcePin.h"

namespace vx {

TOWRealRangedSourcePin::TOWRealRangedSourcePin(runtime::TComponent* owner,
                                               TOWBasicPinNotificationEvent upstreamHandler,
                                               IPtr<runtime::IBasicLock> ownerLock)
    : TOWDispatchSourcePin(owner, std::move(upstreamHandler), nullptr, std::move(ownerLock)) {
  AddStreamType(IOWRealStream, true, {});
}

TOWNotifyResult TOWRealRangedSourcePin::SubmitRanged(double value, double min, double max) {
  return Notify(Make<TOWTypedSuppliedRangedOperation<double>>(value, min, max));
}

}  // namespace vx
