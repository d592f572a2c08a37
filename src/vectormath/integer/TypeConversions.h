#pragma once
// Conversions between 16-bit and 32-bit integers, floats and doubles. Checks:
// pSrc, pDst null (-8), then len < 1 (-6); nothing is written when one fails.
// Elements are converted in index order, each read before it is written.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// pDst[i] = pSrc[i] x 2^-s exactly, s = scaleFactor clamped to -1008..1022.
VectorStatus ippsConvert_16s64f_Sfs(const std::int16_t* pSrc, double* pDst, std::int32_t len,
                                    std::int32_t scaleFactor);
// Exact widenings.
VectorStatus ippsConvert_32s64f(const std::int32_t* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsConvert_32f64f(const float* pSrc, double* pDst, std::int32_t len);
// pSrc[i] rounded to the nearest float, halves to even; pDst may be pSrc.
VectorStatus ippsConvert_32s32f(const std::int32_t* pSrc, float* pDst, std::int32_t len);
// pDst[i] = pSrc[i] rounded to float, halves to even, after clamping to
// +-FLT_MAX (infinities too); NaN stays NaN.
VectorStatus ippsConvert_64f32f(const double* pSrc, float* pDst, std::int32_t len);
// y = pSrc[i] x 2^-scaleFactor; pDst[i] = y rounded to nearest, halves to even
// (rndMode 1) or truncated (any other rndMode), saturated to the 32-bit range.
// NaN gives 0.
VectorStatus ippsConvert_64f32s_Sfs(const double* pSrc, std::int32_t* pDst, std::int32_t len,
                                    std::int32_t rndMode, std::int32_t scaleFactor);
VectorStatus ippsConvert_32f32s_Sfs(const float* pSrc, std::int32_t* pDst, std::int32_t len,
                                    std::int32_t rndMode, std::int32_t scaleFactor);

}  // namespace vx::vm
