#pragma once
// Records what reaches pin handlers, from any thread, so that pin tests can
// check what each receiver saw and in which order.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pins/OWPin.h"
#include "platform/rtl/ClassName.h"

namespace vx::testing_support {

struct ReceivedOperation {
  TOWBasicPin* pin;
  const TOWStreamType* type;
  TOWNotifyState state;
  IOWNotifyOperation operation;
};

class PinRecorder {
 public:
  // A handler that records each operation, runs `then` (when set) and answers its result.
  TOWBasicPinNotificationEvent Handler(
      std::function<TOWNotifyResult(const ReceivedOperation&)> then = {}) {
    return [this, then](TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                        const IOWNotifyOperation& operation) {
      const ReceivedOperation received{&pin, &type, state, operation};
      {
        const std::lock_guard guard(mutex_);
        received_.push_back(received);
      }
      return then ? then(received) : TOWNotifyResult();
    };
  }

  std::vector<ReceivedOperation> Received() const {
    const std::lock_guard guard(mutex_);
    return received_;
  }
  // The class names of the operations received, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ReceivedOperation& r : Received()) names.push_back(ClassNameOf(*r.operation));
    return names;
  }
  void Clear() {
    const std::lock_guard guard(mutex_);
    received_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<ReceivedOperation> received_;
};

}  // namespace vx::testing_support
