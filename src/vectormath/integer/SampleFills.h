#pragma once
// Fills and copies of 8-bit, 16-bit and 32-bit samples, as vectors and as
// one-channel regions (one channel of interleaved frames: width 1, the frame
// size as step).

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Every element = val. Checks: pDst null (-8); len < 1 (-6).
VectorStatus ippsSet_16s(std::int16_t val, std::int16_t* pDst, std::int32_t len);

// Every element of the region = value. Checks: pDst null (-8); width or height
// below 1 (-6); dstStep < 1 (-14).
VectorStatus ippiSet_8u_C1R(std::uint8_t value, std::uint8_t* pDst, std::int32_t dstStep,
                            RegionSize roiSize);
VectorStatus ippiSet_16s_C1R(std::int16_t value, std::int16_t* pDst, std::int32_t dstStep,
                             RegionSize roiSize);
VectorStatus ippiSet_32s_C1R(std::int32_t value, std::int32_t* pDst, std::int32_t dstStep,
                             RegionSize roiSize);

// Each row of the destination region = the same row of the source region.
// Checks: pSrc, pDst null (-8); width or height below 1 (-6); the steps are
// used as given.
VectorStatus ippiCopy_8u_C1R(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                             std::int32_t dstStep, RegionSize roiSize);
VectorStatus ippiCopy_16s_C1R(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t* pDst,
                              std::int32_t dstStep, RegionSize roiSize);

}  // namespace vx::vm
