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

VectorStatus ippiSet_8u_C4R(const std::uint8_t* value, std::uint8_t* pDst, std::int32_t dstStep,
                            RegionSize roiSize) {
  if (pDst == nullptr || value == nullptr) return kStsNullPtrErr;
  if (roiSize.width < 1 || roiSize.height < 1) return kStsSizeErr;
  if (dstStep < 1) return kStsStepErr;
  for (std::int32_t r = 0; r < roiSize.height; ++r) {
    std::uint8_t* row = pDst + static_cast<std::ptrdiff_t>(r) * dstStep;
    for (std::int32_t p = 0; p < roiSize.width; ++p) std::memcpy(row + 4 * p, value, 4);
  }
  return kStsOk;
}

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
