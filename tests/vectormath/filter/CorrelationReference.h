/*
 * Provides extended-precision reference sums for the convolution and correlation tests, plus the
 * norm and tolerance check used to compare against them. Wide and Conj lift a double or a
 * Complex64f to std::complex<long double>; Conj negates only the imaginary part, and a real value
 * passes through unchanged. This lets one template serve both element types. ReferenceConvolution
 * and ReferenceCorrelation accumulate in that width. Norm gives the scale that
 * ExpectWithinTolerance multiplies by 1e-14.
 */
#pragma once
// Direct long-double references for convolution and correlation, and the
// tolerance the tests hold the entries to: every output within
// 1e-14 * |x1| * |x2| (Euclidean norms, the Cauchy-Schwarz bound of an output).

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "vectormath/binding/VectorTypes.h"

namespace vx::test {

inline std::complex<long double> Wide(double x) {
  return x;
}
inline std::complex<long double> Wide(Complex64f x) {
  return {x.re, x.im};
}
inline std::complex<long double> Conj(double x) {
  return x;
}
inline std::complex<long double> Conj(Complex64f x) {
  return {x.re, -x.im};
}

inline std::vector<std::complex<long double>> ReferenceConvolution(const std::vector<double>& a,
                                                                   const std::vector<double>& b) {
  // The result has a.size() + b.size() - 1 entries, zero-initialised so the products can be added
  // in.
  std::vector<std::complex<long double>> y(a.size() + b.size() - 1);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) y[i + j] += Wide(a[i]) * Wide(b[j]);
  return y;
}

// sum_i conj(x1[i]) x2[i + lag] for lag = lowLag .. lowLag + count - 1.
template <class T>
std::vector<std::complex<long double>> ReferenceCorrelation(const std::vector<T>& x1,
                                                            const std::vector<T>& x2,
                                                            std::int64_t lowLag,
                                                            std::int64_t count) {
  std::vector<std::complex<long double>> y(count);
  for (std::int64_t n = 0; n < count; ++n)
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(x1.size()); ++i) {
      // For lag lowLag + n, x1[i] pairs with x2[j]. Terms with j outside x2 are skipped, so a lag
      // with no overlap stays 0. Example: with x1 of size 2, x2 of size 3 and lowLag -2, n = 0
      // gives j = -2 and -1, so the output is 0.
      const std::int64_t j = i + lowLag + n;
      if (j >= 0 && j < static_cast<std::int64_t>(x2.size())) y[n] += Conj(x1[i]) * Wide(x2[j]);
    }
  return y;
}

template <class T>
long double Norm(const std::vector<T>& x) {
  long double sum = 0;
  // std::norm is the squared magnitude, so the sum is the squared Euclidean norm.
  for (const T& v : x) sum += std::norm(Wide(v));
  return std::sqrt(sum);
}

template <class T>
void ExpectWithinTolerance(const std::vector<T>& got,
                           const std::vector<std::complex<long double>>& want, long double scale,
                           const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  const long double bound = 1e-14L * scale;
  for (std::size_t k = 0; k < want.size(); ++k)
    ASSERT_LE(std::abs(Wide(got[k]) - want[k]), bound) << what << " [" << k << "]";
}

}  // namespace vx::test
