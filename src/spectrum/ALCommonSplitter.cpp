/*
 * Splits interleaved audio buffers into one real buffer per channel. InputPinNotify dispatches the
 * input pin's operations: a start stores the format that SplitChannel later reads every buffer
 * with, and stream operations go to all output pins under the write lock. ProcessAudioBuffer
 * splits only channels that are needed or whose output pin is linked, and hands each result to
 * ProcessChannelBuffer, which subclasses override. Output-pin operations other than stream queries
 * go upstream through the input pin. Each channel's sample buffer is kept and reused through
 * ReusedOrNew.
 */
#include "spectrum/ALCommonSplitter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "dataflow/ALSampleKernels.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/MainThread.h"
#include "spectrum/ALReusedBuffer.h"

namespace vx {

namespace {

// The stored format can be read: a sample width the splitter knows, and
// frames long enough to hold every channel's sample.
bool IsSplittable(const TALWaveFormatExtensible& format) {
  const std::uint32_t bits = format.wBitsPerSample;
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  // The zero check guards the division by nBlockAlign in SplitChannel; with 16-bit stereo,
  // nBlockAlign must be at least 2 × 2 = 4.
  return format.nBlockAlign != 0 &&
         format.nBlockAlign >= std::uint32_t{format.nChannels} * (bits / 8);
}

template <class T>
T Load(const std::uint8_t* address) {
  T value;
  // memcpy reads the value from any address, with no alignment requirement on the byte stream.
  std::memcpy(&value, address, sizeof value);
  return value;
}

// `frames` samples `stride` bytes apart from `source` into `target`, each read
// by `read` and divided by `divisor` when one is given (not 0). The stride is
// a number, or a constant the compiler can vectorise the loop for.
template <class Stride, class ReadSample>
void Deinterleave(const std::uint8_t* source, Stride stride, std::uint32_t frames, double* target,
                  double divisor, ReadSample read) {
  // The byte offset is computed in std::size_t, so it does not wrap at 32 bits for long buffers.
  for (std::uint32_t i = 0; i < frames; ++i)
    target[i] = read(source + std::size_t{i} * std::uint32_t{stride});
  // A divisor of 0 means no scaling: the raw sample values stay.
  if (divisor == 0) return;
  for (std::uint32_t i = 0; i < frames; ++i) target[i] /= divisor;
}

// 16-bit samples: the stereo and mono layouts with a constant stride.
void DeinterleaveShorts(const std::uint8_t* source, std::uint32_t stride, std::uint32_t frames,
                        double* target, double divisor) {
  const auto read = [](const std::uint8_t* p) {
    return static_cast<double>(Load<std::int16_t>(p));
  };
  // Stride 4 is 16-bit stereo and 2 is 16-bit mono; every other layout uses the stride known only
  // at run time.
  if (stride == 4)
    Deinterleave(source, std::integral_constant<std::uint32_t, 4>(), frames, target, divisor, read);
  else if (stride == 2)
    Deinterleave(source, std::integral_constant<std::uint32_t, 2>(), frames, target, divisor, read);
  else
    Deinterleave(source, stride, frames, target, divisor, read);
}

}  // namespace

// ---- TALBasicCommonSplitter ----

TALBasicCommonSplitter::TALBasicCommonSplitter(runtime::TComponent* owner)
    : runtime::TLockComponent(owner),
      FInputPin(NewPin<TALOWAudioSinkPin>(
          this, FLock,
          [this](TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                 const IOWNotifyOperation& operation) {
            return InputPinNotify(pin, type, state, operation);
          })) {}

void TALBasicCommonSplitter::BeforeDestruction() {
  TLockComponent::BeforeDestruction();
  // Deliveries under way on the input end first; none starts afterwards.
  FInputPin->Disconnect();
}

void TALBasicCommonSplitter::Publish(runtime::PropertyTable& table) {
  TLockComponent::Publish(table);
  table.AddObject("InputPin", *FInputPin);
  table.AddObject("OutputPins", FOutputPins);
}

TOWDispatchSourcePin* TALBasicCommonSplitter::OutputPin(std::uint32_t channel) const {
  // An index at or past the pin count gives null, which ends the loop in NotifyOutputPins and
  // ProcessAudioBuffer.
  if (channel >= static_cast<std::uint32_t>(FOutputPins.Count())) return nullptr;
  return static_cast<TOWDispatchSourcePin*>(&FOutputPins.Pins(static_cast<int>(channel)));
}

TOWNotifyResult TALBasicCommonSplitter::InputPinNotify(TOWBasicPin&, const TOWStreamType&,
                                                       TOWNotifyState,
                                                       const IOWNotifyOperation& operation) {
  // Buffers first: they are nearly all that arrives.
  if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
    // Only read, while the operation holds it: no wrapper is made for it.
    if (supplied->Value) ProcessAudioBuffer(TALAudioBuffer::AudioBufferOf(supplied->Value));
  } else if (const auto* start = operation->As<TOWStartWaveOperation>()) {
    AudioStreamStart(start->WaveFormat);
  } else if (operation->IsType<TOWStopOperation>()) {
    AudioStreamStop();
  } else if (operation->IsType<TOWSLResumeOperation>()) {
    AudioStreamResume();
  }
  // Any other operation, pause included, gets an empty result and is not passed on.
  return {};
}

TOWNotifyResult TALBasicCommonSplitter::OutputPinNotify(TOWBasicPin& pin, const TOWStreamType& type,
                                                        TOWNotifyState state,
                                                        const IOWNotifyOperation& operation) {
  if (operation->IsType<TOWQueryStreamOperation>()) {
    // With a mono format, pin 1 and later pins ignore the stream; before the first start nChannels
    // is 0, so every pin does.
    if (FOutputPins.IndexOf(pin) >= FWaveFormat.nChannels) {
      static_cast<TOWDispatchSourcePin&>(pin).Notify(Make<TOWIgnoreStreamOperation>());
    }
    return {};
  }
  // When the input is linked, other operations are passed upstream. Otherwise they are handled as
  // if they had arrived on the input pin.
  if (FInputPin->IsConnected()) return FInputPin->Notify(operation);
  return InputPinNotify(*FInputPin, type, state, operation);
}

void TALBasicCommonSplitter::AudioStreamStart(const TALWaveFormatExtensible& format) {
  FLock->ExecuteWrite([&] {
    FWaveFormat = format;
    NotifyOutputPins(Make<TOWStartSampleRateOperation>(FWaveFormat.nSamplesPerSec));
  });
}

void TALBasicCommonSplitter::AudioStreamStop() {
  FLock->ExecuteWrite([&] { NotifyOutputPins(Make<TOWStopOperation>()); });
}

void TALBasicCommonSplitter::AudioStreamResume() {
  FLock->ExecuteWrite([&] { NotifyOutputPins(Make<TOWSLResumeOperation>()); });
}

void TALBasicCommonSplitter::NotifyOutputPins(const IOWNotifyOperation& operation) {
  // The pin count is checked again on each step, because a delivery gives the lock up and pins may
  // be removed meanwhile.
  for (std::uint32_t i = 0; TOWDispatchSourcePin* pin = OutputPin(i); ++i) pin->Notify(operation);
}

bool TALBasicCommonSplitter::IsChannelNeeded(std::uint32_t) {
  // The base splits only linked channels; TALSpectrum also asks for channels feeding its frequency
  // results.
  return false;
}

void TALBasicCommonSplitter::ProcessChannelBuffer(std::uint32_t, const IPtr<TSLRealBuffer>&) {}

void TALBasicCommonSplitter::ProcessAudioBuffer(TALAudioBuffer& buffer) {
  // Results raised on the user-interface thread read under this lock.
  const runtime::MainThreadWakeUpDeferral deferral;
  const runtime::LockSection section = FLock->WriteLock();
  // Without a section, or with a format IsSplittable rejects (all zero before the first start),
  // the buffer is dropped.
  if (!section || !IsSplittable(FWaveFormat)) return;
  for (std::uint32_t channel = 0; channel < FWaveFormat.nChannels; ++channel) {
    const TOWDispatchSourcePin* pin = OutputPin(channel);  // pins may go while one delivers
    // Pins removed during an earlier channel's delivery end the loop for the rest.
    if (pin == nullptr) return;
    if (IsChannelNeeded(channel) || pin->IsConnected()) {
      ProcessChannelBuffer(channel, SplitChannel(channel, buffer));
    }
  }
}

IPtr<TSLRealBuffer> TALBasicCommonSplitter::SplitChannel(std::uint32_t channel,
                                                         TALAudioBuffer& buffer) {
  const std::uint32_t stride = FWaveFormat.nBlockAlign;
  const std::uint32_t bytes = FWaveFormat.wBitsPerSample / 8u;
  // Trailing bytes short of a whole frame are ignored: 1023 bytes at stride 4 give 255 frames.
  const std::uint32_t frames = buffer.GetByteSize() / stride;
  // The vector only grows, one slot per channel index seen.
  if (FChannelSamples.size() <= channel) FChannelSamples.resize(channel + 1);
  IPtr<TSLRealBuffer> samples = ReusedOrNew(FChannelSamples[channel], frames);
  // Channel c's sample starts c × bytes into each frame; with 24-bit stereo (stride 6), channel 1
  // starts at byte 3.
  const std::uint8_t* source = buffer.Read() + bytes * channel;
  double* target = samples->Write();
  const bool normalizing = IsNormalizing();
  switch (bytes) {
    case 1:
      Deinterleave(source, stride, frames, target, normalizing ? 128.0 : 0.0,
                   [](const std::uint8_t* p) { return *p - 127.0; });
      break;
    case 2:
      DeinterleaveShorts(source, stride, frames, target, normalizing ? 32768.0 : 0.0);
      break;
    case 3:
      Deinterleave(source, stride, frames, target, normalizing ? 8388608.0 : 0.0,
                   [](const std::uint8_t* p) { return static_cast<double>(ReadInt24(p)); });
      break;
    // IsSplittable admits only 8, 16, 24 and 32 bits, so this case is 32-bit signed.
    default:
      Deinterleave(
          source, stride, frames, target, normalizing ? 2147483648.0 : 0.0,
          [](const std::uint8_t* p) { return static_cast<double>(Load<std::int32_t>(p)); });
      break;
  }
  return samples;
}

// ---- TALCommonSplitter ----

void TALCommonSplitter::AfterConstruction() {
  // Two output pins by default; they are made before the base class's AfterConstruction runs.
  SetCountChannels(2);
  TALBasicCommonSplitter::AfterConstruction();
}

void TALCommonSplitter::Publish(runtime::PropertyTable& table) {
  TALBasicCommonSplitter::Publish(table);
  table.Add("CountChannels", this, &TALCommonSplitter::CountChannels,
            &TALCommonSplitter::SetCountChannels);
}

int TALCommonSplitter::CountChannels() const {
  // Read under the lock, since pin-count changes happen under the write lock.
  const runtime::LockSection section = FLock->ReadLock();
  return FOutputPins.Count();
}

void TALCommonSplitter::SetCountChannels(int count) {
  // Declared before the section, so the pins are freed after it has ended.
  std::vector<PinPtr<TOWBasicPin>> retired;
  const runtime::LockSection section = FLock->WriteLock();
  // Without a section the count stays as it was.
  if (section) UpdateCountChannels(count, retired);
}

void TALCommonSplitter::UpdateCountChannels(int count, std::vector<PinPtr<TOWBasicPin>>& retired) {
  // Out-of-range requests are clamped: 0 gives one pin, 40 gives kMaxChannels (32).
  count = std::clamp(count, 1, kMaxChannels);
  while (FOutputPins.Count() > count) {
    // Pins are removed from the end, so the remaining pins keep their channel indices.
    retired.push_back(FOutputPins.Extract(FOutputPins.Pins(FOutputPins.Count() - 1)));
  }
  while (FOutputPins.Count() < count) {
    PinPtr<TOWDispatchSourcePin> pin = CreateSourcePin();
    pin->AddFunctionSource(InputPin());  // each channel's stream is made from the input
    FOutputPins.Add(std::move(pin));
  }
}

}  // namespace vx
