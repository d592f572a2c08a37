#pragma once
// The base of the format converters that turn each supplied buffer into one
// buffer of another kind: an `Input` sink pin and an `Output` source pin, both
// on the converter's lock. A supplied buffer goes on converted, in a new
// TOWSuppliedBufferOperation; every other operation (starts, stops, pause,
// resume) goes on unchanged, so a start still counts its rate in the source's
// items; what the sinks send back goes on upstream.

#include "dataflow/SLStreamOperations.h"
#include "platform/pins/OWFormatConverter.h"

namespace vx {

template <class Input, class Output>
class TOWBufferFormatConverter : public TOWFormatConverter {
 public:
  explicit TOWBufferFormatConverter(runtime::TComponent* owner) : TOWFormatConverter(owner) {
    auto output = NewPin<Output>(this, LockPtr(), nullptr, UpstreamHandler());
    auto input = NewPin<Input>(
        this, LockPtr(),
        [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
               const IOWNotifyOperation& operation) { return Downstream(operation); });
    SetPins(std::move(input), std::move(output));
  }

 protected:
  // What a supplied buffer becomes; an exception drops the buffer (the
  // delivery drops it).
  virtual IPtr<ISLData> ConvertBuffer(const IPtr<ISLData>& buffer) = 0;

 private:
  TOWNotifyResult Downstream(const IOWNotifyOperation& operation) {
    if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
      return OutputPin().Notify(Make<TOWSuppliedBufferOperation>(ConvertBuffer(supplied->Value)));
    }
    return OutputPin().Notify(operation);
  }
};

}  // namespace vx
