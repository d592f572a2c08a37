#pragma once
// The ends of the audio tests: sinks that record what arrives (and can claim
// pump requests and send master pumps upstream), an audio source that feeds
// mixer inputs, and small readers of what was recorded.

#include <functional>
#include <string>
#include <vector>

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/LockComponent.h"
#include "support/PinRecorder.h"
#include "support/WaitUntil.h"

namespace vx::testing_audio {

// A sink pin of class SinkPin on a component of its own, receiving buffers of class Buffer.
template <class SinkPin, class Buffer>
class RecordingSink {
 public:
  RecordingSink()
      : owner_(runtime::NewComponent<runtime::TLockComponent>(nullptr)),
        pin_(NewPin<SinkPin>(
            owner_.get(), owner_->LockPtr(),
            recorder.Handler([this](const testing_support::ReceivedOperation& received) {
              if (auto* request = received.operation->As<TOWPumpRequestOperation>()) {
                if (claim_) {
                  request->Pump = PumpId();
                  request->PumpType = claimType_;
                }
              }
              return TOWNotifyResult();
            }))) {}

  SinkPin& Pin() { return *pin_; }
  TOWPump PumpId() const { return owner_.get(); }
  // From now on pump requests that arrive are claimed with `type`.
  void ClaimPumpRequests(TOWPumpType type = TOWPumpType::ptMaster) {
    claim_ = true;
    claimType_ = type;
  }
  // Sends a master pump naming this sink upstream; answers it.
  IOWNotifyOperation MasterPump() {
    IOWNotifyOperation pump = Make<TOWMasterPumpOperation>(PumpId());
    pin_->Notify(pump);
    return pump;
  }

  // The class names of what arrived, in order; buffers as "buffer <items>".
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const testing_support::ReceivedOperation& r : recorder.Received()) {
      if (const auto* supplied = r.operation->As<TOWSuppliedBufferOperation>()) {
        names.push_back("buffer " + std::to_string(supplied->Samples));
      } else {
        names.push_back(ClassNameOf(*r.operation));
      }
    }
    return names;
  }
  std::vector<IPtr<Buffer>> Buffers() const {
    std::vector<IPtr<Buffer>> buffers;
    for (const auto* supplied : Received<TOWSuppliedBufferOperation>()) {
      buffers.push_back(Buffer::CreateUniversal(supplied->Value));
    }
    return buffers;
  }
  // The operations of class T that arrived, in order (kept by the recorder).
  template <class T>
  std::vector<const T*> Received() const {
    std::vector<const T*> found;
    for (const testing_support::ReceivedOperation& r : recorder.Received()) {
      if (const auto* op = r.operation->template As<T>()) found.push_back(op);
    }
    return found;
  }

  testing_support::PinRecorder recorder;

 private:
  runtime::ComponentPtr<runtime::TLockComponent> owner_;
  PinPtr<SinkPin> pin_;
  bool claim_ = false;
  TOWPumpType claimType_ = TOWPumpType::ptMaster;
};

using RealSink = RecordingSink<TSLOWRealSinkPin, TSLRealBuffer>;
using AudioSink = RecordingSink<TALOWAudioSinkPin, TALAudioBuffer>;

inline std::vector<double> ItemsOf(TSLRealBuffer& buffer) {
  return std::vector<double>(buffer.Read(), buffer.Read() + buffer.GetSize());
}

// The samples of `channel` of `buffer`, as stored.
inline std::vector<std::int32_t> ChannelOf(TALAudioBuffer& buffer, std::int32_t channel) {
  std::vector<std::int32_t> samples;
  for (std::uint32_t i = 0; i < buffer.GetSize(); ++i) {
    samples.push_back(buffer.GetSample(static_cast<std::int32_t>(i), channel));
  }
  return samples;
}

using testing_support::WaitUntil;

// An audio stream feeding mixer inputs, with what comes back upstream.
class AudioSource {
 public:
  explicit AudioSource(std::function<void(AudioSource&, const IOWNotifyOperation&)> onUpstream = {})
      : pin_(NewPin<TALOWAudioSourcePin>(
            owner_.get(), owner_->LockPtr(), nullptr,
            [this, onUpstream](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                               const IOWNotifyOperation& operation) {
              upstream.push_back(ClassNameOf(*operation));
              if (onUpstream) onUpstream(*this, operation);
              return TOWNotifyResult();
            })) {}

  TALOWAudioSourcePin& Pin() { return *pin_; }
  TOWPump PumpId() const { return owner_.get(); }
  void Start(std::uint32_t rate, std::uint32_t channels = 2, std::uint32_t bits = 16) {
    rate_ = rate;
    channels_ = channels;
    bits_ = bits;
    const IPtr<TALAudioBuffer> header = TALAudioBuffer::CreateSize(rate, bits, channels, 1);
    TALWaveFormatExtensible format;
    header->GetWaveFormat(format);
    pin_->Notify(Make<TOWStartWaveOperation>(&format, false));
  }
  // `frames` frames; sample (i, c) = value(i, c).
  void Submit(std::uint32_t frames,
              const std::function<std::int32_t(std::uint32_t, std::uint32_t)>& value) {
    const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(rate_, bits_, channels_, frames);
    for (std::uint32_t i = 0; i < frames; ++i) {
      for (std::uint32_t c = 0; c < channels_; ++c) {
        buffer->SetSample(static_cast<std::int32_t>(i), static_cast<std::int32_t>(c), value(i, c));
      }
    }
    pin_->SubmitBuffer(buffer);
  }
  void Submit(std::uint32_t frames, std::int32_t value) {
    Submit(frames, [value](std::uint32_t, std::uint32_t) { return value; });
  }
  void Stop() { pin_->Stop(); }

  std::vector<std::string> upstream;

 private:
  runtime::ComponentPtr<runtime::TLockComponent> owner_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TALOWAudioSourcePin> pin_;
  std::uint32_t rate_ = 44100;
  std::uint32_t channels_ = 2;
  std::uint32_t bits_ = 16;
};

}  // namespace vx::testing_audio
