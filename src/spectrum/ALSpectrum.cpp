#include "spectrum/ALSpectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/Setters.h"

namespace vx {

// ---- properties ----

void TALSpectrum::SetOrder(std::int32_t value) {
  runtime::Setter(*FLock, FOrder, std::clamp(value, kMinOrder, kMaxOrder));
}

void TALSpectrum::SetSamplingWindowStep(std::uint32_t value) {
  runtime::Setter(*FLock, FSamplingWindowStep, value);
}

void TALSpectrum::SetNormalization(TSLFourierNormalization value) {
  runtime::Setter(*FLock, FNormalize, value, [this] {
    // The frame size stays that of the running stream, whatever Order says now.
    if (FTransform) FTransform = InitFFTSpec(FTransform->Order());
  });
}

void TALSpectrum::SetModedB(TALdBMode value) {
  runtime::Setter(*FLock, FModedB, value);
}

void TALSpectrum::SetSynchronize(bool value) {
  runtime::Setter(*FLock, FSynchronize, value);
}

void TALSpectrum::SetOnFrequencyResult(TALFrequencyEvent handler) {
  FLock->ExecuteWrite([&] { FOnFrequencyResult = std::move(handler); });
}

void TALSpectrum::Publish(runtime::PropertyTable& table) {
  TALCommonSplitter::Publish(table);
  table.Add("Order", this, &TALSpectrum::Order, &TALSpectrum::SetOrder);
  table.Add("SamplingWindowStep", this, &TALSpectrum::SamplingWindowStep,
            &TALSpectrum::SetSamplingWindowStep);
  table.Add("Normalization", this, &TALSpectrum::Normalization, &TALSpectrum::SetNormalization);
  table.Add("ModedB", this, &TALSpectrum::ModedB, &TALSpectrum::SetModedB);
  table.Add("Synchronize", this, &TALSpectrum::Synchronize, &TALSpectrum::SetSynchronize);
  table.AddObject("FrequencyOutputPins", FFrequencyOutputPins);
}

// ---- pins ----

PinPtr<TOWDispatchSourcePin> TALSpectrum::CreateSourcePin() {
  return NewPin<TSLOWRealRangedSourcePin>(
      this, FLock, nullptr,
      [this](TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
             const IOWNotifyOperation& operation) {
        return OutputPinNotify(pin, type, state, operation);
      });
}

void TALSpectrum::UpdateCountChannels(int count, std::vector<PinPtr<TOWBasicPin>>& retired) {
  TALCommonSplitter::UpdateCountChannels(count, retired);
  const int pins = FOutputPins.Count();
  FFrequencies.resize(static_cast<std::size_t>(pins));
  while (FFrequencyOutputPins.Count() > pins) {
    retired.push_back(
        FFrequencyOutputPins.Extract(FFrequencyOutputPins.Pins(FFrequencyOutputPins.Count() - 1)));
  }
  while (FFrequencyOutputPins.Count() < pins) {
    PinPtr<TOWRealRangedSourcePin> pin = NewPin<TOWRealRangedSourcePin>(this);
    pin->AddFunctionSource(InputPin());
    FFrequencyOutputPins.Add(std::move(pin));
  }
}

TOWRealRangedSourcePin* TALSpectrum::FrequencyPin(std::uint32_t channel) const {
  if (channel >= static_cast<std::uint32_t>(FFrequencyOutputPins.Count())) return nullptr;
  return static_cast<TOWRealRangedSourcePin*>(
      &FFrequencyOutputPins.Pins(static_cast<int>(channel)));
}

void TALSpectrum::NotifyOutputPin(std::uint32_t channel, const IOWNotifyOperation& operation) {
  if (TOWDispatchSourcePin* pin = OutputPin(channel)) pin->Notify(operation);
}

bool TALSpectrum::IsChannelNeeded(std::uint32_t channel) {
  if (FOnFrequencyResult) return true;
  const TOWRealRangedSourcePin* pin = FrequencyPin(channel);
  return pin != nullptr && pin->IsConnected();
}

// ---- the stream ----

std::unique_ptr<TALFrameTransform> TALSpectrum::InitFFTSpec(std::int32_t order) const {
  auto transform = std::make_unique<TALFrameTransform>(order, FNormalize);
  if (!transform->Ready()) transform.reset();
  return transform;
}

void TALSpectrum::AudioStreamStart(const TALWaveFormatExtensible& format) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  FWaveFormat = format;
  const std::int32_t order = FOrder;  // the stream keeps it; later changes wait for a restart
  const double rate = FWaveFormat.nSamplesPerSec;
  const double maxValue = std::ldexp(1.0, FWaveFormat.wBitsPerSample) / (order - 1);
  for (std::uint32_t channel = 0; OutputPin(channel) != nullptr; ++channel) {
    NotifyOutputPin(channel, Make<TOWStartSpectrumOperation>(rate));
    NotifyOutputPin(channel, Make<TOWTypedSuppliedRangeOperation<double>>(0.0, maxValue));
  }
  // Made whole before either replaces the old, so that frames and transform
  // always agree on the frame size.
  std::unique_ptr<TALFrameTransform> transform = InitFFTSpec(order);
  std::vector<std::shared_ptr<TALChannelFrames>> channels(
      static_cast<std::size_t>(FOutputPins.Count()));
  for (auto& frames : channels) frames = std::make_shared<TALChannelFrames>(1u << order);
  FTransform = std::move(transform);
  FChannels = std::move(channels);
}

void TALSpectrum::AudioStreamStop() {
  TALCommonSplitter::AudioStreamStop();
  FLock->ExecuteWrite([this] { FTransform.reset(); });
}

void TALSpectrum::ProcessChannelBuffer(std::uint32_t channel, const IPtr<TSLRealBuffer>& buffer) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !FTransform || channel >= FChannels.size() || !FChannels[channel]) return;
  // Held here: a restart while a line is delivered replaces the channel's frames.
  const std::shared_ptr<TALChannelFrames> frames = FChannels[channel];
  const auto process = [&](const double* frame) { return ProcessFFT(channel, *frames, frame); };
  // Passed by reference: the handler is not copied to the heap for every buffer.
  frames->Push(buffer->Read(), buffer->GetSize(), FSamplingWindowStep, std::ref(process));
}

bool TALSpectrum::ProcessFFT(std::uint32_t channel, const TALChannelFrames& frames,
                             const double* frame) {
  if (!FTransform || channel >= FChannels.size() || FChannels[channel].get() != &frames) {
    return false;
  }
  IPtr<TSLRealBuffer> made = FTransform->Line(frame, FModedB);
  TSLRealBuffer* const line = made.Get();
  // Held as the data it is sent as: sending it makes no converted copy of the reference.
  const IPtr<ISLData> sent(std::move(made));
  if (auto* pin = static_cast<TSLOWSourcePin*>(OutputPin(channel))) pin->SubmitBuffer(sent);

  // The delivery gave the lock up: pins may have gone meanwhile.
  if (channel >= FFrequencies.size()) return true;
  const TOWRealRangedSourcePin* frequencyPin = FrequencyPin(channel);
  if (!FOnFrequencyResult && !(frequencyPin != nullptr && frequencyPin->IsConnected())) {
    FFrequencies[channel] = 0;
    return true;
  }
  const std::uint32_t bin = DominantBin(line->Read(), line->GetSize());
  FMaxFrequency = FWaveFormat.nSamplesPerSec / 2.0;
  const double maxFrequency = FMaxFrequency;
  const double frequency = BinToFrequency(bin, maxFrequency, line->GetSize());
  FFrequencies[channel] = frequency;
  if (FSynchronize) {
    runtime::ExecuteOnMainThread(static_cast<runtime::TComponent*>(this), false,
                                 [this] { RaiseFrequencyResults(); });
  } else if (FOnFrequencyResult) {
    FOnFrequencyResult(*this, static_cast<int>(channel), frequency, maxFrequency);
  }
  // Nothing to make for a pin without sinks: a value is not replayed to late ones.
  if (TOWRealRangedSourcePin* pin = FrequencyPin(channel); pin != nullptr && pin->IsConnected()) {
    pin->SubmitRanged(frequency, 0, maxFrequency);
  }
  return true;
}

void TALSpectrum::RaiseFrequencyResults() {
  // A snapshot under the lock; the handlers run without it. It runs once per
  // frame: the results are copied into place, not into a new vector, each
  // with its channel (a bare run of values would be copied as one block, by a
  // string move whose stores the reads below wait for).
  struct Result {
    int channel;
    double frequency;
  };
  std::array<Result, kMaxChannels> results;
  std::size_t count;
  double maxFrequency;
  std::optional<TALFrequencyEvent> handler;  // copied in place: an assignment costs a swap more
  {
    const runtime::LockSection section = FLock->ReadLock();
    if (!section || !FOnFrequencyResult) return;
    count = std::min(FFrequencies.size(), results.size());
    for (std::size_t channel = 0; channel < count; ++channel) {
      results[channel] = {static_cast<int>(channel), FFrequencies[channel]};
    }
    maxFrequency = FMaxFrequency;
    handler.emplace(FOnFrequencyResult);
  }
  for (std::size_t i = 0; i < count; ++i) {
    (*handler)(*this, results[i].channel, results[i].frequency, maxFrequency);
  }
}

}  // namespace vx
