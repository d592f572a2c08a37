// Scrolling a waterfall picture (4096 lines of 128 pixels) by one line with the
// byte move, in both directions.

#include <benchmark/benchmark.h>

#include <vector>

#include "vectormath/memory/ScopeKernels.h"

namespace {

// Times a one-row scroll of a picture onto itself in each direction, so source and destination
// overlap in all but one row; 128 × 4 bytes make a 512-byte row and a 2097152-byte picture.
constexpr int kRowBytes = 128 * 4;
constexpr int kPictureBytes = 4096 * kRowBytes;

void ScrollTowardStart(benchmark::State& state) {
  std::vector<std::uint8_t> picture(kPictureBytes, 1);
  for (auto _ : state) {
    // Rows 1..4095 move onto rows 0..4094.
    vx::vm::ippsMove_8u(picture.data() + kRowBytes, picture.data(), kPictureBytes - kRowBytes);
    benchmark::DoNotOptimize(picture.data());
  }
  // Each iteration counts 2097152 − 512 = 2096640 bytes moved.
  state.SetBytesProcessed(state.iterations() * (kPictureBytes - kRowBytes));
}
BENCHMARK(ScrollTowardStart);

void ScrollTowardEnd(benchmark::State& state) {
  std::vector<std::uint8_t> picture(kPictureBytes, 1);
  for (auto _ : state) {
    // Rows 0..4094 move onto rows 1..4095.
    vx::vm::ippsMove_8u(picture.data(), picture.data() + kRowBytes, kPictureBytes - kRowBytes);
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetBytesProcessed(state.iterations() * (kPictureBytes - kRowBytes));
}
BENCHMARK(ScrollTowardEnd);

}  // namespace

BENCHMARK_MAIN();
