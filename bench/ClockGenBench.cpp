// The real 1 ms timer's accuracy as the clock generators see it: the time that
// 100 ticks of a generator take on the master clock, and the achieved tick rate
// against the nominal one. With the mixer's interval of 232200 (1024 samples at
// 44100 Hz) 100 ticks should take 2322 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "dataflow/SLClockGen.h"

namespace {

constexpr int kTicks = 100;

void HundredTicks(benchmark::State& state) {
  const std::int64_t interval = state.range(0);
  double seconds = 0;
  for (auto _ : state) {
    std::mutex mutex;
    std::condition_variable done;
    int ticks = 0;
    std::chrono::steady_clock::time_point end;
    const auto start = std::chrono::steady_clock::now();
    {
      const vx::IPtr<vx::TSLClockGen> clock = vx::Make<vx::TSLClockGen>("bench", interval, [&] {
        std::lock_guard guard(mutex);
        if (++ticks != kTicks) return;
        end = std::chrono::steady_clock::now();
        done.notify_all();
      });
      std::unique_lock guard(mutex);
      done.wait(guard, [&] { return ticks >= kTicks; });
    }
    const auto elapsed = std::chrono::duration<double>(end - start);
    state.SetIterationTime(elapsed.count());
    seconds += elapsed.count();
  }
  const double nominalRate = 1e7 / static_cast<double>(interval);
  const double achievedRate = kTicks * static_cast<double>(state.iterations()) / seconds;
  state.counters["nominal_ms"] = 1e3 * kTicks / nominalRate;
  state.counters["ticks_per_s"] = achievedRate;
  state.counters["rate_error_ppm"] = 1e6 * (achievedRate - nominalRate) / nominalRate;
}
BENCHMARK(HundredTicks)
    ->Arg(232200)  // the mixer's tick: 23.22 ms
    ->Arg(10000)   // 1 ms
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
