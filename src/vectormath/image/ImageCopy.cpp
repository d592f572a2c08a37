/*
 * Forwards the fill and the two copies to the region templates of RegionCopy.h, which run the
 * checks and walk the rows.
 */
#include "vectormath/image/ImageCopy.h"

#include "vectormath/image/RegionCopy.h"

namespace vx::vm {

VectorStatus ippiSet_8u_C4R(const std::uint8_t* value, std::uint8_t* pDst, std::int32_t dstStep,
                            RegionSize roiSize) {
  // The four bytes at value form the pixel written everywhere; the fill takes no source step.
  return FillRegion<4>(value, pDst, dstStep, roiSize);
}

VectorStatus ippiCopy_8u_C4R(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                             std::int32_t dstStep, RegionSize roiSize) {
  return CopyRegion<4>(pSrc, srcStep, pDst, dstStep, roiSize);
}

VectorStatus ippiCopy_32s_C1R(const std::int32_t* pSrc, std::int32_t srcStep, std::int32_t* pDst,
                              std::int32_t dstStep, RegionSize roiSize) {
  return CopyRegion<1>(pSrc, srcStep, pDst, dstStep, roiSize);
}

}  // namespace vx::vm
