#pragma once
// The channel splitter: takes an audio stream on one input pin and turns
// every audio buffer into one real buffer per channel, each sent on its own
// output pin, with the raw sample values (8-bit samples around 127).
//
// The format of the last start operation decides how buffers are read (not
// the buffers' own headers). Start, stop and resume travel on to every output
// pin; pause does not. An output pin beyond the stream's channels answers a
// stream query with an ignore. Each output pin records the input pin as its
// function source. TALSpectrum builds on it and consumes the per-channel
// buffers itself.
//
// Threads and locks: the handlers run in the upstream sender's thread. Start,
// buffer processing and pin-count changes hold the component lock (re-entrant);
// the output pins give it up for the time of each delivery, so everything read
// under it is read again after a delivery.

#include <cstdint>
#include <vector>

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/pins/OWPinList.h"
#include "platform/pins/OWSourcePin.h"
#include "platform/runtime/LockComponent.h"

namespace vx {

class TALBasicCommonSplitter : public runtime::TLockComponent {
 public:
  explicit TALBasicCommonSplitter(runtime::TComponent* owner);

  TALOWAudioSinkPin& InputPin() const { return *FInputPin; }
  TOWPinList& OutputPins() { return FOutputPins; }
  void Publish(runtime::PropertyTable& table) override;
  // Ends the input link once the deliveries under way on it are over.
  void BeforeDestruction() override;

 protected:
  // Stores the format and sends every output pin a start with its sample rate.
  virtual void AudioStreamStart(const TALWaveFormatExtensible& format);
  virtual void AudioStreamStop();
  virtual void AudioStreamResume();
  // Splits the channels that are needed or whose output pin is linked.
  virtual void ProcessAudioBuffer(TALAudioBuffer& buffer);
  virtual void NotifyOutputPins(const IOWNotifyOperation& operation);
  virtual bool IsChannelNeeded(std::uint32_t channel);
  // Whether samples are scaled to about −1 … 1; no splitter of this system does.
  virtual bool IsNormalizing() { return false; }
  virtual void ProcessChannelBuffer(std::uint32_t channel, const IPtr<TSLRealBuffer>& buffer);

  // Output pin `channel`; null when the list is shorter.
  TOWDispatchSourcePin* OutputPin(std::uint32_t channel) const;
  // The handler of what linked sinks send back on an output pin.
  TOWNotifyResult OutputPinNotify(TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                                  const IOWNotifyOperation& operation);

  TOWPinList FOutputPins;
  TALWaveFormatExtensible FWaveFormat{};  // of the last start; all zero before the first

 private:
  TOWNotifyResult InputPinNotify(TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                                 const IOWNotifyOperation& operation);
  // Channel `channel` of `buffer` as read with the stored format.
  IPtr<TSLRealBuffer> SplitChannel(std::uint32_t channel, TALAudioBuffer& buffer);

  PinPtr<TALOWAudioSinkPin> FInputPin;
  // Per channel, its latest samples, reused once nobody holds them; under the lock.
  std::vector<IPtr<TSLRealBuffer>> FChannelSamples;
};

class TALCommonSplitter : public TALBasicCommonSplitter {
 public:
  static constexpr int kMaxChannels = 32;

  using TALBasicCommonSplitter::TALBasicCommonSplitter;

  // The number of output pins.
  int CountChannels() const;
  // Held within 1 … kMaxChannels.
  void SetCountChannels(int count);
  void AfterConstruction() override;
  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Holding the component lock: output pins removed from the end or made
  // with CreateSourcePin until there are `count` (held within 1 …
  // kMaxChannels). Removed pins go into `retired`, which the caller frees
  // once it holds the lock no more: a delivery in progress on such a pin takes
  // the lock back before the pin can go.
  virtual void UpdateCountChannels(int count, std::vector<PinPtr<TOWBasicPin>>& retired);
  virtual PinPtr<TOWDispatchSourcePin> CreateSourcePin() = 0;
};

}  // namespace vx
