/*
 * Implements the entries bound only by the scope dispatcher: a byte move, reversed subtraction
 * from a constant for scaled integers, doubles and floats, and clamping thresholds. Each entry
 * tests pSrcDst, or both pointers, first and then len, and then makes one pass over the array in
 * index order.
 */
#include "vectormath/memory/ScopeKernels.h"

#include <cstring>

#include "vectormath/integer/ScaleRule.h"

namespace vx::vm {

namespace {

template <class T>
VectorStatus SubtractFromConstant(T val, T* pSrcDst, std::int32_t len) {
  if (pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  for (std::int32_t i = 0; i < len; ++i)
    pSrcDst[i] = static_cast<T>(static_cast<long double>(val) - pSrcDst[i]);
  return kStsOk;
}

template <class Replace>
VectorStatus Threshold(std::int32_t* pSrcDst, std::int32_t len, std::int32_t level,
                       Replace replace) {
  if (pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  for (std::int32_t i = 0; i < len; ++i)
    if (replace(pSrcDst[i], level)) pSrcDst[i] = level;
  return kStsOk;
}

}  // namespace

VectorStatus ippsMove_8u(const std::uint8_t* pSrc, std::uint8_t* pDst, std::int32_t len) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  std::memmove(pDst, pSrc, static_cast<std::size_t>(len));
  return kStsOk;
}

VectorStatus ippsSubCRev_32s_ISfs(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len,
                                  std::int32_t scaleFactor) {
  if (pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  for (std::int32_t i = 0; i < len; ++i)
    pSrcDst[i] = ScaleToType<std::int32_t>(Wide{val} - pSrcDst[i], scaleFactor);
  return kStsOk;
}

VectorStatus ippsSubCRev_64f_I(double val, double* pSrcDst, std::int32_t len) {
  return SubtractFromConstant(val, pSrcDst, len);
}

VectorStatus ippsSubCRev_32f_I(float val, float* pSrcDst, std::int32_t len) {
  return SubtractFromConstant(val, pSrcDst, len);
}

VectorStatus ippsThreshold_LT_32s_I(std::int32_t* pSrcDst, std::int32_t len, std::int32_t level) {
  return Threshold(pSrcDst, len, level, [](std::int32_t x, std::int32_t l) { return x < l; });
}

VectorStatus ippsThreshold_GT_32s_I(std::int32_t* pSrcDst, std::int32_t len, std::int32_t level) {
  return Threshold(pSrcDst, len, level, [](std::int32_t x, std::int32_t l) { return x > l; });
}

}  // namespace vx::vm
