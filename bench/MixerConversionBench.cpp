// One mixer pass of an input at another rate than the output's (44.1 kHz,
// 1024 stereo 16-bit frames a pass), the pass taking the engine's count of
// input frames, Round(1024 × rate ÷ 44100):
// - Nearest: the nearest-index stretch of those frames into the pass, channel
//   by channel, as the mixer aligned rates before it converted them;
// - Converted: the band-limited converter the mixer's input keeps now, in its
//   steady state (one converter over all iterations, as over a stream);
// - MixerPass: the whole mixer with one channel fed at that rate, one pass per
//   iteration (the converter with the queue, the mix and the output around it).
// Nearest and Converted work on the same buffers. The repetitions run
// interleaved by default, so the variants see the same machine state; the
// closing table gives the fastest repetition of each, Converted / Nearest, and
// the share of one core each takes at real time (a pass every 1024/44100 s).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FastestRuns.h"
#include "MainWindowMixer.h"
#include "MixCounter.h"
#include "SpectrumRig.h"
#include "StartedUpMain.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALRateConverter.h"
#include "audio/NearestStretch.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/OWStartWaveOperation.h"
#include "platform/rtl/Conversions.h"

namespace {

using namespace vx;
using bench::kFrames;
using bench::kRate;

constexpr std::int64_t kRates[] = {8000, 48000, 96000, 192000, 10240000};

std::uint32_t Needed(std::int64_t rate) {
  return static_cast<std::uint32_t>(Round(static_cast<double>(kFrames) * rate / kRate));
}

// One pass's input at `rate` (stereo 16-bit noise) and the pass's output
// buffer, shared by the variants of that rate.
struct PassBuffers {
  IPtr<TALAudioBuffer> input;
  IPtr<TALAudioBuffer> target;
};

PassBuffers& BuffersFor(std::int64_t rate) {
  static std::map<std::int64_t, PassBuffers> buffers;
  PassBuffers& pass = buffers[rate];
  if (!pass.input) {
    const std::uint32_t needed = Needed(rate);
    std::mt19937 random(31192);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    std::vector<std::int16_t> samples(std::size_t{2} * needed);
    for (std::int16_t& s : samples) s = static_cast<std::int16_t>(sample(random));
    pass.input =
        TALAudioBuffer::CreateData(samples.data(), static_cast<std::uint32_t>(rate), 16, 2, needed);
    pass.target = TALAudioBuffer::CreateSize(kRate, 16, 2, kFrames);
  }
  return pass;
}

// The share of one core a pass every kFrames / kRate seconds takes.
benchmark::Counter CoreShare() {
  return benchmark::Counter(
      static_cast<double>(kFrames) / kRate,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Nearest(benchmark::State& state) {
  PassBuffers& pass = BuffersFor(state.range(0));
  TALAudioBuffer& input = *pass.input;
  TALAudioBuffer& target = *pass.target;
  const std::uint32_t needed = input.GetSize();
  const double step = static_cast<double>(needed) / kFrames;
  for (auto _ : state) {
    const std::uint8_t* const source = input.Read();
    std::uint8_t* const frames = target.Write();
    for (std::uint32_t c = 0; c < 2; ++c) {
      StretchNearest(source + c * 2, needed, input.GetDataStep(), frames + c * 2, kFrames,
                     target.GetDataStep(), 2, step);
    }
    benchmark::ClobberMemory();
  }
  state.counters["core_share"] = CoreShare();
}

void Converted(benchmark::State& state) {
  PassBuffers& pass = BuffersFor(state.range(0));
  TALRateConverter converter;
  const std::uint32_t needed = pass.input->GetSize();
  // Past the first passes, which fill the resampler's delay with silence.
  for (int i = 0; i < 64; ++i) converter.Convert(*pass.input, needed, *pass.target);
  for (auto _ : state) {
    converter.Convert(*pass.input, needed, *pass.target);
    benchmark::ClobberMemory();
  }
  state.counters["core_share"] = CoreShare();
}

void MixerPass(benchmark::State& state) {
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  const runtime::ComponentPtr<TALAudioMixer> mixer = bench::MainWindowMixer();
  const bench::MixCounter counter(*mixer);
  runtime::TLockComponent& host = counter.Host();
  auto input = NewPin<TALOWAudioSourcePin>(&host, host.LockPtr(), nullptr, nullptr);
  input->Connect(mixer->AddChannel().InputPin());
  const TALWaveFormatExtensible wave = MakeWaveFormat(rate, 16, 2, 3);
  input->Notify(Make<TOWStartWaveOperation>(&wave, false));
  const IPtr<TALAudioBuffer> buffer = BuffersFor(rate).input;
  for (int i = 0; i < 64; ++i) input->SubmitBuffer(buffer);
  const std::int64_t warmed = counter.Mixes();
  for (auto _ : state) input->SubmitBuffer(buffer);
  state.counters["passes_per_iteration"] =
      static_cast<double>(counter.Mixes() - warmed) / static_cast<double>(state.iterations());
  state.counters["core_share"] = CoreShare();
  input->Stop();
  mixer->Stop();
}

void Register() {
  for (const std::int64_t rate : kRates) {
    benchmark::RegisterBenchmark("Nearest", Nearest)->Arg(rate)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Converted", Converted)->Arg(rate)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MixerPass", MixerPass)->Arg(rate)->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Interleaved repetitions unless the command line says otherwise (later
  // flags win).
  std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                          const_cast<char*>("--benchmark_repetitions=5")};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  return vx::bench::StartedUp([&] {
    Register();
    vx::bench::FastestRuns runs;
    vx::bench::RunWithRatios(count, args.data(), runs, [&] {
      const double pass = 1e6 * kFrames / kRate;  // µs between passes at real time
      std::printf("\nfastest repetitions; share of one core at a pass every %.1f us\n", pass);
      std::printf("%10s %12s %12s %12s %10s %10s %10s %10s\n", "rate", "nearest_us", "converted_us",
                  "mixer_us", "conv/near", "near_core", "conv_core", "mixer_core");
      for (const std::int64_t rate : kRates) {
        const std::string arg = "/" + std::to_string(rate);
        const double nearest = runs.Fastest("Nearest" + arg);
        const double converted = runs.Fastest("Converted" + arg);
        const double mixer = runs.Fastest("MixerPass" + arg);
        std::printf("%10lld %12.2f %12.2f %12.2f %10s %9.3f%% %9.2f%% %9.2f%%\n",
                    static_cast<long long>(rate), nearest, converted, mixer,
                    runs.Ratio("Converted" + arg, "Nearest" + arg).c_str(), 100 * nearest / pass,
                    100 * converted / pass, 100 * mixer / pass);
      }
    });
  });
}
