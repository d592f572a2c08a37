#pragma once
// Operations: everything that travels on a pin is a counted operation object,
// created by its sender, passed by reference to every linked sink and freed
// when its last holder lets go. Receivers recognise an operation by its class
// (IsType, which also matches every class the operation derives from) and read
// its public fields; an operation is not changed once sent, except the pump
// request, which the sinks answer in place.

#include <cstdint>

#include "platform/rtl/CachedCast.h"
#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Interfaces.h"

namespace vx {

enum class TOWNotifyStateItem {
  nsNewLink,        // the delivery announces a new link
  nsLastIteration,  // the receiver is the last one of the delivery (always so upstream)
};
using TOWNotifyState = EnumSet<TOWNotifyStateItem>;

enum class TOWNotifyResultItem { nrDataChanged };
using TOWNotifyResult = EnumSet<TOWNotifyResultItem>;

class TOWNotifyOperation : public TInterfacedObject {
 public:
  // Takes the next process-wide operation number.
  TOWNotifyOperation();

  std::uint32_t OperationID() const { return FOperationID; }

  // The operation is a T or derives from T. Deliveries ask this of every
  // operation, so the answers are cached (CachedCast.h).
  template <class T>
  bool IsType() const {
    return As<T>() != nullptr;
  }
  // The operation seen as a T; null when it is none.
  template <class T>
  T* As() {
    return CachedDynamicCast<T>(this);
  }
  template <class T>
  const T* As() const {
    return CachedDynamicCast<T>(this);
  }

 private:
  const std::uint32_t FOperationID;
};

using IOWNotifyOperation = IPtr<TOWNotifyOperation>;

}  // namespace vx
