#pragma once
// Conversions between cartesian form (separate real and imaginary arrays) and
// polar form (separate magnitude and phase arrays, phases in radians).

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// Two passes, each with its own checks (its three pointers, -8; then len, -6):
// magnitudes CSqrt(double(im^2 + re^2)) (where that double overflows, the
// root of the unrounded sum), then phases CAtan2(im, re). Both run
// whatever the other returned, so a nil destination spoils only its own pass;
// the result is the magnitude pass's status when it is not 0, else the phase
// pass's. Floats are widened to double and the results rounded to float.
VectorStatus ippsCartToPolar_64f(const double* pSrcRe, const double* pSrcIm, double* pDstMagn,
                                 double* pDstPhase, std::int32_t len);
VectorStatus ippsCartToPolar_32f(const float* pSrcRe, const float* pSrcIm, float* pDstMagn,
                                 float* pDstPhase, std::int32_t len);

// re = CCos(phase) * magn, im = CSin(phase) * magn. Checks: the four pointers
// (-8), then len (-6).
VectorStatus ippsPolarToCart_64f(const double* pSrcMagn, const double* pSrcPhase, double* pDstRe,
                                 double* pDstIm, std::int32_t len);
// As the double entry, but the elements taken in pairs use a polynomial sine
// after reducing the phase by multiples of pi; a single element, the last one
// of an odd length and phases beyond 2^31 pi go through CSin and CCos. The two
// agree within one float unit.
VectorStatus ippsPolarToCart_32f(const float* pSrcMagn, const float* pSrcPhase, float* pDstRe,
                                 float* pDstIm, std::int32_t len);

}  // namespace vx::vm
