// The forward real FFT at orders 4..16 against FFTW's real-to-complex plans
// (FFTW_ESTIMATE and FFTW_MEASURE) and KissFFT's double template. Every
// variant reads the same 64-byte aligned input and writes the same aligned
// output. "Scaled" variants give the spectrum component's scaling (1/N): ours
// by the record's flag, the peers by a multiplication pass over their output;
// "Unscaled" variants compare the bare transforms.
// Run from a Release build, pinned to one core, with
// --benchmark_enable_random_interleaving --benchmark_repetitions=N: the
// closing table compares the fastest repetitions.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <cstdio>
#include <cstdlib>
#include <kissfft/kissfft.hh>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "FastestRuns.h"
#include "vectormath/fft/RealFFT.h"

namespace {

constexpr int kMinOrder = 4;
constexpr int kMaxOrder = 16;

// The buffers one order's variants share: N input doubles and N + 2 output
// doubles (the CCS layout, which is FFTW's r2c layout too), both starting on
// a cache line. fftw_malloc aligns only to FFTW's own vector width (32 bytes
// here), so two runs could hand the variants differently placed buffers.
class SharedBuffers {
 public:
  static SharedBuffers& Of(int order) {
    static std::map<int, SharedBuffers> buffers;
    return buffers.try_emplace(order, order).first->second;
  }
  explicit SharedBuffers(int order) : N(std::size_t{1} << order) {
    in = AllocateLines(N);
    out = AllocateLines(N + 2);
    std::mt19937 engine(order);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (std::size_t i = 0; i < N; ++i) in[i] = uniform(engine);
  }
  ~SharedBuffers() {
    std::free(in);
    std::free(out);
  }
  SharedBuffers(const SharedBuffers&) = delete;
  SharedBuffers& operator=(const SharedBuffers&) = delete;

  const std::size_t N;
  double* in;
  double* out;

 private:
  static constexpr std::size_t kLine = 64;
  static double* AllocateLines(std::size_t count) {
    const std::size_t bytes = (count * sizeof(double) + kLine - 1) / kLine * kLine;
    return static_cast<double*>(std::aligned_alloc(kLine, bytes));
  }
};

void Scale(double* data, std::size_t n, double factor) {
  for (std::size_t i = 0; i < n; ++i) data[i] *= factor;
}

// Our transform with the record's flag: 1 scales by 1/N (the spectrum's
// default normalisation), 8 leaves the result unscaled.
void Ours(benchmark::State& state, int flag) {
  const int order = static_cast<int>(state.range(0));
  SharedBuffers& b = SharedBuffers::Of(order);
  vx::fft::FFTSpec* spec = nullptr;
  vx::vm::ippsFFTInitAlloc_R_64f(&spec, order, flag, 2);
  for (auto _ : state) {
    vx::vm::ippsFFTFwd_RToCCS_64f(b.in, b.out, spec, nullptr);
    benchmark::ClobberMemory();
  }
  vx::vm::ippsFFTFree_R_64f(spec);
}

void Fftw(benchmark::State& state, unsigned planning, bool scaled) {
  const int order = static_cast<int>(state.range(0));
  SharedBuffers& b = SharedBuffers::Of(order);
  // Planning with FFTW_MEASURE overwrites the arrays: plan on copies, run on
  // the shared ones through the new-array interface.
  double* planIn = fftw_alloc_real(b.N);
  double* planOut = fftw_alloc_real(b.N + 2);
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(b.N), planIn,
                                        reinterpret_cast<fftw_complex*>(planOut), planning);
  const double factor = 1.0 / static_cast<double>(b.N);
  for (auto _ : state) {
    fftw_execute_dft_r2c(plan, b.in, reinterpret_cast<fftw_complex*>(b.out));
    if (scaled) Scale(b.out, b.N + 2, factor);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
  fftw_free(planIn);
  fftw_free(planOut);
}

void KissFft(benchmark::State& state, bool scaled) {
  const int order = static_cast<int>(state.range(0));
  SharedBuffers& b = SharedBuffers::Of(order);
  const kissfft<double> fft(b.N / 2, false);
  auto* out = reinterpret_cast<std::complex<double>*>(b.out);
  const double factor = 1.0 / static_cast<double>(b.N);
  for (auto _ : state) {
    fft.transform_real(b.in, out);
    if (scaled) Scale(b.out, b.N + 2, factor);
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(Ours, Scaled, 1)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK_CAPTURE(Fftw, EstimateScaled, FFTW_ESTIMATE, true)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK_CAPTURE(Fftw, MeasureScaled, FFTW_MEASURE, true)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK_CAPTURE(KissFft, Scaled, true)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK_CAPTURE(Ours, Unscaled, 8)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK_CAPTURE(Fftw, EstimateUnscaled, FFTW_ESTIMATE, false)->DenseRange(kMinOrder, kMaxOrder);
BENCHMARK_CAPTURE(Fftw, MeasureUnscaled, FFTW_MEASURE, false)->DenseRange(kMinOrder, kMaxOrder);

std::string At(const char* name, int order) {
  return std::string(name) + '/' + std::to_string(order);
}

void PrintRatios(const vx::bench::FastestRuns& runs) {
  std::printf("\nours / peer, fastest repetitions\n");
  std::printf("order      N   scaled:estimate  measure  KissFFT   unscaled:estimate  measure\n");
  for (int order = kMinOrder; order <= kMaxOrder; ++order) {
    std::printf("%5d %6d   %15s %8s %8s   %17s %8s\n", order, 1 << order,
                runs.Ratio(At("Ours/Scaled", order), At("Fftw/EstimateScaled", order)).c_str(),
                runs.Ratio(At("Ours/Scaled", order), At("Fftw/MeasureScaled", order)).c_str(),
                runs.Ratio(At("Ours/Scaled", order), At("KissFft/Scaled", order)).c_str(),
                runs.Ratio(At("Ours/Unscaled", order), At("Fftw/EstimateUnscaled", order)).c_str(),
                runs.Ratio(At("Ours/Unscaled", order), At("Fftw/MeasureUnscaled", order)).c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  vx::bench::FastestRuns runs;
  return vx::bench::RunWithRatios(argc, argv, runs, [&] { PrintRatios(runs); });
}
