#pragma once
// The magnitudes of ippsMagnitude_64fc over a row: |z| = CSqrt(double(re^2 +
// im^2)), the squares and their sum in extended precision. A fast route gives
// the same bits: where the processor has AVX2 and FMA, the exact sum of squares
// is formed as a double-double and rounded once, and the root taken with the
// double square root; wherever the extended computation could round otherwise
// (an intermediate near a rounding boundary of double, or out of the range
// where the double-double is exact), that element is computed the extended way.

#include <cstdint>

#include "vectormath/binding/VectorTypes.h"

namespace vx::vm::detail {

// The extended computation of one magnitude: the definition itself.
double ExtendedMagnitude(Complex64f z);

// dst[i] = ExtendedMagnitude(src[i]) for i < n, by the fastest route the
// processor offers. src and dst must not overlap unless equal in address.
void MagnitudeRow(const Complex64f* src, double* dst, std::int64_t n);

// The AVX2 and FMA route; call only once the processor is known to have both.
void MagnitudeRowAvx2Fma(const Complex64f* src, double* dst, std::int64_t n);

}  // namespace vx::vm::detail
