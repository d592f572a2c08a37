#include "audio/ALRealToAudio.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/rtl/Conversions.h"
#include "platform/runtime/Setters.h"

namespace vx {

namespace {

// Round(x): where x fits, the processor's conversion, which rounds to the
// nearest integer with halves to even as Round does; beyond, Round itself
// (NaN and values past 2^62 saturate there).
inline std::int64_t RoundSample(double x) {
  if (std::fabs(x) < 0x1p62) return _mm_cvtsd_si64(_mm_set_sd(x));
  return Round(x);
}

// `count` frames of one channel from `target` on (one frame every `stride`
// bytes): Round(value × scale) + offset, its low `Bytes` bytes little-endian.
template <std::uint32_t Bytes>
void WriteSamples(const double* values, std::uint32_t count, std::uint8_t* target,
                  std::uint32_t stride, double scale, std::int64_t offset) {
  for (std::uint32_t k = 0; k < count; ++k, target += stride) {
    const auto sample = static_cast<std::uint64_t>(RoundSample(values[k] * scale) + offset);
    for (std::uint32_t b = 0; b < Bytes; ++b)
      target[b] = static_cast<std::uint8_t>(sample >> (8 * b));
  }
}

// Channel `channel` of `count` frames at `frames`, its samples `bytes` wide.
void WriteChannel(const double* values, std::uint32_t count, std::uint8_t* frames,
                  std::uint32_t stride, std::uint32_t bytes, std::uint32_t channel, double scale,
                  std::int64_t offset) {
  std::uint8_t* target = frames + std::size_t{channel} * bytes;
  switch (bytes) {
    case 1:
      return WriteSamples<1>(values, count, target, stride, scale, offset);
    case 2:
      return WriteSamples<2>(values, count, target, stride, scale, offset);
    case 3:
      return WriteSamples<3>(values, count, target, stride, scale, offset);
    default:
      return WriteSamples<4>(values, count, target, stride, scale, offset);
  }
}

}  // namespace

TALRealToAudio::TALRealToAudio(runtime::TComponent* owner)
    : runtime::TLockComponent(owner),
      FAudioFormat(
          this, [this] { DoFormatChange(); }, FLock),
      FOutputPin(NewPin<TALOWAudioSourcePin>(
          this, FLock, nullptr,
          [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                 const IOWNotifyOperation& operation) { return OutputPinNotify(operation); })) {
  DoFormatChange();
}

void TALRealToAudio::Publish(runtime::PropertyTable& table) {
  TLockComponent::Publish(table);
  table.AddObject("OutputPin", *FOutputPin);
  table.AddObject("InputPins", FInputPins);
  table.Add("Normalize", this, &TALRealToAudio::Normalize, &TALRealToAudio::SetNormalize);
  table.AddObject("AudioFormat", FAudioFormat);
}

void TALRealToAudio::BeforeDestruction() {
  StopOutput();
  TLockComponent::BeforeDestruction();
}

TSLOWQueuedRealSinkPin& TALRealToAudio::InputPin(int index) const {
  return static_cast<TSLOWQueuedRealSinkPin&>(FInputPins.Pins(index));
}

bool TALRealToAudio::Normalize() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FNormalize;
}

void TALRealToAudio::SetNormalize(bool value) {
  runtime::Setter(*FLock, FNormalize, value);
}

template <class Test>
bool TALRealToAudio::AllLinked(const Test& test) const {
  for (int i = 0; i < FInputPins.Count(); ++i) {
    TSLOWQueuedRealSinkPin& pin = InputPin(i);
    if (pin.IsConnected() && !test(pin.Queue())) return false;
  }
  return true;
}

void TALRealToAudio::DoFormatChange() {
  // Declared before the section: a delivery under way on a removed pin takes
  // the lock back before the pin can go.
  std::vector<PinPtr<TOWBasicPin>> retired;
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  const auto channels = static_cast<int>(FAudioFormat.Channels());
  while (FInputPins.Count() > channels) {
    retired.push_back(FInputPins.Extract(FInputPins.Pins(FInputPins.Count() - 1)));
  }
  while (FInputPins.Count() < channels) {
    FInputPins.Add(NewPin<TSLOWQueuedRealSinkPin>(
        this, FLock,
        [this](TOWBasicPin& pin, const TOWStreamType&, TOWNotifyState,
               const IOWNotifyOperation& operation) { return InputPinNotify(pin, operation); }));
  }
  UpdateRates();
}

void TALRealToAudio::UpdateRates() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  FCalculatedRate = 0;
  for (int i = 0; i < FInputPins.Count(); ++i) {
    TSLOWQueuedRealSinkPin& pin = InputPin(i);
    if (pin.IsConnected() && pin.Queue().IsRunning()) {
      FCalculatedRate = std::max(FCalculatedRate, pin.Queue().GetRate());
    }
  }
  if (!AllLinked([](TSLOWQueuedPinImpl& queue) { return queue.IsRunning(); })) return;
  // A running output keeps the rate it announced: an input that starts again
  // at another rate is taken at that rate, so the buffers hold what they say.
  const double outputRate = FRunning ? FAudioFormat.SampleRate() : FCalculatedRate;
  const auto bufferSize = static_cast<std::int32_t>(FAudioFormat.BufferSize());
  for (int i = 0; i < FInputPins.Count(); ++i) {
    TSLOWQueuedRealSinkPin& pin = InputPin(i);
    if (pin.IsConnected()) pin.Queue().CalculateSampleCount(bufferSize, outputRate);
  }
}

TOWNotifyResult TALRealToAudio::InputPinNotify(TOWBasicPin& basicPin,
                                               const IOWNotifyOperation& operation) {
  auto& pin = static_cast<TSLOWQueuedRealSinkPin&>(basicPin);
  if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
    if (!supplied->Value) return {};
    pin.Queue().AddBuffer(TSLRealBuffer::CreateUniversal(supplied->Value));
    pin.Queue().SetServed(true);
    TrySend();
    return {};
  }
  if (const auto* start = operation->As<TOWStartSampleRateOperation>()) {
    pin.Queue().StartRate(start->SampleRate);
    StartIfAllRunning();
  } else if (operation->IsType<TOWStopOperation>()) {
    pin.Queue().PrepareStop();
    FlushStopping();
  }
  return FOutputPin->Notify(operation);
}

void TALRealToAudio::StartIfAllRunning() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  UpdateRates();
  if (FRunning || !AllLinked([](TSLOWQueuedPinImpl& queue) { return queue.IsRunning(); })) return;
  FAudioFormat.SetSampleRate(static_cast<std::uint32_t>(Round(FCalculatedRate)));
  const TALWaveFormatExtensible format = FAudioFormat.GetWaveFormat();
  FOutputPin->Notify(Make<TOWStartWaveOperation>(&format, false));
  FRunning = true;
}

void TALRealToAudio::TrySend() {
  const runtime::LockSection section = FLock->WriteLock();
  const auto allReady = [this] {
    return AllLinked([](TSLOWQueuedPinImpl& queue) { return queue.IsReady(); });
  };
  if (!section || !allReady()) return;
  CalculateSendOutput(0);
  // Inputs that come in larger buffers than the output's make more than one
  // output buffer: they go too, or the queues would grow until they drop
  // samples. (Inputs that need nothing make no more.)
  const auto needNothing = [this] {
    return AllLinked([](TSLOWQueuedPinImpl& queue) { return queue.NeededSamples() == 0; });
  };
  // The delivery gave the lock up; a stop may have kept it since.
  while (section.StillHeld() && FRunning && !needNothing() && allReady()) CalculateSendOutput(0);
}

void TALRealToAudio::CalculateSendOutput(std::uint32_t size) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !FRunning) return;
  if (size == 0) size = FAudioFormat.BufferSize();
  const TALWaveFormatExtensible format = FAudioFormat.GetWaveFormat();
  const IPtr<TALAudioBuffer> output =
      TALAudioBuffer::CreateSizeEx(format.nSamplesPerSec, format.wValidBitsPerSample,
                                   format.nChannels, size, FAudioFormat.ChannelMask());
  const IPtr<TSLRealBuffer> values = TSLRealBuffer::CreateSize(size);
  const std::uint32_t bits = format.wBitsPerSample;
  const bool writable = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const double scale = FNormalize ? static_cast<double>(std::int64_t{1} << (bits - 1)) : 1.0;
  const std::int64_t offset = bits == 8 ? 127 : 0;
  const auto channels = std::min<std::uint32_t>(FInputPins.Count(), format.nChannels);
  for (std::uint32_t i = 0; i < channels; ++i) {
    TSLOWQueuedRealSinkPin& pin = InputPin(static_cast<int>(i));
    if (pin.IsConnected()) {
      pin.StretchLoadBuffer(*values);
    } else {
      values->Zero();
    }
    if (writable) {
      WriteChannel(values->Read(), size, output->Write(), format.nBlockAlign, bits / 8, i, scale,
                   offset);
    }
  }
  FOutputPin->SubmitBuffer(output);
}

void TALRealToAudio::FlushStopping() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !FRunning) return;
  std::vector<TSLOWQueuedPinImpl*> stopping;
  for (int i = 0; i < FInputPins.Count(); ++i) {
    TSLOWQueuedPinImpl& queue = InputPin(i).Queue();
    if (queue.IsRunning() && !queue.IsStopping()) return;
    if (queue.IsStopping()) stopping.push_back(&queue);
  }
  if (stopping.empty()) return;
  // The last buffer holds what is queued, at the output rate, and each input
  // gives what it has queued (the one that makes the fewest output samples
  // exactly that).
  const double rate = FAudioFormat.SampleRate();
  std::uint32_t size = stopping.front()->QueuedOutputSamples(rate);
  for (TSLOWQueuedPinImpl* queue : stopping)
    size = std::min(size, queue->QueuedOutputSamples(rate));
  // Nothing left queued: no last buffer, but the stream still ends, so that
  // the next start announces its format again.
  if (size > 0) {
    for (TSLOWQueuedPinImpl* queue : stopping) queue->NeedLastSamples(size, rate);
    CalculateSendOutput(size);
  }
  for (TSLOWQueuedPinImpl* queue : stopping) queue->Stop();
  StopOutput();
}

void TALRealToAudio::StopOutput() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  FOutputPin->Stop();
  FRunning = false;
}

TOWNotifyResult TALRealToAudio::OutputPinNotify(const IOWNotifyOperation& operation) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return {};
  for (int i = 0; i < FInputPins.Count(); ++i) InputPin(i).Queue().SetServed(false);
  for (int i = 0; i < FInputPins.Count(); ++i) {
    TSLOWQueuedRealSinkPin& pin = InputPin(i);
    if (!pin.Queue().IsServed()) pin.Notify(operation);
  }
  return {};
}

}  // namespace vx
