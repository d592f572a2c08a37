// The AVX2 and FMA route of MagnitudeRow, four elements at a time. Everything
// in this file is compiled for AVX2 and FMA and runs only after the processor
// was found to have both (MagnitudeRow checks).
//
// Why the bits agree with the extended computation. With E = re^2 + im^2
// exact, the extended chain (two products and a sum, each rounded to 64 bits)
// stays within 3 * 2^-64 * E of E, so rounding it to double gives the double
// nearest E unless E lies within that distance of a midpoint between doubles.
// E is formed exactly enough (a double-double hi + lo, error below 2^-100 * E)
// to see that: lo must stay more than 2^-61 * 2^e (hi in [2^e, 2^(e+1)))
// away from the half unit that separates hi from its neighbours. Likewise the
// root: the extended root of s rounded to double is the correctly rounded
// root r unless sqrt(s) lies within 2^-64 * r of a midpoint; with the exact
// residual s - r^2 = (sqrt(s) - r)(sqrt(s) + r), the distance is checked to
// exceed 2^-61 * 2^k (r in [2^k, 2^(k+1))). Sums and roots that are powers of
// two, whose lower neighbour is nearer, are left to the extended way. Sums of
// squares outside [2^-800, 2^1000] (where the error terms could be inexact or
// overflow), and NaN or infinite elements, fail the checks too; zero elements
// are proven apart (+0 both ways). An element that fails every check takes the
// extended computation.

#pragma GCC target("avx2,fma")

#include <immintrin.h>

#include "vectormath/float/MagnitudeRow.h"

namespace vx::vm::detail {

namespace {

using Reg = __m256d;

Reg Set(double v) {
  return _mm256_set1_pd(v);
}

// 2^e for x in [2^e, 2^(e+1)), x positive and normal.
Reg Binade(Reg x) {
  return _mm256_and_pd(x, _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000)));
}

// |x|
Reg Abs(Reg x) {
  return _mm256_andnot_pd(Set(-0.0), x);
}

// Lanes where the rounding of value + offset / scale is decided with a margin,
// offset / scale being the small part beside the double `value` whose binade
// is `binade` (scale positive, kept apart so no division is needed). That
// part never exceeds half a unit of `value`, so it is clear of the midpoints
// when it stays 2^-61 * binade below the half unit. Below a power of two the
// neighbour is nearer: those lanes are never proven.
Reg ClearOfMidpoint(Reg value, Reg offset, Reg binade, Reg scale) {
  const Reg limit = _mm256_mul_pd(_mm256_mul_pd(binade, scale), Set(0x1p-53 - 0x1p-61));
  const Reg clear = _mm256_cmp_pd(Abs(offset), limit, _CMP_LT_OQ);
  return _mm256_andnot_pd(_mm256_cmp_pd(value, binade, _CMP_EQ_OQ), clear);
}

// Four magnitudes from the interleaved values v0 = (z0, z1) and v1 = (z2, z3);
// sets `safe` to the mask of the lanes whose result is proven. The lanes come
// out in the order z0, z2, z1, z3.
Reg FourMagnitudes(Reg v0, Reg v1, Reg& safe) {
  const Reg re = _mm256_unpacklo_pd(v0, v1);
  const Reg im = _mm256_unpackhi_pd(v0, v1);
  // Exact squares a + aErr, b + bErr; the exact sum hi + lo of a and b, both
  // not negative, by the fast two-sum from the larger.
  const Reg a = _mm256_mul_pd(re, re), aErr = _mm256_fmsub_pd(re, re, a);
  const Reg b = _mm256_mul_pd(im, im), bErr = _mm256_fmsub_pd(im, im, b);
  const Reg large = _mm256_max_pd(a, b), small = _mm256_min_pd(a, b);
  const Reg h = _mm256_add_pd(large, small);
  const Reg t = _mm256_sub_pd(small, _mm256_sub_pd(h, large));
  const Reg rest = _mm256_add_pd(t, _mm256_add_pd(aErr, bErr));
  const Reg s = _mm256_add_pd(h, rest);
  const Reg lo = _mm256_sub_pd(rest, _mm256_sub_pd(s, h));
  const Reg inRange = _mm256_and_pd(_mm256_cmp_pd(s, Set(0x1p-800), _CMP_GE_OQ),
                                    _mm256_cmp_pd(s, Set(0x1p1000), _CMP_LE_OQ));
  const Reg sumSafe = _mm256_and_pd(inRange, ClearOfMidpoint(s, lo, Binade(s), Set(1.0)));

  // The root and its residual s - r^2 = s - p - pErr (s - p is exact).
  const Reg r = _mm256_sqrt_pd(s);
  const Reg p = _mm256_mul_pd(r, r), pErr = _mm256_fmsub_pd(r, r, p);
  const Reg residual = _mm256_sub_pd(_mm256_sub_pd(s, p), pErr);
  // sqrt(s) - r = residual / (sqrt(s) + r), and sqrt(s) + r is 2r within a
  // relative 2^-53, far inside the margin.
  const Reg rootSafe = ClearOfMidpoint(r, residual, Binade(r), _mm256_add_pd(r, r));
  // Zero elements (silence, bins that cancel exactly) give +0 either way.
  const Reg zero = _mm256_and_pd(_mm256_cmp_pd(re, Set(0.0), _CMP_EQ_OQ),
                                 _mm256_cmp_pd(im, Set(0.0), _CMP_EQ_OQ));
  safe = _mm256_or_pd(_mm256_and_pd(sumSafe, rootSafe), zero);
  return r;
}

}  // namespace

void MagnitudeRowAvx2Fma(const Complex64f* src, double* dst, std::int64_t n) {
  std::int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Reg safe;
    const Reg r =
        FourMagnitudes(_mm256_loadu_pd(&src[i].re), _mm256_loadu_pd(&src[i + 2].re), safe);
    // Back to the order z0, z1, z2, z3.
    const Reg ordered = _mm256_permute4x64_pd(r, 0b11011000);
    const int proven = _mm256_movemask_pd(_mm256_permute4x64_pd(safe, 0b11011000));
    if (proven == 0b1111) {
      _mm256_storeu_pd(dst + i, ordered);
      continue;
    }
    // Completed before the store: in place, the store covers src[i] and src[i + 1].
    alignas(32) double four[4];
    _mm256_store_pd(four, ordered);
    for (int k = 0; k < 4; ++k)
      if ((proven & (1 << k)) == 0) four[k] = ExtendedMagnitude(src[i + k]);
    _mm256_storeu_pd(dst + i, _mm256_load_pd(four));
  }
  for (; i < n; ++i) dst[i] = ExtendedMagnitude(src[i]);
}

}  // namespace vx::vm::detail
