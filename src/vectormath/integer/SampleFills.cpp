/*
 * Fills 16-bit vectors, and 8-, 16- and 32-bit one-channel regions, with one value. It also copies
 * 8-bit and 16-bit regions row by row. Each entry goes through a shared region or vector helper.
 */
#include "vectormath/integer/SampleFills.h"

#include "vectormath/image/RegionCopy.h"
#include "vectormath/integer/ScaledFamily.h"

namespace vx::vm {

VectorStatus ippsSet_16s(std::int16_t val, std::int16_t* pDst, std::int32_t len) {
  // The vector fill checks its own arguments before FillVector runs, the null pointer first.
  if (pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  return detail::FillVector(val, pDst, len);
}

VectorStatus ippiSet_8u_C1R(std::uint8_t value, std::uint8_t* pDst, std::int32_t dstStep,
                            RegionSize roiSize) {
  // FillRegion reads the fill value through a pointer, so the address of the by-value parameter is
  // passed; it lives until the call returns.
  return FillRegion<1>(&value, pDst, dstStep, roiSize);
}

VectorStatus ippiSet_16s_C1R(std::int16_t value, std::int16_t* pDst, std::int32_t dstStep,
                             RegionSize roiSize) {
  return FillRegion<1>(&value, pDst, dstStep, roiSize);
}

VectorStatus ippiSet_32s_C1R(std::int32_t value, std::int32_t* pDst, std::int32_t dstStep,
                             RegionSize roiSize) {
  return FillRegion<1>(&value, pDst, dstStep, roiSize);
}

VectorStatus ippiCopy_8u_C1R(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                             std::int32_t dstStep, RegionSize roiSize) {
  return CopyRegion<1>(pSrc, srcStep, pDst, dstStep, roiSize);
}

VectorStatus ippiCopy_16s_C1R(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t* pDst,
                              std::int32_t dstStep, RegionSize roiSize) {
  return CopyRegion<1>(pSrc, srcStep, pDst, dstStep, roiSize);
}

}  // namespace vx::vm
