#pragma once
// Window weighting: Bartlett, Blackman, Hamming, Hann and Kaiser, each in place
// on doubles, from a source to a destination of doubles, and in place on
// complex doubles (both parts get the same real weight).
//
// The windows are symmetric: the weight of index n also weighs len - 1 - n.
// Weights are extended precision and advance pair by pair from n = 0; each
// element x * w is rounded once when stored. The middle element of an odd
// length has weight 1: left alone in place, copied otherwise.
//
// Checks: the pointers (source, then destination) (-8); len below 3 (below 1
// for Kaiser) (-6); Kaiser only, 0.5 |alpha| (len - 1) above 308 (-39). A
// failing call writes nothing.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Triangle: both ends set to +0.0 outright, then weights accumulated by
// repeated additions of 2 / (len - 1).
VectorStatus ippsWinBartlett_64f_I(double* pSrcDst, std::int32_t len);
VectorStatus ippsWinBartlett_64f(const double* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsWinBartlett_64fc_I(Complex64f* pSrcDst, std::int32_t len);

// The cosine windows run cos(n theta), theta = 2 pi / (len - 1), as a rotation
// from one cosine and one square root per call.

// (alpha + 1) / 2 - cos(n theta) / 2 - alpha / 2 cos(2 n theta); with len 3
// the ends are set to +0.0 outright.
VectorStatus ippsWinBlackman_64f_I(double* pSrcDst, std::int32_t len, double alpha);
VectorStatus ippsWinBlackman_64f(const double* pSrc, double* pDst, std::int32_t len, double alpha);
VectorStatus ippsWinBlackman_64fc_I(Complex64f* pSrcDst, std::int32_t len, double alpha);

// 0.54 - 0.46 cos(n theta).
VectorStatus ippsWinHamming_64f_I(double* pSrcDst, std::int32_t len);
VectorStatus ippsWinHamming_64f(const double* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsWinHamming_64fc_I(Complex64f* pSrcDst, std::int32_t len);

// 0.5 - 0.5 cos(n theta); the ends are multiplied by 0 (an infinity gives NaN).
VectorStatus ippsWinHann_64f_I(double* pSrcDst, std::int32_t len);
VectorStatus ippsWinHann_64f(const double* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsWinHann_64fc_I(Complex64f* pSrcDst, std::int32_t len);

// I0(alpha sqrt(n (len - 1 - n))) / I0(alpha (len - 1) / 2), with I0 the
// two-range approximation of the modified Bessel function.
VectorStatus ippsWinKaiser_64f_I(double* pSrcDst, std::int32_t len, float alpha);
VectorStatus ippsWinKaiser_64f(const double* pSrc, double* pDst, std::int32_t len, float alpha);
VectorStatus ippsWinKaiser_64fc_I(Complex64f* pSrcDst, std::int32_t len, float alpha);

}  // namespace vx::vm
