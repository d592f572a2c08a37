#pragma once
// Correlation sums taken directly: every lag is the sum over the overlapping
// indices in increasing order, accumulated in extended precision and rounded
// once. Several lags are taken at once (four for doubles, two for complex
// values) so that each loaded sample serves several products; the order of the
// terms within a lag stays the same.

#include <algorithm>
#include <cstdint>

#include "vectormath/binding/VectorTypes.h"

namespace vx::filter {

// The running sum of one lag: x1 * x2 for doubles, conj(x1) * x2 for complex
// values, with real and imaginary parts kept apart.
template <class T>
struct LagSum;

template <>
struct LagSum<double> {
  static constexpr int kLagsAtOnce = 4;
  long double sum = 0;
  void Add(double a, double b) { sum += static_cast<long double>(a) * b; }
  double Value() const { return static_cast<double>(sum); }
};

template <>
struct LagSum<Complex64f> {
  static constexpr int kLagsAtOnce = 2;
  long double re = 0, im = 0;
  void Add(Complex64f a, Complex64f b) {
    re += static_cast<long double>(a.re) * b.re + static_cast<long double>(a.im) * b.im;
    im += static_cast<long double>(a.re) * b.im - static_cast<long double>(a.im) * b.re;
  }
  Complex64f Value() const { return {static_cast<double>(re), static_cast<double>(im)}; }
};

// dst[n] = sum over i of x1[i] (conjugated) * x2[i + firstLag + n], over the i
// with 0 <= i < len1 and 0 <= i + lag < len2, for n = 0..count - 1.
template <class T>
void DirectCorrelation(const T* x1, std::int64_t len1, const T* x2, std::int64_t len2,
                       std::int64_t firstLag, T* dst, std::int64_t count) {
  constexpr int K = LagSum<T>::kLagsAtOnce;
  for (std::int64_t n = 0; n < count; n += K) {
    const int lanes = static_cast<int>(std::min<std::int64_t>(K, count - n));
    std::int64_t lag[K], lo[K], hi[K];
    for (int q = 0; q < lanes; ++q) {
      lag[q] = firstLag + n + q;
      lo[q] = std::max<std::int64_t>(0, -lag[q]);
      hi[q] = std::max(lo[q], std::min(len1, len2 - lag[q]));
    }
    // The range every lane shares: the first lane starts last, the last ends first.
    const std::int64_t jointLo = lo[0], jointHi = std::max(jointLo, hi[lanes - 1]);
    LagSum<T> sums[K];
    for (int q = 0; q < lanes; ++q)
      for (std::int64_t i = lo[q]; i < std::min(hi[q], jointLo); ++i)
        sums[q].Add(x1[i], x2[i + lag[q]]);
    if (lanes == K) {
      for (std::int64_t i = jointLo; i < jointHi; ++i)
        for (int q = 0; q < K; ++q) sums[q].Add(x1[i], x2[i + lag[q]]);
    } else {
      for (int q = 0; q < lanes; ++q)
        for (std::int64_t i = jointLo; i < jointHi; ++i) sums[q].Add(x1[i], x2[i + lag[q]]);
    }
    for (int q = 0; q < lanes; ++q) {
      for (std::int64_t i = std::max(lo[q], jointHi); i < hi[q]; ++i)
        sums[q].Add(x1[i], x2[i + lag[q]]);
      dst[n + q] = sums[q].Value();
    }
  }
}

}  // namespace vx::filter
