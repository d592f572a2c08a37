/*
 * Routes a row of magnitudes either to the AVX2 and FMA routine or to a scalar loop over
 * ExtendedMagnitude.
 */
#include "vectormath/float/MagnitudeRow.h"

#include "vectormath/binding/MathShims.h"
#include "vectormath/float/Extended.h"

namespace vx::vm::detail {

double ExtendedMagnitude(Complex64f z) {
  return CSqrt(static_cast<double>(SquaredNorm(z)));
}

void MagnitudeRow(const Complex64f* src, double* dst, std::int64_t n) {
  // The CPU query runs on the first call only; later calls reuse its result.
  static const bool fast = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (fast) {
    MagnitudeRowAvx2Fma(src, dst, n);
    return;
  }
  for (std::int64_t i = 0; i < n; ++i) dst[i] = ExtendedMagnitude(src[i]);
}

}  // namespace vx::vm::detail
