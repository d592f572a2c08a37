#pragma once
// The audio mixer: the multi-input engine (ALMultiInput.h) whose output
// buffer is the sum of its inputs, each scaled by its channel's Coefficient.
// Each input belongs to a channel item of the Channels collection, which also
// holds its switch and queue settings. A disabled channel still has its
// samples taken on every pass; only its contribution is left out.
//
// When nobody downstream claims its pump request, the mixer drives itself: a
// clock generator ticks once per output buffer and runs the passes on its
// thread; arriving buffers then only fill the queues. The audio buffer's own
// Scale and Add do the arithmetic: no clipping or normalisation of its own.
//
// Locks, outermost first: the input lock, the output lock (held by the
// passes), the channels' lock (channel settings, read inside the passes).

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "audio/ALMultiInput.h"
#include "audio/ALReusedAudioBuffer.h"
#include "platform/runtime/LockCollection.h"

namespace vx {

// cwStart: the mixer sends nothing until the channel's input has received a
// buffer since its last stop, and holds its output when another input stops
// while this one does not stream.
enum class TSLMixerChannelWaitType { cwNone, cwStart };
std::span<const std::string_view> EnumNames(TSLMixerChannelWaitType);

class TALAudioMixer;

class TALAudioMixerChannelItem : public runtime::TLockCollectionItem {
 public:
  // The item of a mixer's Channels, with a new input pin of the mixer.
  explicit TALAudioMixerChannelItem(runtime::TLockCollection& collection);
  ~TALAudioMixerChannelItem() override;

  TALOWQueuedAudioSinkPin& InputPin() const { return *FInputPin; }
  double Coefficient() const;
  void SetCoefficient(double value);
  TSLMixerChannelWaitType WaitForDataBefore() const;
  void SetWaitForDataBefore(TSLMixerChannelWaitType value);
  bool Enabled() const { return FInputPin->Enabled(); }
  void SetEnabled(bool value) { FInputPin->SetEnabled(value); }
  std::uint32_t PrefillInterval() const { return FInputPin->PrefillInterval(); }
  void SetPrefillInterval(std::uint32_t value);
  std::uint32_t MaxSamples() const { return FInputPin->MaxSamples(); }
  void SetMaxSamples(std::uint32_t value) { FInputPin->SetMaxSamples(value); }
  bool AllowUnderfeed() const { return FInputPin->AllowUnderfeed(); }
  void SetAllowUnderfeed(bool value) { FInputPin->SetAllowUnderfeed(value); }
  // Clears the input's queue.
  void Flush() { FInputPin->Flush(); }
  // Moves the channel; the input pin takes the new position in InputPins (the
  // engine's own list, which pairs pins with channels while mixing, keeps its order).
  void SetIndex(int value) override;

  void Publish(runtime::PropertyTable& table) override;

 protected:
  // The pin leaves the mixer's lists together with the channel.
  void BeforeRemoval() override;

 private:
  // The passes read the settings inside the channels' lock they already hold.
  friend class TALAudioMixer;

  TALAudioMixer& FMixer;
  TALOWQueuedAudioSinkPin* const FInputPin;  // owned by the mixer's InputPins
  double FCoefficient = 1;
  TSLMixerChannelWaitType FWaitForActiveBefore = TSLMixerChannelWaitType::cwNone;
};

using TALAudioMixerChannels = runtime::TLockCollectionOf<TALAudioMixerChannelItem>;

class TALAudioMixer : public TALMultiInput {
 public:
  explicit TALAudioMixer(runtime::TComponent* owner);
  ~TALAudioMixer() override;

  TOWPinList& InputPins() { return FInputPins; }
  TALAudioMixerChannels& Channels() { return FChannels; }
  // Appends a channel (and its input pin); safe while the mixer runs.
  TALAudioMixerChannelItem& AddChannel();
  std::uint32_t PumpPriority() const;
  void SetPumpPriority(std::uint32_t value);
  // Holds the output, stops every input and the output; the next input start resumes.
  void Stop();

  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Passes that fail on and on (on any of the engine's threads) stop the mixer.
  void StopFailingWork() override { Stop(); }
  void CalculateRate() override;
  bool HoldOutput() override;
  bool StopFullOnStop() override { return false; }
  void TriggerProcessing() override;
  void StopAll() override;
  bool CalculateSendOutput() override;
  void PumpRequest(TOWPumpRequestOperation& request) override;
  bool CanSendOutput() override;
  void RemoveInputPin(TALOWQueuedAudioSinkPin& pin) override;

  // The own clock, one tick per output buffer, when the mixer won its pump request.
  void CreateTimer();

  IPtr<runtime::IBasicThread> FClockGen;  // under the input lock
  std::atomic<bool> FIsPump{false};       // nobody claimed the last request sent downstream

 private:
  friend class TALAudioMixerChannelItem;

  // A new input pin, listed with the engine and owned by InputPins.
  TALOWQueuedAudioSinkPin& CreateChannelPin();
  // The channel at position `index` of the engine's pins; null beyond the channels.
  TALAudioMixerChannelItem* ChannelAt(int index) const;

  // Frees the pins of removed channels, outside every lock: freeing a pin
  // waits for the deliveries to it.
  void FreeRemovedPins();
  // Ends a hold that no channel asks for any more: a channel's wait set back
  // to cwNone, or the waiting channel gone.
  void ReleaseUnneededHold();
  // Some channel with cwStart has an input that does not stream; under the
  // output lock and the channels' lock.
  bool AChannelWaitsForItsInput() const;

  TOWPinList FInputPins;  // the channels' pins, owned; changed under both locks
  std::vector<PinPtr<TOWBasicPin>> FRemovedPins;  // taken out, not yet freed; under both locks
  TALAudioMixerChannels FChannels;
  std::atomic<bool> FDontSendOutput{true};  // a pass sends nothing
  // The buffers of a pass, under the output lock, kept for the next pass
  // while nobody downstream holds them:
  TALReusedAudioBuffer FMix;      // the first loaded channel, then the sum; sent
  TALReusedAudioBuffer FScratch;  // each further channel before it is added
  std::uint32_t FPumpPriority = 0;
};

}  // namespace vx
