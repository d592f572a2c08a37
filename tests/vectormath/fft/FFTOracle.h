#pragma once
// Independent references for the FFT tests: FFTW and a direct long-double DFT,
// random signals, and the relative RMS error between two spectra.

#include <complex>
#include <cstdint>
#include <vector>

#include "vectormath/binding/VectorTypes.h"

namespace vx::test {

using LongComplex = std::complex<long double>;

// Uniform values in [-1, 1), the same for the same seed.
std::vector<double> RandomDoubles(std::size_t count, std::uint32_t seed);
std::vector<Complex64f> RandomComplex(std::size_t count, std::uint32_t seed);

// X_k = sum x_n e^(sign 2 pi i nk/N), every term in extended precision.
std::vector<LongComplex> DirectDft(const std::vector<LongComplex>& x, int sign);
// The same for real samples, bins 0..N/2.
std::vector<LongComplex> DirectRealDft(const std::vector<double>& x);

// FFTW (FFTW_ESTIMATE plans): complex DFT with sign -1 or +1, and the N/2 + 1
// bins of the real forward transform.
std::vector<LongComplex> FftwDft(const std::vector<Complex64f>& x, int sign);
std::vector<LongComplex> FftwRealDft(const std::vector<double>& x);

// sqrt(sum |got - want|^2 / sum |want|^2).
double RelativeRmsError(const std::vector<LongComplex>& got, const std::vector<LongComplex>& want);
double RelativeRmsError(const std::vector<double>& got, const std::vector<double>& want);

// The bound on the relative RMS error of a transform of 2^order points.
inline double SpectrumErrorBound(int order) {
  return order <= 13 ? 2e-15 : 4e-15;
}

// The CCS layout (N + 2 doubles) read as N/2 + 1 bins.
std::vector<LongComplex> CcsBins(const double* ccs, std::size_t N);
std::vector<LongComplex> Widen(const std::vector<Complex64f>& x);

}  // namespace vx::test
