#pragma once
// The downstream end of the generator tests: a component with a real sink pin
// that records what arrives, can claim pump requests, and sends master pumps
// and other operations upstream.

#include <mutex>
#include <string>
#include <vector>

#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/LockComponent.h"
#include "support/PinRecorder.h"

namespace vx::testing_audio {

class RealSink {
 public:
  RealSink()
      : owner_(runtime::NewComponent<runtime::TLockComponent>(nullptr)),
        pin_(NewPin<TSLOWRealSinkPin>(
            owner_.get(), owner_->LockPtr(),
            recorder.Handler([this](const testing_support::ReceivedOperation& received) {
              if (auto* request = received.operation->As<TOWPumpRequestOperation>()) {
                if (claim_) request->Pump = PumpId();
              }
              return TOWNotifyResult();
            }))) {}

  TSLOWRealSinkPin& Pin() { return *pin_; }
  TOWPump PumpId() const { return owner_.get(); }
  // From now on pump requests that arrive are claimed.
  void ClaimPumpRequests() { claim_ = true; }
  IOWNotifyOperation MasterPump() {
    IOWNotifyOperation pump = Make<TOWMasterPumpOperation>(PumpId());
    pin_->Notify(pump);
    return pump;
  }

  // The class names of what arrived, in order; buffers as "buffer".
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const testing_support::ReceivedOperation& r : recorder.Received()) {
      names.push_back(
          r.operation->IsType<TOWSuppliedBufferOperation>() ? "buffer" : ClassNameOf(*r.operation));
    }
    return names;
  }
  std::vector<IPtr<TSLRealBuffer>> Buffers() const {
    std::vector<IPtr<TSLRealBuffer>> buffers;
    for (const testing_support::ReceivedOperation& r : recorder.Received()) {
      if (const auto* supplied = r.operation->As<TOWSuppliedBufferOperation>()) {
        buffers.push_back(TSLRealBuffer::CreateUniversal(supplied->Value));
      }
    }
    return buffers;
  }
  template <class T>
  std::vector<const T*> Received() const {
    std::vector<const T*> found;
    for (const testing_support::ReceivedOperation& r : recorder.Received()) {
      if (const auto* op = r.operation->As<T>()) found.push_back(op);
    }
    return found;
  }

  testing_support::PinRecorder recorder;

 private:
  runtime::ComponentPtr<runtime::TLockComponent> owner_;
  PinPtr<TSLOWRealSinkPin> pin_;
  bool claim_ = false;
};

inline std::vector<double> ItemsOf(TSLRealBuffer& buffer) {
  return std::vector<double>(buffer.Read(), buffer.Read() + buffer.GetSize());
}

}  // namespace vx::testing_audio
