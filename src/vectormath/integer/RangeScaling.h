#pragma once
// Range scaling between sample widths: one integer range mapped linearly onto
// another, for converting one channel of interleaved audio into one channel of
// another sample width. Checks: pSrc, pDst null (-8); width or height below 1
// (-6); srcStep or dstStep < 1 (-14).

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Widening: 0..255 onto the full range; 257 v - 32768 and 16843009 v - 2^31.
VectorStatus ippiScale_8u16s_C1R(const std::uint8_t* pSrc, std::int32_t srcStep, std::int16_t* pDst,
                                 std::int32_t dstStep, RegionSize roiSize);
VectorStatus ippiScale_8u32s_C1R(const std::uint8_t* pSrc, std::int32_t srcStep, std::int32_t* pDst,
                                 std::int32_t dstStep, RegionSize roiSize);

// Narrowing onto 0..255. hint 2 gives the nearest integer to the exact
// quotient ((v + 32768) / 257, v / 257, (v + 2^31) / 16843009; never a half);
// any other hint the fast shift formula, which gives one more for a few
// inputs near the halves.
VectorStatus ippiScale_16s8u_C1R(const std::int16_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                                 std::int32_t dstStep, RegionSize roiSize, std::int32_t hint);
VectorStatus ippiScale_16u8u_C1R(const std::uint16_t* pSrc, std::int32_t srcStep,
                                 std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t hint);
VectorStatus ippiScale_32s8u_C1R(const std::int32_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                                 std::int32_t dstStep, RegionSize roiSize, std::int32_t hint);

}  // namespace vx::vm
