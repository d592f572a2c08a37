#pragma once
// Fills and copies of image regions. Row r of an operand starts at its pointer
// plus r x its step; bytes between rows are never touched.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Every 4-byte pixel of the region = value[0..3], copied unchanged. Checks:
// pDst, value null (-8); width, height below 1 (-6); dstStep < 1 (-14).
VectorStatus ippiSet_8u_C4R(const std::uint8_t* value, std::uint8_t* pDst, std::int32_t dstStep,
                            RegionSize roiSize);
// Each row of the destination region = the same row of the source region.
// Checks: pSrc, pDst null (-8); width, height below 1 (-6). The steps are used
// as given (0 reuses one row, a negative step walks upward).
VectorStatus ippiCopy_8u_C4R(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                             std::int32_t dstStep, RegionSize roiSize);
VectorStatus ippiCopy_32s_C1R(const std::int32_t* pSrc, std::int32_t srcStep, std::int32_t* pDst,
                              std::int32_t dstStep, RegionSize roiSize);

}  // namespace vx::vm
