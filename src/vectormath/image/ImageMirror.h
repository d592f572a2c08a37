#pragma once
// Mirrors of 3-byte and 4-byte pixel regions. flip 0 turns the region upside
// down, 1 mirrors it left to right, 2 does both (a half turn). Checks: the
// pointers null (-8, source first); width, height below 1 (-6); flip other
// than 0, 1, 2 (-21). The steps are not checked.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// In place: pairs of pixels trade places.
VectorStatus ippiMirror_8u_C3IR(std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t flip);
// Out of place: each destination pixel = the mirrored source pixel. A
// destination that is the source region itself (same pointer and step) is
// mirrored in place.
VectorStatus ippiMirror_8u_C3R(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                               std::int32_t dstStep, RegionSize roiSize, std::int32_t flip);
VectorStatus ippiMirror_8u_C4R(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                               std::int32_t dstStep, RegionSize roiSize, std::int32_t flip);

}  // namespace vx::vm
