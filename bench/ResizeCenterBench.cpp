// The waterfall's paint: the centred nearest-neighbour resize of its 32-bit
// picture into the window's back buffer, the whole picture scaled to the
// window with the picture's centre in the window's middle. The main window's
// picture holds 4096 lines of 128 bins; both orientations are timed, and a
// picture the window's own size as the floor.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "imageresize/ResizeEntries.h"

namespace {

void ResizeCenterNearest(benchmark::State& state) {
  const vx::RegionSize source{static_cast<std::int32_t>(state.range(0)),
                              static_cast<std::int32_t>(state.range(1))};
  const vx::RegionSize window{static_cast<std::int32_t>(state.range(2)),
                              static_cast<std::int32_t>(state.range(3))};
  std::vector<std::uint8_t> picture(std::size_t{4} * source.width * source.height);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> backBuffer(std::size_t{4} * window.width * window.height);
  const double xFactor = static_cast<double>(window.width) / source.width;
  const double yFactor = static_cast<double>(window.height) / source.height;
  for (auto _ : state) {
    const vx::VectorStatus status = vx::vm::ippiResizeCenter_8u_C4R(
        picture.data(), source, 4 * source.width, {0, 0, source.width, source.height},
        backBuffer.data(), 4 * window.width, window, xFactor, yFactor, source.width * 0.5,
        source.height * 0.5, vx::vm::kResizeNearest);
    benchmark::DoNotOptimize(status);
    benchmark::ClobberMemory();
  }
  state.counters["pixels_per_s"] = benchmark::Counter(
      static_cast<double>(window.width) * window.height * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(ResizeCenterNearest)
    ->Args({128, 4096, 800, 600})  // a column per bin, a row per line
    ->Args({4096, 128, 800, 600})  // a column per line, a row per bin
    ->Args({800, 600, 800, 600})   // one to one
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
