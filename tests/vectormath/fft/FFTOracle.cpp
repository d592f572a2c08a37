/*
 * Builds the reference spectra the FFT tests compare against: seeded uniform signals, a direct DFT
 * summed in long double, the same transforms run through FFTW, and the relative RMS error between
 * two spectra. Every result comes back as long-double complex, so the library's output, FFTW's and
 * the direct sum all pass to one error function. CcsBins and Widen convert CCS arrays and
 * Complex64f vectors into that form.
 */
#include "vectormath/fft/FFTOracle.h"

#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <random>

namespace vx::test {

std::vector<double> RandomDoubles(std::size_t count, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> values(count);
  for (double& v : values) v = uniform(engine);
  return values;
}

std::vector<Complex64f> RandomComplex(std::size_t count, std::uint32_t seed) {
  // Draws 2·count values from one stream and pairs them as (re, im), so element i takes the values
  // at 2i and 2i+1.
  const std::vector<double> parts = RandomDoubles(2 * count, seed);
  std::vector<Complex64f> values(count);
  for (std::size_t i = 0; i < count; ++i) values[i] = {parts[2 * i], parts[2 * i + 1]};
  return values;
}

namespace {

// e^(sign 2 pi i k/N) for k = 0..N-1.
std::vector<LongComplex> UnitRoots(std::size_t N, int sign) {
  std::vector<LongComplex> roots(N);
  // Angles are whole multiples of 2π/N; for N = 8 the step is π/4 and roots[2] ≈ (0, sign).
  const long double step = 2 * std::numbers::pi_v<long double> / static_cast<long double>(N);
  for (std::size_t k = 0; k < N; ++k) roots[k] = {std::cos(step * k), sign * std::sin(step * k)};
  return roots;
}

}  // namespace

std::vector<LongComplex> DirectDft(const std::vector<LongComplex>& x, int sign) {
  const std::size_t N = x.size();
  const std::vector<LongComplex> roots = UnitRoots(N, sign);
  std::vector<LongComplex> X(N);
  for (std::size_t k = 0; k < N; ++k) {
    LongComplex sum = 0;
    // Reducing n·k modulo N reuses the N precomputed roots instead of evaluating sin and cos at
    // large angles. The cost is still N² multiply-adds.
    for (std::size_t n = 0; n < N; ++n) sum += x[n] * roots[(n * k) % N];
    X[k] = sum;
  }
  return X;
}

std::vector<LongComplex> DirectRealDft(const std::vector<double>& x) {
  const std::size_t N = x.size();
  const std::vector<LongComplex> roots = UnitRoots(N, -1);
  std::vector<LongComplex> X(N / 2 + 1);
  for (std::size_t k = 0; k <= N / 2; ++k) {
    LongComplex sum = 0;
    // Each real sample is widened to long double before the product. Only bins 0..N/2 are formed,
    // since the rest are conjugates of these for real input.
    for (std::size_t n = 0; n < N; ++n) sum += static_cast<long double>(x[n]) * roots[(n * k) % N];
    X[k] = sum;
  }
  return X;
}

std::vector<LongComplex> FftwDft(const std::vector<Complex64f>& x, int sign) {
  const int N = static_cast<int>(x.size());
  auto* in = fftw_alloc_complex(N);
  auto* out = fftw_alloc_complex(N);
  fftw_plan plan =
      fftw_plan_dft_1d(N, in, out, sign < 0 ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
  // The input is written only after the plan is made, so a planner that touched the arrays could
  // not spoil it.
  for (int i = 0; i < N; ++i) {
    in[i][0] = x[i].re;
    in[i][1] = x[i].im;
  }
  fftw_execute(plan);
  std::vector<LongComplex> X(N);
  for (int i = 0; i < N; ++i) X[i] = {out[i][0], out[i][1]};
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  return X;
}

std::vector<LongComplex> FftwRealDft(const std::vector<double>& x) {
  const int N = static_cast<int>(x.size());
  double* in = fftw_alloc_real(N);
  auto* out = fftw_alloc_complex(N / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(N, in, out, FFTW_ESTIMATE);
  for (int i = 0; i < N; ++i) in[i] = x[i];
  fftw_execute(plan);
  std::vector<LongComplex> X(N / 2 + 1);
  for (int i = 0; i <= N / 2; ++i) X[i] = {out[i][0], out[i][1]};
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  return X;
}

double RelativeRmsError(const std::vector<LongComplex>& got, const std::vector<LongComplex>& want) {
  long double error = 0, norm = 0;
  // The loop runs over want.size(), so got must hold at least that many entries. Both sums stay in
  // long double until the one square root.
  for (std::size_t i = 0; i < want.size(); ++i) {
    error += std::norm(got[i] - want[i]);
    norm += std::norm(want[i]);
  }
  return static_cast<double>(std::sqrt(error / norm));
}

double RelativeRmsError(const std::vector<double>& got, const std::vector<double>& want) {
  std::vector<LongComplex> a(got.begin(), got.end()), b(want.begin(), want.end());
  return RelativeRmsError(a, b);
}

std::vector<LongComplex> CcsBins(const double* ccs, std::size_t N) {
  std::vector<LongComplex> bins(N / 2 + 1);
  // Bin k takes the doubles at 2k and 2k+1; for N = 8 that reads ccs[0..9], all N + 2 doubles of
  // the CCS array.
  for (std::size_t k = 0; k <= N / 2; ++k) bins[k] = {ccs[2 * k], ccs[2 * k + 1]};
  return bins;
}

std::vector<LongComplex> Widen(const std::vector<Complex64f>& x) {
  std::vector<LongComplex> wide(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) wide[i] = {x[i].re, x[i].im};
  return wide;
}

}  // namespace vx::test
