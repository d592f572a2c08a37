/*
 * Converts 8-bit and 16-bit samples to float, and floats back to 8-bit and 16-bit integers, over
 * one-channel regions. It also widens signed 8-bit vectors to 16 bits and clamps 16-bit vectors in
 * place between two levels. The region entries hand a per-element lambda to ConvertRegion, which
 * applies the checks and returns the status; the two vector entries check their own arguments and
 * loop directly.
 */
#include "vectormath/integer/SampleConversions.h"

#include "platform/rtl/Conversions.h"
#include "vectormath/image/RegionCopy.h"

namespace vx::vm {

namespace {

// Only this roundMode value selects rounding; every other value truncates.
constexpr std::int32_t kRoundToNearest = 1;

template <class From>
VectorStatus ToFloat(const From* pSrc, std::int32_t srcStep, float* pDst, std::int32_t dstStep,
                     RegionSize roi) {
  // Exact for every input here, since float represents every integer up to 2^24 and these inputs
  // have at most 16 bits.
  return ConvertRegion(pSrc, srcStep, pDst, dstStep, roi,
                       [](From x) { return static_cast<float>(x); });
}

template <class To>
VectorStatus FromFloat(const float* pSrc, std::int32_t srcStep, To* pDst, std::int32_t dstStep,
                       RegionSize roi, std::int32_t roundMode) {
  if (roundMode == kRoundToNearest)
    return ConvertRegion(pSrc, srcStep, pDst, dstStep, roi,
                         [](float x) { return RoundToInt<To>(x); });
  return ConvertRegion(pSrc, srcStep, pDst, dstStep, roi,
                       [](float x) { return TruncToInt<To>(x); });
}

}  // namespace

VectorStatus ippsConvert_8s16s(const std::int8_t* pSrc, std::int16_t* pDst, std::int32_t len) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  // Null pointers are reported before the length, so a null pointer with len 0 returns the
  // null-pointer status.
  if (len < 1) return kStsSizeErr;
  // Assigning int8 to int16 sign-extends, so -1 stays -1.
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = pSrc[i];
  return kStsOk;
}

VectorStatus ippiConvert_8u32f_C1R(const std::uint8_t* pSrc, std::int32_t srcStep, float* pDst,
                                   std::int32_t dstStep, RegionSize roiSize) {
  return ToFloat(pSrc, srcStep, pDst, dstStep, roiSize);
}

VectorStatus ippiConvert_8s32f_C1R(const std::int8_t* pSrc, std::int32_t srcStep, float* pDst,
                                   std::int32_t dstStep, RegionSize roiSize) {
  return ToFloat(pSrc, srcStep, pDst, dstStep, roiSize);
}

VectorStatus ippiConvert_16s32f_C1R(const std::int16_t* pSrc, std::int32_t srcStep, float* pDst,
                                    std::int32_t dstStep, RegionSize roiSize) {
  return ToFloat(pSrc, srcStep, pDst, dstStep, roiSize);
}

VectorStatus ippiConvert_32f8u_C1R(const float* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                                   std::int32_t dstStep, RegionSize roiSize,
                                   std::int32_t roundMode) {
  return FromFloat(pSrc, srcStep, pDst, dstStep, roiSize, roundMode);
}

VectorStatus ippiConvert_32f8s_C1R(const float* pSrc, std::int32_t srcStep, std::int8_t* pDst,
                                   std::int32_t dstStep, RegionSize roiSize,
                                   std::int32_t roundMode) {
  return FromFloat(pSrc, srcStep, pDst, dstStep, roiSize, roundMode);
}

VectorStatus ippiConvert_32f16s_C1R(const float* pSrc, std::int32_t srcStep, std::int16_t* pDst,
                                    std::int32_t dstStep, RegionSize roiSize,
                                    std::int32_t roundMode) {
  return FromFloat(pSrc, srcStep, pDst, dstStep, roiSize, roundMode);
}

VectorStatus ippsThreshold_LTValGTVal_16s_I(std::int16_t* pSrcDst, std::int32_t len,
                                            std::int16_t levelLT, std::int16_t valueLT,
                                            std::int16_t levelGT, std::int16_t valueGT) {
  if (pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  if (levelGT < levelLT) return kStsThreshOrderErr;
  for (std::int32_t i = 0; i < len; ++i) {
    // The else keeps a replaced element from being tested again, and an element equal to either
    // level is left unchanged. Example with levelLT = -100 and levelGT = 100: -150 becomes
    // valueLT, 100 stays, 101 becomes valueGT.
    if (pSrcDst[i] < levelLT)
      pSrcDst[i] = valueLT;
    else if (pSrcDst[i] > levelGT)
      pSrcDst[i] = valueGT;
  }
  return kStsOk;
}

}  // namespace vx::vm
