/*
 * Channel items each get a new input pin in the mixer's InputPins when created, give it up on
 * removal and free removed pins when destroyed. The mixer answers a pump request by sending its
 * own master request downstream; when it comes back unclaimed, CreateTimer starts a clock that
 * runs ProcessInputs once per output buffer, and TriggerProcessing then does nothing. Each pass in
 * CalculateSendOutput first checks the cwStart waits, then loads every ready input into FMix (the
 * first) or FScratch, scales and sums them, and submits FMix. FDontSendOutput holds the output:
 * Stop and HoldOutput set it, while CalculateRate and ReleaseUnneededHold clear it.
 */
#include "audio/ALAudioMixer.h"

#include <array>
#include <utility>
#include <vector>

#include "dataflow/SLClockGen.h"
#include "platform/rtl/Conversions.h"
#include "platform/runtime/Setters.h"

namespace vx {

namespace {
// The names follow the enumerators' order: cwNone at 0, cwStart at 1.
constexpr std::array<std::string_view, 2> kWaitTypeNames = {"cwNone", "cwStart"};
}  // namespace

std::span<const std::string_view> EnumNames(TSLMixerChannelWaitType) {
  return kWaitTypeNames;
}

// ---- TALAudioMixerChannelItem ----

TALAudioMixerChannelItem::TALAudioMixerChannelItem(runtime::TLockCollection& collection)
    : runtime::TLockCollectionItem(collection),
      FMixer(dynamic_cast<TALAudioMixer&>(*collection.Owner())),
      FInputPin(&FMixer.CreateChannelPin()) {}

// The pin that BeforeRemoval extracted is freed here, outside every lock. The hold is then
// rechecked, since this channel may have been the one waiting.
TALAudioMixerChannelItem::~TALAudioMixerChannelItem() {
  FMixer.FreeRemovedPins();
  FMixer.ReleaseUnneededHold();
}

void TALAudioMixerChannelItem::BeforeRemoval() {
  FMixer.RemoveInputPin(*FInputPin);
}

void TALAudioMixerChannelItem::SetIndex(int value) {
  {
    const runtime::LockSection section = FMixer.StructureSection();
    TOWPinList& pins = FMixer.FInputPins;
    // The pin is swapped with the one at the target position rather than shifted: for pins A, B,
    // C, moving A to 2 gives C, B, A. An out-of-range target leaves the pins as they are.
    const int at = pins.IndexOf(*FInputPin);
    if (value >= 0 && value < pins.Count() && at != value) pins.Exchange(at, value);
  }
  TLockCollectionItem::SetIndex(value);
}

void TALAudioMixerChannelItem::Publish(runtime::PropertyTable& table) {
  TLockCollectionItem::Publish(table);
  table.AddObject("InputPin", *FInputPin);
  table.Add("Coefficient", this, &TALAudioMixerChannelItem::Coefficient,
            &TALAudioMixerChannelItem::SetCoefficient);
  table.Add("WaitForDataBefore", this, &TALAudioMixerChannelItem::WaitForDataBefore,
            &TALAudioMixerChannelItem::SetWaitForDataBefore);
  table.Add("Enabled", this, &TALAudioMixerChannelItem::Enabled,
            &TALAudioMixerChannelItem::SetEnabled);
  table.Add("PrefillInterval", this, &TALAudioMixerChannelItem::PrefillInterval,
            &TALAudioMixerChannelItem::SetPrefillInterval);
  table.Add("MaxSamples", this, &TALAudioMixerChannelItem::MaxSamples,
            &TALAudioMixerChannelItem::SetMaxSamples);
  table.Add("AllowUnderfeed", this, &TALAudioMixerChannelItem::AllowUnderfeed,
            &TALAudioMixerChannelItem::SetAllowUnderfeed);
}

double TALAudioMixerChannelItem::Coefficient() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FCoefficient;
}

void TALAudioMixerChannelItem::SetCoefficient(double value) {
  runtime::Setter(Lock(), FCoefficient, value);
}

TSLMixerChannelWaitType TALAudioMixerChannelItem::WaitForDataBefore() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FWaitForActiveBefore;
}

void TALAudioMixerChannelItem::SetWaitForDataBefore(TSLMixerChannelWaitType value) {
  // Setter reports a change only when the value differs; clearing a wait may end a hold that no
  // channel needs any more.
  if (runtime::Setter(Lock(), FWaitForActiveBefore, value)) FMixer.ReleaseUnneededHold();
}

void TALAudioMixerChannelItem::SetPrefillInterval(std::uint32_t value) {
  const runtime::LockSection section = Lock().WriteLock();
  // Without the write lock, or when the value is unchanged, nothing is set and no change is
  // notified.
  if (!section || FInputPin->PrefillInterval() == value) return;
  FInputPin->SetPrefillInterval(value);
  Lock().NotifyChange();
}

// ---- TALAudioMixer ----

TALAudioMixer::TALAudioMixer(runtime::TComponent* owner)
    : TALMultiInput(owner), FChannels(this, CreateChangeNotifyLock(), FLock) {}

TALAudioMixer::~TALAudioMixer() {
  // The channels go while the mixer's pin lists still stand.
  FChannels.Clear();
}

void TALAudioMixer::Publish(runtime::PropertyTable& table) {
  TALMultiInput::Publish(table);
  table.AddObject("InputPins", FInputPins);
  table.AddObject("Channels", FChannels);
  table.Add("PumpPriority", this, &TALAudioMixer::PumpPriority, &TALAudioMixer::SetPumpPriority);
}

TALAudioMixerChannelItem& TALAudioMixer::AddChannel() {
  return FChannels.Add();
}

std::uint32_t TALAudioMixer::PumpPriority() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FPumpPriority;
}

void TALAudioMixer::SetPumpPriority(std::uint32_t value) {
  runtime::Setter(*FLock, FPumpPriority, value);
}

TALOWQueuedAudioSinkPin& TALAudioMixer::CreateChannelPin() {
  // The pin is created outside the structure section, which guards only the list insertion.
  PinPtr<TALOWQueuedAudioSinkPin> pin = QueuedPinCreateFunction();
  TALOWQueuedAudioSinkPin& created = *pin;
  const runtime::LockSection section = StructureSection();
  FInputPins.Add(PinPtr<TOWBasicPin>(pin.release()));
  return created;
}

void TALAudioMixer::RemoveInputPin(TALOWQueuedAudioSinkPin& pin) {
  const runtime::LockSection section = StructureSection();
  TALMultiInput::RemoveInputPin(pin);
  // The pin's ownership moves to FRemovedPins; freeing it is left to FreeRemovedPins, because
  // freeing waits for deliveries.
  FRemovedPins.push_back(FInputPins.Extract(pin));
}

void TALAudioMixer::FreeRemovedPins() {
  std::vector<PinPtr<TOWBasicPin>> removed;
  {
    const runtime::LockSection section = StructureSection();
    // The pins are freed when `removed` goes out of scope, after the section has been given up.
    removed.swap(FRemovedPins);
  }
}

TALAudioMixerChannelItem* TALAudioMixer::ChannelAt(int index) const {
  return index < FChannels.Count() ? &FChannels[index] : nullptr;
}

void TALAudioMixer::Stop() {
  const runtime::LockSection section = FLock->StopLock();
  // The hold is set before the inputs stop, so a pass that runs meanwhile sends nothing.
  FDontSendOutput = true;
  for (int i = 0; i < InputPinCount(); ++i) InputPin(i).Stop();
  StopAll();
}

void TALAudioMixer::CreateTimer() {
  const double rate = FRunningAudioFormat.SampleRate();
  // A running rate of 0 has no buffer duration: no clock.
  if (!FIsPump || FClockGen || rate <= 0) return;
  // The interval is the buffer size times 9999999 over the rate, rounded: 441 samples at 44100
  // give 99999.99, so 100000.
  const std::int64_t interval = Round(GetBufferSize() * 9999999.0 / rate);
  FClockGen = Make<TSLClockGen>(*this, interval, [this] { ProcessInputs(); });
}

void TALAudioMixer::PumpRequest(TOWPumpRequestOperation& request) {
  const IPtr<TOWPumpRequestOperation> own =
      Make<TOWPumpRequestOperation>(PumpId(), TOWPumpType::ptMaster, PumpPriority(), 1.0);
  SendOutputOperation(own);
  // The request came back naming this mixer, so nobody downstream claimed it and the mixer paces
  // itself.
  if (own->Pump == PumpId()) {
    FIsPump = true;
    return;
  }
  FIsPump = false;
  FMasterPump = own->Pump;
  // The caller's request takes the downstream pump only when that pump wins: it has a higher type,
  // or the same type and a higher priority. On a tie the caller's pump stays.
  if (own->PumpType > request.PumpType ||
      (own->PumpType == request.PumpType && own->PumpPriority > request.PumpPriority)) {
    request.Pump = own->Pump;
    request.PumpType = own->PumpType;
    request.PumpPriority = own->PumpPriority;
  }
}

void TALAudioMixer::CalculateRate() {
  const runtime::LockSection section = FInputLock->WriteLock();
  if (!section) return;
  FCalculatedRate = FRunningAudioFormat.SampleRate();
  TALMultiInput::CalculateRate();
  // A new rate ends the hold; the clock starts only while the mixer runs.
  FDontSendOutput = false;
  if (FRunning) CreateTimer();
}

void TALAudioMixer::TriggerProcessing() {
  const runtime::LockSection section = FInputLock->WriteLock();
  // With its own clock, arriving buffers only fill the queues, and the ticks run the passes.
  if (section && !FClockGen) TALMultiInput::TriggerProcessing();
}

void TALAudioMixer::StopAll() {
  const runtime::LockSection section = FLock->StopLock();
  // Its ticks give up on the pending stop, so it can be joined here.
  FClockGen = nullptr;
  TALMultiInput::StopAll();
  FMix.Reset();
  FScratch.Reset();
}

bool TALAudioMixer::CanSendOutput() {
  const runtime::LockSection released = FOutputLock->UnlockAll();
  const runtime::LockSection section = FChannels.Lock().WriteLock();
  if (!section) return false;
  for (int i = 0; i < FChannels.Count(); ++i) {
    const TALAudioMixerChannelItem& channel = FChannels[i];
    // Only enabled channels block sending: a disabled channel with cwStart never waits.
    if (channel.Enabled() && channel.FWaitForActiveBefore == TSLMixerChannelWaitType::cwStart &&
        !channel.InputPin().DataAdded()) {
      return false;
    }
  }
  return true;
}

bool TALAudioMixer::HoldOutput() {
  const runtime::LockSection output = FOutputLock->WriteLock();
  const runtime::LockSection section = FChannels.Lock().WriteLock();
  // Without either lock, the previous hold is answered unchanged.
  if (!output || !section) return FDontSendOutput;
  const bool hold = AChannelWaitsForItsInput();
  FDontSendOutput = hold;
  return hold;
}

void TALAudioMixer::ReleaseUnneededHold() {
  const runtime::LockSection output = FOutputLock->WriteLock();
  const runtime::LockSection section = FChannels.Lock().WriteLock();
  // While the mixer runs the hold is one a stopping input made; stopped, the
  // next input start ends it.
  if (!output || !section || !FRunning || !FDontSendOutput) return;
  // This can only end a hold; it never starts one.
  if (!AChannelWaitsForItsInput()) FDontSendOutput = false;
}

bool TALAudioMixer::AChannelWaitsForItsInput() const {
  // The pins pair with the channels by position: both lists stay still under
  // the output lock and the channels' lock.
  for (int i = 0; i < FChannels.Count() && i < InputPinCount(); ++i) {
    if (FChannels[i].FWaitForActiveBefore == TSLMixerChannelWaitType::cwStart &&
        !InputPin(i).IsStreaming()) {
      return true;
    }
  }
  return false;
}

bool TALAudioMixer::CalculateSendOutput() {
  const runtime::LockSection section = FOutputLock->WriteLock();
  if (!section) return false;
  if (!CanSendOutput()) return false;
  const TALWaveFormatExtensible format = FRunningAudioFormat.GetWaveFormat();
  // Taken only once the pass is sure to send.
  const auto buffer = [&](TALReusedAudioBuffer& reused) -> TALAudioBuffer& {
    return reused.Get(format.nSamplesPerSec, format.wValidBitsPerSample, format.nChannels,
                      GetBufferSize(), TALSpeakers::FromBits(format.dwChannelMask));
  };

  bool first = true;
  bool empty = true;
  {
    const runtime::LockSection channels = FChannels.Lock().WriteLock();
    if (!channels) return false;
    // A held output loads no channel: like a pass without a loaded channel,
    // it sends silence only when every input is ignored.
    if (!FDontSendOutput) {
      for (int i = 0; i < InputPinCount(); ++i) {
        TALOWQueuedAudioSinkPin& pin = InputPin(i);
        // The pass loads each input by the reading it decided on.
        const TALInputReading& reading = pin.PassReading();
        // Delayed or unconnected inputs load nothing and take no part in this pass.
        if (TALInputStream::IsDelayed(reading.state) || !pin.IsConnected()) continue;
        const TALAudioMixerChannelItem* channel = ChannelAt(i);
        const bool enabled = pin.Enabled();
        // A pin beyond the channels mixes at 1.0.
        const double coefficient = channel != nullptr ? channel->FCoefficient : 1.0;
        // Samples are taken whether or not the channel is enabled; only those
        // that reach the mix are converted.
        TALAudioBuffer& target = buffer(first ? FMix : FScratch);
        // Conversion is asked for only when the samples reach the mix. A failed load zeroes the
        // target, so later scaling and adding work on silence.
        if (pin.StretchLoadBuffer(reading, target, enabled && coefficient != 0)) {
          // Only the first loaded input decides whether the pass counts as non-empty.
          if (first) empty = false;
        } else {
          target.Zero();
        }
        if (first) {
          // A disabled first input leaves FMix zeroed, so the later channels add onto silence.
          if (enabled) {
            target.Scale(coefficient);
          } else {
            target.Zero();
          }
          first = false;
        } else if (enabled) {
          target.Scale(coefficient);
          // Each further enabled channel is scaled in FScratch and summed into FMix.
          FMix.Buffer()->Add(target);
        }
      }
    }
  }
  // When no input was loaded, a silent buffer is sent only if every input is ignored; otherwise
  // the pass sends nothing.
  if (first) {
    for (int i = 0; i < InputPinCount(); ++i) {
      if (!TALInputStream::IsIgnored(InputPin(i).PassReading().state)) return false;
    }
    buffer(FMix).Zero();
  }
  // Held for the delivery, which gives up the output lock: a pass that runs
  // meanwhile sees it held and takes a new one.
  const IPtr<TALAudioBuffer> mix = FMix.Buffer();
  OutputPin().SubmitBuffer(mix);
  // The pass returns true only when the first loaded input had samples, so a pass that sent
  // silence returns false.
  return !empty;
}

}  // namespace vx
