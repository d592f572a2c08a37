// The forward real FFT at orders 4..16, side by side with FFTW (an
// FFTW_ESTIMATE real-to-complex plan) and KissFFT's double template on the same
// data, and a closing table of the ratio of our time to FFTW's per order.
// Run from a Release build, for example with --benchmark_repetitions=5: the
// table compares the fastest repetitions.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <complex>
#include <cstdio>
#include <kissfft/kissfft.hh>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "vectormath/fft/RealFFT.h"

namespace {

constexpr int kMinOrder = 4;
constexpr int kMaxOrder = 16;

std::vector<double> Signal(int order) {
  std::mt19937 engine(order);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(std::size_t{1} << order);
  for (double& v : x) v = uniform(engine);
  return x;
}

// The spectrum component's use: flag 1 (normalise by 1/N), no work buffer.
void Ours(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const std::vector<double> x = Signal(order);
  std::vector<double> out(x.size() + 2);
  vx::fft::FFTSpec* spec = nullptr;
  vx::vm::ippsFFTInitAlloc_R_64f(&spec, order, 1, 2);
  for (auto _ : state) {
    vx::vm::ippsFFTFwd_RToCCS_64f(x.data(), out.data(), spec, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  vx::vm::ippsFFTFree_R_64f(spec);
}

void Fftw(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const int N = 1 << order;
  double* in = fftw_alloc_real(N);
  fftw_complex* out = fftw_alloc_complex(N / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(N, in, out, FFTW_ESTIMATE);
  const std::vector<double> x = Signal(order);
  std::copy(x.begin(), x.end(), in);
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}

void KissFft(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const std::vector<double> x = Signal(order);
  const kissfft<double> fft(x.size() / 2, false);
  std::vector<std::complex<double>> out(x.size() / 2);
  for (auto _ : state) {
    fft.transform_real(x.data(), out.data());
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(Ours)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK(Fftw)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK(KissFft)->DenseRange(kMinOrder, kMaxOrder);

// Reports as the console does and keeps each benchmark's fastest repetition,
// the estimate least disturbed by other work on the machine.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const auto [entry, added] = times_.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
      if (!added) entry->second = std::min(entry->second, run.GetAdjustedRealTime());
    }
  }
  void PrintRatios() const {
    std::printf("\norder      N   ours/FFTW   ours/KissFFT\n");
    for (int order = kMinOrder; order <= kMaxOrder; ++order) {
      const double* ours = TimeOf("Ours", order);
      const double* fftw = TimeOf("Fftw", order);
      const double* kiss = TimeOf("KissFft", order);
      if (ours == nullptr || fftw == nullptr || kiss == nullptr) continue;
      std::printf("%5d %6d %11.2f %14.2f\n", order, 1 << order, *ours / *fftw, *ours / *kiss);
    }
  }

 private:
  // The time of the run "name/order", nil when it did not run.
  const double* TimeOf(std::string name, int order) const {
    name += '/';
    name += std::to_string(order);
    const auto found = times_.find(name);
    return found == times_.end() ? nullptr : &found->second;
  }

  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
