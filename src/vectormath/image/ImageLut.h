#pragma once
// A lookup with linear interpolation, one table per channel of 4-byte pixels.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Channel c of every pixel is mapped through the levels pLevels[c][0..n-1] and
// values pValues[c][0..n-1], n = nLevels[c]: a byte between two levels gets the
// value interpolated between theirs, rounded half up; bytes below the first
// level or from the last on keep their value; results are clamped to 0..255.
// Levels are expected not to decrease, the first at most 256 and the last at
// least 0, values below 2^30 in magnitude; other arrays give bytes of no
// particular meaning but never a read or write outside the tables.
// Checks: pSrc, pDst, pValues, pLevels, nLevels null (-8); then per channel
// pValues[c], pLevels[c] null (-8), nLevels[c] < 2 (-106); then width or height
// below 1 (-6); then srcStep, dstStep < 1 (-14).
VectorStatus ippiLUT_Linear_8u_C4R(const std::uint8_t* pSrc, std::int32_t srcStep,
                                   std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                   const std::int32_t* pValues[4], const std::int32_t* pLevels[4],
                                   const std::int32_t nLevels[4]);

}  // namespace vx::vm
