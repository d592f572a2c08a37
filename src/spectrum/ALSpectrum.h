#pragma once
// The spectrum component: turns an audio stream into spectrum lines. Each
// channel is cut into frames of N = 2^Order samples (ALChannelFrames.h); each
// frame becomes a line of the magnitudes of bins 0 … N/2 − 1 (bin 0 set to 0,
// optionally in decibels, ALFrameTransform.h), sent as a real buffer on the
// channel's output pin. The frame's dominant frequency goes to the channel's
// frequency pin and, through OnFrequencyResult, to the user interface.
//
// Pins: InputPin (audio); OutputPins, one TSLOWRealRangedSourcePin per channel
// (spectrum lines; at stream start a spectrum start with the signal's sample
// rate, then the range 0 … 2^bits / (Order − 1)); FrequencyOutputPins, one
// TOWRealRangedSourcePin per channel (the dominant frequency of each frame,
// with its range 0 … half the sample rate). Every output and frequency pin
// records InputPin as its function source.
//
// Threads and locks: buffers arrive in the upstream sender's thread, where all
// frame work runs under the component lock; the output pins give that lock up
// while they deliver. With Synchronize on, each frame queues one call to the
// user-interface thread (through the runtime's main-thread executor), which
// raises OnFrequencyResult for every channel with the values current then;
// with it off, the event is raised at once in the sender's thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pins/OWRealRangedSourcePin.h"
#include "spectrum/ALChannelFrames.h"
#include "spectrum/ALCommonSplitter.h"
#include "spectrum/ALFrameTransform.h"

namespace vx {

class TALSpectrum;

// The dominant frequency of channel `channel` and the highest frequency a
// line spans (half the sample rate).
using TALFrequencyEvent =
    std::function<void(TALSpectrum& sender, int channel, double frequency, double maxFrequency)>;

class TALSpectrum : public TALCommonSplitter {
 public:
  static constexpr std::int32_t kMinOrder = 2;
  static constexpr std::int32_t kMaxOrder = 30;

  explicit TALSpectrum(runtime::TComponent* owner) : TALCommonSplitter(owner) {}

  // Frame size N = 2^Order, held within kMinOrder … kMaxOrder; from the next start.
  std::int32_t Order() const { return FOrder.load(); }
  void SetOrder(std::int32_t value);
  // Samples between frame starts once a channel's first frame is complete
  // (0: back to back); read for every buffer.
  std::uint32_t SamplingWindowStep() const { return FSamplingWindowStep; }
  void SetSamplingWindowStep(std::uint32_t value);
  // Applies at once: a running transform is made again for the frame size in use.
  TSLFourierNormalization Normalization() const { return FNormalize; }
  void SetNormalization(TSLFourierNormalization value);
  TALdBMode ModedB() const { return FModedB; }
  void SetModedB(TALdBMode value);
  bool Synchronize() const { return FSynchronize; }
  void SetSynchronize(bool value);
  void SetOnFrequencyResult(TALFrequencyEvent handler);

  TOWPinList& FrequencyOutputPins() { return FFrequencyOutputPins; }
  void Publish(runtime::PropertyTable& table) override;

 protected:
  void AudioStreamStart(const TALWaveFormatExtensible& format) override;
  void AudioStreamStop() override;
  // A channel is transformed when its frequency is wanted, even if its line is not.
  bool IsChannelNeeded(std::uint32_t channel) override;
  void ProcessChannelBuffer(std::uint32_t channel, const IPtr<TSLRealBuffer>& buffer) override;
  void UpdateCountChannels(int count, std::vector<PinPtr<TOWBasicPin>>& retired) override;
  PinPtr<TOWDispatchSourcePin> CreateSourcePin() override;

 private:
  // The line of one frame of `channel` sent on, its dominant frequency kept
  // and reported; false when the stream was stopped or restarted meanwhile.
  bool ProcessFFT(std::uint32_t channel, const TALChannelFrames& frames, const double* frame);
  // A transform for 2^order samples with the current normalization; none when
  // its record cannot be made.
  std::unique_ptr<TALFrameTransform> InitFFTSpec(std::int32_t order) const;
  void NotifyOutputPin(std::uint32_t channel, const IOWNotifyOperation& operation);
  TOWRealRangedSourcePin* FrequencyPin(std::uint32_t channel) const;
  // On the user-interface thread: OnFrequencyResult for every channel.
  void RaiseFrequencyResults();

  std::atomic<std::int32_t> FOrder{8};  // read by the delivering thread at a start
  std::uint32_t FSamplingWindowStep = 0;
  TSLFourierNormalization FNormalize = TSLFourierNormalization::fnNormalize;
  TALdBMode FModedB = TALdBMode::adbNone;
  bool FSynchronize = true;
  TALFrequencyEvent FOnFrequencyResult;  // set and read under the component lock

  // The stream's state, in processing order; all of it under the component
  // lock, made at start by whichever thread starts the stream, used by the
  // sender's thread.
  std::vector<std::shared_ptr<TALChannelFrames>> FChannels;  // per channel: its frames
  std::unique_ptr<TALFrameTransform> FTransform;  // the FFT record of the stream; none once stopped
  std::vector<double> FFrequencies;               // per output pin: the latest dominant frequency
  double FMaxFrequency = 0;                       // half the stream's sample rate

  TOWPinList FFrequencyOutputPins;
};

}  // namespace vx
