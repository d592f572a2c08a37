// The spectrum component at work as in the main window: stereo 16-bit buffers
// of 1024 frames at 44.1 kHz pushed through the splitter and the transform of
// both channels (the frequency event assigned, synchronized with a
// user-interface queue drained after every buffer, channel 0's lines taken by
// a sink). "x_realtime" is how many seconds of sound one second of one core
// analyses.
//
// "Floor" runs the same arithmetic on the same buffer without pins, locks or
// allocation: the deinterleave, the framing, the transform, the magnitudes and
// the dominant bin. The closing table gives spectrum / floor per Order.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FastestRuns.h"
#include "SpectrumRig.h"
#include "StartedUpMain.h"
#include "dataflow/ALAudioBuffer.h"
#include "spectrum/ALFrameTransform.h"
#include "vectormath/fft/RealFFT.h"
#include "vectormath/float/ElementwiseKernels.h"

namespace {

using namespace vx;
using bench::kFrames;

void SpectrumOfStereoBuffers(benchmark::State& state) {
  bench::SpectrumRig rig(static_cast<std::int32_t>(state.range(0)));
  bench::RunOnStereoNoise(state, rig);
}
BENCHMARK(SpectrumOfStereoBuffers)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMicrosecond);

// One channel's share of the floor: its frame being filled and the spectrum
// and line of the latest frame, all allocated once.
struct FloorChannel {
  explicit FloorChannel(std::size_t n) : frame(n), spectrum(n + 2), line(n / 2) {}
  std::vector<double> frame;
  std::uint32_t fill = 0;
  std::vector<double> spectrum;
  std::vector<double> line;
};

void SpectrumFloor(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const std::uint32_t n = 1u << order;
  vx::fft::FFTSpec* spec = nullptr;
  vx::vm::ippsFFTInitAlloc_R_64f(&spec, order, 1, 2);
  FloorChannel channels[2] = {FloorChannel(n), FloorChannel(n)};
  std::vector<double> samples(kFrames);
  const IPtr<TALAudioBuffer> buffer = bench::NoiseBuffer();
  const std::uint8_t* pcm = buffer->Read();
  std::uint32_t latest = 0;
  std::int64_t lines = 0;
  for (auto _ : state) {
    for (std::uint32_t c = 0; c < 2; ++c) {
      for (std::uint32_t i = 0; i < kFrames; ++i) {
        std::int16_t v;
        std::memcpy(&v, pcm + 4 * i + 2 * c, 2);
        samples[i] = v;
      }
      FloorChannel& ch = channels[c];
      for (std::uint32_t offset = 0; offset < kFrames;) {
        const std::uint32_t take = std::min(n - ch.fill, kFrames - offset);
        std::memcpy(ch.frame.data() + ch.fill, samples.data() + offset, take * sizeof(double));
        ch.fill += take;
        offset += take;
        if (ch.fill < n) break;
        ch.fill = 0;
        vx::vm::ippsFFTFwd_RToCCS_64f(ch.frame.data(), ch.spectrum.data(), spec, nullptr);
        vx::vm::ippsMagnitude_64fc(reinterpret_cast<const vx::Complex64f*>(ch.spectrum.data()),
                                   ch.line.data(), static_cast<std::int32_t>(n / 2));
        ch.line[0] = 0;
        const std::uint32_t best = DominantBin(ch.line.data(), n / 2);
        if (c == 0) {
          latest = best;
          ++lines;
        }
      }
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(latest);
  vx::vm::ippsFFTFree_R_64f(spec);
  state.counters["lines"] = benchmark::Counter(static_cast<double>(lines));
  state.counters["x_realtime"] = bench::RealTimeRate();
}
BENCHMARK(SpectrumFloor)->Arg(8)->Arg(10)->Arg(12)->Unit(benchmark::kMicrosecond);

void PrintRatios(const vx::bench::FastestRuns& runs) {
  std::printf("\norder  spectrum / floor, fastest repetitions\n");
  for (int order : {8, 10, 12}) {
    const std::string arg = '/' + std::to_string(order);
    std::printf("%5d  %s\n", order,
                runs.Ratio("SpectrumOfStereoBuffers" + arg, "SpectrumFloor" + arg).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  return vx::bench::StartedUp([&] {
    vx::bench::FastestRuns runs;
    vx::bench::RunWithRatios(argc, argv, runs, [&] { PrintRatios(runs); });
  });
}
