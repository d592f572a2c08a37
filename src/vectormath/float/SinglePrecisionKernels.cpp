/*
 * Float kernels that widen each element to Extended, compute, and round to float when storing.
 * Each entry starts with detail::CheckVector and returns its failing status at once, and only then
 * runs its own checks. ippsMulC_32f hands its trivial multipliers to ippsCopy_32f and
 * ippsZero_32f. ippsDivC_32f_I reuses ippsMulC_32f in place with a float reciprocal, so a change
 * to ippsMulC_32f also changes ippsDivC_32f_I. ippsSampleDown_32f and ippsCompensateOffset_32f_I
 * carry state from block to block through *pPhase and *pSrcDstLast.
 */
#include "vectormath/float/SinglePrecisionKernels.h"

#include <cmath>
#include <cstring>

#include "vectormath/float/BlockSums.h"
#include "vectormath/float/EntryChecks.h"
#include "vectormath/float/Extended.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::vm {

namespace {
using detail::Extended;
}  // namespace

VectorStatus ippsSum_32f(const float* pSrc, std::int32_t len, float* pSum, std::int32_t /*hint*/) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pSum); status != kStsOk)
    return status;
  *pSum = static_cast<float>(detail::SumWithRestAfterBlocks(pSrc, len));
  return kStsOk;
}

VectorStatus ippsSqr_32f_I(float* pSrcDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrcDst); status != kStsOk)
    return status;
  for (std::int32_t i = 0; i < len; ++i)
    pSrcDst[i] = static_cast<float>(Extended{pSrcDst[i]} * pSrcDst[i]);
  return kStsOk;
}

VectorStatus ippsMulC_32f(const float* pSrc, float val, float* pDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  // Both shortcuts run only after this entry's own checks have passed, and their own status is
  // what the caller gets.
  if (val == 1) return ippsCopy_32f(pSrc, pDst, len);
  if (val == 0) return ippsZero_32f(pDst, len);
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = static_cast<float>(Extended{pSrc[i]} * val);
  return kStsOk;
}

VectorStatus ippsDivC_32f_I(float val, float* pSrcDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrcDst); status != kStsOk)
    return status;
  if (val == 0) return kStsDivByZeroErr;
  const auto reciprocal = static_cast<float>(1 / Extended{val});
  // For val = 2^-140, 1/val = 2^140 is beyond the float range, so reciprocal is +inf and the
  // per-element division below is used instead.
  if (!std::isinf(reciprocal)) return ippsMulC_32f(pSrcDst, reciprocal, pSrcDst, len);
  // A subnormal divisor's reciprocal overflows the float range, and the
  // product with +-inf would turn every quotient into an infinity or NaN.
  for (std::int32_t i = 0; i < len; ++i)
    pSrcDst[i] = static_cast<float>(pSrcDst[i] / Extended{val});
  return kStsOk;
}

VectorStatus ippsSampleDown_32f(const float* pSrc, std::int32_t srcLen, float* pDst,
                                std::int32_t* pDstLen, std::int32_t factor, std::int32_t* pPhase) {
  if (const VectorStatus status = detail::CheckVector(srcLen, pSrc, pDst, pDstLen, pPhase);
      status != kStsOk)
    return status;
  if (factor < 1) return kStsSampleFactorErr;
  const std::int32_t phase = *pPhase;
  if (phase < 0 || phase >= factor) return kStsSamplePhaseErr;
  if (factor == 1) {
    *pDstLen = srcLen;
    return ippsCopy_32f(pSrc, pDst, srcLen);
  }
  // 64 bits: the position past the last element taken may lie beyond the
  // 32-bit range.
  std::int64_t index = phase;
  std::int32_t taken = 0;
  // With srcLen 10, factor 3 and phase 2, elements 2, 5 and 8 are taken, index ends at 11 and
  // *pPhase becomes 1.
  for (; index < srcLen; index += factor) std::memcpy(&pDst[taken++], &pSrc[index], sizeof(float));
  *pDstLen = taken;
  *pPhase = static_cast<std::int32_t>(index - srcLen);
  return kStsOk;
}

VectorStatus ippsCompensateOffset_32f_I(float* pSrcDst, std::int32_t len, float* pSrcDstLast,
                                        float dstLast, float val) {
  if (const VectorStatus status = detail::CheckVector(len, pSrcDst, pSrcDstLast); status != kStsOk)
    return status;
  // The last input must be read before the loop overwrites it in place. For the same reason,
  // previousInput holds the unmodified x[n-1] rather than reading it back from the array.
  const float lastInput = pSrcDst[len - 1];
  float previousInput = pSrcDst[0];
  float y = static_cast<float>((previousInput + Extended{val} * dstLast) - *pSrcDstLast);
  pSrcDst[0] = y;
  for (std::int32_t n = 1; n < len; ++n) {
    const float x = pSrcDst[n];
    y = static_cast<float>((x - Extended{previousInput}) + Extended{val} * y);
    pSrcDst[n] = y;
    previousInput = x;
  }
  *pSrcDstLast = lastInput;
  return kStsOk;
}

}  // namespace vx::vm
