#pragma once
// The spectrum component set up as in the main window, for benchmarks: the
// frequency event assigned and synchronized with a user-interface queue that
// the benchmark drains, channel 0's lines taken by a sink that counts them.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/LockComponent.h"
#include "platform/runtime/MainThread.h"
#include "spectrum/ALSpectrum.h"

namespace vx::bench {

inline constexpr std::uint32_t kRate = 44100;
inline constexpr std::uint32_t kFrames = 1024;

// One mixer output's worth of stereo 16-bit noise as the noise generator makes it.
inline std::vector<std::int16_t> NoiseSamples(std::uint32_t count) {
  std::mt19937 random(31192);
  std::uniform_int_distribution<int> sample(-20000, 20000);
  std::vector<std::int16_t> samples(count);
  for (std::int16_t& s : samples) s = static_cast<std::int16_t>(sample(random));
  return samples;
}

inline IPtr<TALAudioBuffer> NoiseBuffer() {
  std::vector<std::int16_t> samples = NoiseSamples(2 * kFrames);
  return TALAudioBuffer::CreateData(samples.data(), kRate, 16, 2, kFrames);
}

class SpectrumRig {
 public:
  explicit SpectrumRig(std::int32_t order) {
    spectrum->SetOrder(order);
    spectrum->SetOnFrequencyResult([this](TALSpectrum&, int channel, double frequency, double) {
      if (channel == 0) latest = frequency;
    });
    static_cast<TOWDispatchSourcePin&>(spectrum->OutputPins().Pins(0)).Connect(*sink);
  }

  TALSpectrum& Spectrum() { return *spectrum; }
  // The owner of the benchmark's own pins.
  runtime::TLockComponent& Host() { return *host; }
  // Runs what the frames queued for the user-interface thread.
  void Drain() { executor.Drain(); }

  runtime::ManualMainThreadExecutor executor;
  double latest = 0;
  std::int64_t lines = 0;

 private:
  runtime::ComponentPtr<runtime::TLockComponent> host{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  runtime::ComponentPtr<TALSpectrum> spectrum{runtime::NewComponent<TALSpectrum>(nullptr)};
  PinPtr<TSLOWRealSinkPin> sink{NewPin<TSLOWRealSinkPin>(
      host.get(), host->LockPtr(),
      [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation& op) {
        if (op->IsType<TOWSuppliedBufferOperation>()) ++lines;
        return TOWNotifyResult();
      })};
};

// Seconds of sound per second of time, for buffers of kFrames frames.
inline benchmark::Counter RealTimeRate() {
  return benchmark::Counter(static_cast<double>(kFrames) / kRate,
                            benchmark::Counter::kIsIterationInvariantRate);
}

// Announces a stereo 16-bit stream at kRate through `pin`.
inline void StartWave(TOWDispatchSourcePin& pin) {
  const TALWaveFormatExtensible format = MakeWaveFormat(kRate, 16, 2, 3);
  pin.Notify(Make<TOWStartWaveOperation>(&format, false));
}

// Feeds `rig` one buffer of stereo noise per iteration through a source pin of
// its own, as the mixer's output does, and drains the queued events each time.
inline void RunOnStereoNoise(benchmark::State& state, SpectrumRig& rig) {
  auto source = NewPin<TALOWAudioSourcePin>(&rig.Host(), rig.Host().LockPtr(), nullptr, nullptr);
  source->Connect(rig.Spectrum().InputPin());
  StartWave(*source);
  const IPtr<TALAudioBuffer> buffer = NoiseBuffer();
  for (auto _ : state) {
    source->SubmitBuffer(buffer);
    rig.Drain();
  }
  benchmark::DoNotOptimize(rig.latest);
  state.counters["lines"] = benchmark::Counter(static_cast<double>(rig.lines));
  state.counters["x_realtime"] = RealTimeRate();
  source->Stop();
}

}  // namespace vx::bench
