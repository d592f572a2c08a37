/*
 * Converts arrays element by element between integer and floating types. Every entry goes through
 * ConvertEach, which tests both pointers, then len, before it touches any element, and then writes
 * pDst[i] from pSrc[i] in index order through a per-type lambda. Scaled integer outputs pass
 * through ToScaledInt32, widenings are plain casts, and the double-to-float narrowing clamps
 * before it casts.
 */
#include "vectormath/integer/TypeConversions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/rtl/Conversions.h"
#include "vectormath/integer/PowerOfTwo.h"

namespace vx::vm {

namespace {

template <class From, class To, class Convert>
VectorStatus ConvertEach(const From* pSrc, To* pDst, std::int32_t len, Convert convert) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = convert(pSrc[i]);
  return kStsOk;
}

template <class From>
VectorStatus ToScaledInt32(const From* pSrc, std::int32_t* pDst, std::int32_t len,
                           std::int32_t rndMode, std::int32_t scaleFactor) {
  // The power of two and the product are exact in extended precision.
  const long double factor = ScaleFactorPower<long double>(scaleFactor);
  return ConvertEach(pSrc, pDst, len, [=](From x) {
    const long double y = static_cast<long double>(x) * factor;
    // rndMode is read for each element: 1 selects RoundToInt, and every other value, including 0
    // and negatives, selects TruncToInt.
    return rndMode == 1 ? RoundToInt<std::int32_t>(y) : TruncToInt<std::int32_t>(y);
  });
}

template <class From, class To>
VectorStatus Widen(const From* pSrc, To* pDst, std::int32_t len) {
  return ConvertEach(pSrc, pDst, len, [](From x) { return static_cast<To>(x); });
}

}  // namespace

VectorStatus ippsConvert_16s64f_Sfs(const std::int16_t* pSrc, double* pDst, std::int32_t len,
                                    std::int32_t scaleFactor) {
  // The clamp keeps every product normal: 32767 x 2^1008 < 2^1023.
  const double factor = ScaleFactorPower<double>(std::clamp(scaleFactor, -1008, 1022));
  // With scaleFactor 3, x = 12 gives 12 x 2^-3 = 1.5; a power of two only moves the exponent, so
  // the product is exact.
  return ConvertEach(pSrc, pDst, len, [=](std::int16_t x) { return x * factor; });
}

VectorStatus ippsConvert_32s64f(const std::int32_t* pSrc, double* pDst, std::int32_t len) {
  return Widen(pSrc, pDst, len);
}

VectorStatus ippsConvert_32f64f(const float* pSrc, double* pDst, std::int32_t len) {
  return Widen(pSrc, pDst, len);
}

// An int32 can need rounding here: 16777217 has no float and becomes 16777216.
VectorStatus ippsConvert_32s32f(const std::int32_t* pSrc, float* pDst, std::int32_t len) {
  return Widen(pSrc, pDst, len);
}

VectorStatus ippsConvert_64f32f(const double* pSrc, float* pDst, std::int32_t len) {
  constexpr float kMax = std::numeric_limits<float>::max();
  // NaN is tested first because every ordered comparison with it is false; returning quiet_NaN
  // also gives a quiet NaN for a signalling one. Both infinities, and finite values beyond FLT_MAX
  // such as 1e39, land on the nearest bound instead of becoming infinity.
  return ConvertEach(pSrc, pDst, len, [](double x) {
    if (std::isnan(x)) return std::numeric_limits<float>::quiet_NaN();
    if (x <= -kMax) return -kMax;
    if (x >= kMax) return kMax;
    return static_cast<float>(x);
  });
}

VectorStatus ippsConvert_64f32s_Sfs(const double* pSrc, std::int32_t* pDst, std::int32_t len,
                                    std::int32_t rndMode, std::int32_t scaleFactor) {
  return ToScaledInt32(pSrc, pDst, len, rndMode, scaleFactor);
}

VectorStatus ippsConvert_32f32s_Sfs(const float* pSrc, std::int32_t* pDst, std::int32_t len,
                                    std::int32_t rndMode, std::int32_t scaleFactor) {
  return ToScaledInt32(pSrc, pDst, len, rndMode, scaleFactor);
}

}  // namespace vx::vm
