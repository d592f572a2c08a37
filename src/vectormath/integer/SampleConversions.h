#pragma once
// Conversions of 8-bit and 16-bit samples to and from floats, and a 16-bit
// clamp between two levels. The region entries check: pSrc, pDst null (-8);
// width or height below 1 (-6); srcStep or dstStep < 1 (-14).

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// pDst[i] = pSrc[i], sign-extended. Checks: pSrc, pDst null (-8); len < 1 (-6).
VectorStatus ippsConvert_8s16s(const std::int8_t* pSrc, std::int16_t* pDst, std::int32_t len);

// Exact widenings to float.
VectorStatus ippiConvert_8u32f_C1R(const std::uint8_t* pSrc, std::int32_t srcStep, float* pDst,
                                   std::int32_t dstStep, RegionSize roiSize);
VectorStatus ippiConvert_8s32f_C1R(const std::int8_t* pSrc, std::int32_t srcStep, float* pDst,
                                   std::int32_t dstStep, RegionSize roiSize);
VectorStatus ippiConvert_16s32f_C1R(const std::int16_t* pSrc, std::int32_t srcStep, float* pDst,
                                    std::int32_t dstStep, RegionSize roiSize);

// Floats to the destination type, saturated at its bounds; roundMode 1 rounds
// to nearest with halves to even, any other value truncates. NaN gives 0.
VectorStatus ippiConvert_32f8u_C1R(const float* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                                   std::int32_t dstStep, RegionSize roiSize,
                                   std::int32_t roundMode);
VectorStatus ippiConvert_32f8s_C1R(const float* pSrc, std::int32_t srcStep, std::int8_t* pDst,
                                   std::int32_t dstStep, RegionSize roiSize,
                                   std::int32_t roundMode);
VectorStatus ippiConvert_32f16s_C1R(const float* pSrc, std::int32_t srcStep, std::int16_t* pDst,
                                    std::int32_t dstStep, RegionSize roiSize,
                                    std::int32_t roundMode);

// Elements below levelLT become valueLT; otherwise elements above levelGT
// become valueGT. Checks: pSrcDst null (-8); len < 1 (-6); levelGT < levelLT
// (-18).
VectorStatus ippsThreshold_LTValGTVal_16s_I(std::int16_t* pSrcDst, std::int32_t len,
                                            std::int16_t levelLT, std::int16_t valueLT,
                                            std::int16_t levelGT, std::int16_t valueGT);

}  // namespace vx::vm
