// The audio buffer's sample kernels on one mixer tick (1024 stereo frames):
// mixing 16-bit samples, scaling by a constant, one channel's division, and the
// 32-bit scaled product, each at scale factor 0 and at a scale factor that
// needs rounding. "Plain" variants are the saturating loops a compiler
// vectorises by itself, on the same buffers: the closing table gives each
// kernel at scale factor 0 over its plain loop.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "FastestRuns.h"

#include "vectormath/integer/SaturatingKernels.h"
#include "vectormath/integer/ScaledDivision.h"
#include "vectormath/integer/ScaledIntegerKernels.h"

namespace {

// Times the audio buffer's saturating 16-bit and scaled 32-bit kernels on one mixer tick, each on
// buffers built from a fixed pattern so that every run sees the same samples. Each kernel takes
// its scale factor from the benchmark argument, and the plain loops do the same saturating
// arithmetic as hand-written loops. The main routine gathers the fastest repetitions in
// FastestRuns and then prints the kernel-over-plain ratios.
constexpr int kFrames = 1024;
constexpr int kChannels = 2;
constexpr int kSamples = kFrames * kChannels;

std::vector<std::int16_t> Samples() {
  std::vector<std::int16_t> samples(kSamples);
  for (int i = 0; i < kSamples; ++i)
    samples[i] = static_cast<std::int16_t>(i * 7919 % 65536 - 32768);
  return samples;
}

void MixShorts(benchmark::State& state) {
  const std::vector<std::int16_t> source = Samples();
  std::vector<std::int16_t> mix = Samples();
  const auto scaleFactor = static_cast<std::int32_t>(state.range(0));
  // Each row is one stereo frame of two 2-byte samples, so the {kChannels, kFrames} region covers
  // all kSamples samples.
  const int rowBytes = kChannels * 2;
  for (auto _ : state) {
    // The mix is updated in place, and the plain loop updates its own mix the same way.
    vx::vm::ippiAdd_16s_C1IRSfs(source.data(), rowBytes, mix.data(), rowBytes, {kChannels, kFrames},
                                scaleFactor);
    benchmark::DoNotOptimize(mix.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(MixShorts)->Arg(0)->Arg(1);

std::int16_t Saturate16(std::int32_t v) {
  // A sum outside the 16-bit range is clamped, for example 30000 + 10000 gives 32767.
  return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

void PlainMixShorts(benchmark::State& state) {
  const std::vector<std::int16_t> source = Samples();
  std::vector<std::int16_t> mix = Samples();
  const std::int16_t* a = source.data();
  std::int16_t* m = mix.data();
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) m[i] = Saturate16(m[i] + a[i]);
    benchmark::DoNotOptimize(mix.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(PlainMixShorts);

void ScaleShorts(benchmark::State& state) {
  std::vector<std::int16_t> samples = Samples();
  const auto scaleFactor = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    vx::vm::ippsMulC_16s_ISfs(3, samples.data(), kSamples, scaleFactor);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(ScaleShorts)->Arg(0)->Arg(2);

void PlainScaleShorts(benchmark::State& state) {
  std::vector<std::int16_t> samples = Samples();
  std::int16_t* x = samples.data();
  for (auto _ : state) {
    for (int i = 0; i < kSamples; ++i) x[i] = Saturate16(x[i] * 3);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(PlainScaleShorts);

void DivideOneChannel(benchmark::State& state) {
  std::vector<std::int16_t> samples = Samples();
  for (auto _ : state) {
    // The region is one sample wide with a 4-byte row step, so only channel 0 of each frame is
    // divided, and only kFrames items are counted.
    vx::vm::ippiDivC_16s_C1IRSfs(3, samples.data(), kChannels * 2, {1, kFrames}, 0);
    benchmark::DoNotOptimize(samples.data());
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(DivideOneChannel);

void MultiplyInts(benchmark::State& state) {
  std::vector<std::int32_t> a(kSamples), b(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    a[i] = i * 104729 - 50000000;
    b[i] = 1 + i % 97;
  }
  const auto scaleFactor = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    // The product is copied afresh from a on every iteration, so each multiply starts from the
    // same values; the copy falls inside the timing.
    std::vector<std::int32_t> product = a;
    vx::vm::ippsMul_32s_ISfs(b.data(), product.data(), kSamples, scaleFactor);
    benchmark::DoNotOptimize(product.data());
  }
  state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(MultiplyInts)->Arg(0)->Arg(-1)->Arg(7);

}  // namespace

int main(int argc, char** argv) {
  vx::bench::FastestRuns runs;
  return vx::bench::RunWithRatios(argc, argv, runs, [&] {
    std::printf("\nkernel / plain loop at scale factor 0, fastest repetitions\n");
    // The names carry the argument suffix for the kernel runs only, because the plain loops take
    // no argument.
    std::printf("ippiAdd_16s_C1IRSfs  %s\n", runs.Ratio("MixShorts/0", "PlainMixShorts").c_str());
    std::printf("ippsMulC_16s_ISfs    %s\n", runs.Ratio("ScaleShorts/0", "PlainScaleShorts").c_str());
  });
}
