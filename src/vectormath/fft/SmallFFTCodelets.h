#pragma once
// Straight-line transforms of 1, 2, 4 and 8 points (orders 0..3), unnormalised;
// a scaled member multiplies every output by `scale`, an unscaled one ignores
// it. Every member may run in place (src = dst).
//
// The real forward members write the NyquistSecond layout
// [R0, R(n/2), R1, I1, ..., R(n/2-1), I(n/2-1)]; the real inverse members read it.

#include "vectormath/binding/VectorTypes.h"
#include "vectormath/fft/Direction.h"

namespace vx::fft {

using ComplexCodelet = void (*)(const Complex64f* src, Complex64f* dst, double scale);
using RealCodelet = void (*)(const double* src, double* dst, double scale);

// Interleaved complex members; orders 0 and 1 are the same in both directions.
ComplexCodelet SmallComplexCodelet(int order, Direction direction, bool scaled);
RealCodelet SmallRealForwardCodelet(int order, bool scaled);
RealCodelet SmallRealInverseCodelet(int order, bool scaled);

}  // namespace vx::fft
