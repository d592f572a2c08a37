// The audio chain of the main window per mixer output buffer (1024 stereo
// 16-bit frames at 44.1 kHz):
// - Chain: noise as real buffers -> real-to-audio converter (both inputs) ->
//   mixer (one channel) -> spectrum component, Order 8;
// - SpectrumAlone: the spectrum component fed the same audio directly;
// - MixerTick: the mixer alone, two stereo inputs (coefficients 1 and 0, as a
//   chosen source leaves them) into a sink that takes the mix.
// The noise runs at the output rate so that each iteration is one output
// buffer. The closing line gives chain / spectrum alone.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "FastestRuns.h"
#include "MixCounter.h"
#include "SpectrumRig.h"
#include "StartedUpMain.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALRealToAudio.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/SLOWSourcePins.h"

namespace {

using namespace vx;
using bench::kFrames;
using bench::kRate;

constexpr std::int32_t kOrder = 8;

void SetOutputFormat(TALAudioFormat& format) {
  format.SetSampleRate(kRate);
  format.SetChannels(2);
  format.SetBits(16);
  format.SetBufferSize(kFrames);
}

// The mixer's output forced to the format above, as the main window has it.
void SetOutputFormat(TALOptionalAudioFormat& format) {
  SetOutputFormat(static_cast<TALAudioFormat&>(format));
  format.SetEnabled(true);
}

void Chain(benchmark::State& state) {
  bench::SpectrumRig rig(kOrder);
  const runtime::ComponentPtr<TALRealToAudio> converter(
      runtime::NewComponent<TALRealToAudio>(nullptr));
  SetOutputFormat(converter->AudioFormat());
  const runtime::ComponentPtr<TALAudioMixer> mixer(runtime::NewComponent<TALAudioMixer>(nullptr));
  SetOutputFormat(mixer->AudioFormat());
  TALAudioMixerChannelItem& channel = mixer->AddChannel();
  converter->OutputPin().Connect(channel.InputPin());
  mixer->OutputPin().Connect(rig.Spectrum().InputPin());

  auto noise = NewPin<TSLOWRealSourcePin>(&rig.Host(), rig.Host().LockPtr(), nullptr, nullptr);
  noise->Connect(converter->InputPin(0));
  noise->Connect(converter->InputPin(1));
  noise->Notify(Make<TOWStartSampleRateOperation>(kRate));
  const std::vector<std::int16_t> samples = bench::NoiseSamples(kFrames);
  const std::vector<double> values(samples.begin(), samples.end());
  const IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateData(values.data(), kFrames);
  for (auto _ : state) {
    noise->SubmitBuffer(buffer);
    rig.Drain();
  }
  benchmark::DoNotOptimize(rig.latest);
  state.counters["lines"] = benchmark::Counter(static_cast<double>(rig.lines));
  state.counters["x_realtime"] = bench::RealTimeRate();
  noise->Stop();
  mixer->Stop();
}
BENCHMARK(Chain)->Unit(benchmark::kMicrosecond);

void SpectrumAlone(benchmark::State& state) {
  bench::SpectrumRig rig(kOrder);
  bench::RunOnStereoNoise(state, rig);
}
BENCHMARK(SpectrumAlone)->Unit(benchmark::kMicrosecond);

void MixerTick(benchmark::State& state) {
  const runtime::ComponentPtr<TALAudioMixer> mixer(runtime::NewComponent<TALAudioMixer>(nullptr));
  SetOutputFormat(mixer->AudioFormat());
  const bench::MixCounter counter(*mixer);
  runtime::TLockComponent& host = counter.Host();
  std::vector<PinPtr<TALOWAudioSourcePin>> inputs;
  for (double coefficient : {1.0, 0.0}) {
    inputs.push_back(NewPin<TALOWAudioSourcePin>(&host, host.LockPtr(), nullptr, nullptr));
    bench::StartWave(*inputs.back());
    TALAudioMixerChannelItem& channel = mixer->AddChannel();
    channel.SetCoefficient(coefficient);
    inputs.back()->Connect(channel.InputPin());
  }
  const IPtr<TALAudioBuffer> buffer = bench::NoiseBuffer();
  for (auto _ : state) {
    for (const auto& input : inputs) input->SubmitBuffer(buffer);
  }
  state.counters["mixes"] = benchmark::Counter(static_cast<double>(counter.Mixes()));
  state.counters["x_realtime"] = bench::RealTimeRate();
  for (const auto& input : inputs) input->Stop();
  mixer->Stop();
}
BENCHMARK(MixerTick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vx::bench::StartedUp([&] {
    vx::bench::FastestRuns runs;
    vx::bench::RunWithRatios(argc, argv, runs, [&] {
      std::printf("\nchain / spectrum alone per output buffer: %s\n",
                  runs.Ratio("Chain", "SpectrumAlone").c_str());
    });
  });
}
