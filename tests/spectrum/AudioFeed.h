#pragma once
// The upstream end of the splitter and spectrum tests: a component with an
// audio source pin linked to the tested component's input, and audio buffers
// made from per-channel samples.

#include <cstdint>
#include <cstring>
#include <vector>

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/LockComponent.h"
#include "support/PinRecorder.h"

namespace vx::testing_spectrum {

class AudioFeed {
 public:
  AudioFeed()
      : owner_(runtime::NewComponent<runtime::TLockComponent>(nullptr)),
        pin_(NewPin<TALOWAudioSourcePin>(owner_.get(), owner_->LockPtr(), nullptr,
                                         upstream.Handler())) {}

  TALOWAudioSourcePin& Pin() { return *pin_; }
  void Start(const TALWaveFormatExtensible& format) {
    pin_->Notify(Make<TOWStartWaveOperation>(&format, false));
  }
  void Submit(const IPtr<TALAudioBuffer>& buffer) { pin_->SubmitBuffer(buffer); }
  void Stop() { pin_->Stop(); }

  // What sinks sent upstream.
  testing_support::PinRecorder upstream;

 private:
  runtime::ComponentPtr<runtime::TLockComponent> owner_;
  PinPtr<TALOWAudioSourcePin> pin_;
};

// Interleaved samples of `bits` bits (8: stored as given, unsigned) from one
// vector per channel, all of one length, as an audio buffer at `rate`.
inline IPtr<TALAudioBuffer> Interleaved(std::uint32_t rate, std::uint32_t bits,
                                        const std::vector<std::vector<std::int32_t>>& channels) {
  const std::uint32_t count = static_cast<std::uint32_t>(channels.size());
  const std::uint32_t frames = static_cast<std::uint32_t>(channels[0].size());
  const std::uint32_t bytes = bits / 8;
  std::vector<std::uint8_t> data(std::size_t{frames} * count * bytes);
  for (std::uint32_t f = 0; f < frames; ++f) {
    for (std::uint32_t c = 0; c < count; ++c) {
      // Little-endian: the low bytes of the value.
      std::memcpy(&data[(std::size_t{f} * count + c) * bytes], &channels[c][f], bytes);
    }
  }
  return TALAudioBuffer::CreateData(data.data(), rate, bits, count, frames);
}

}  // namespace vx::testing_spectrum
