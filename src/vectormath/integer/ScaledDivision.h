#pragma once
// Scaled division of 8-bit and 16-bit samples: each element stores the
// nearest integer (halves to even) to dividend x 2^-scaleFactor / divisor,
// saturated, except that the 8-bit division by a constant multiplies by a
// six-decimal reciprocal instead (ReciprocalTable8u), so a few results differ
// from exact division. No scale factor is refused. Out-of-place forms accept
// pDst == pSrc (with equal steps).

#include <array>
#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Entry k (1..255): 1/k rounded to six decimals, halves up, as the nearest
// float. Entry 0 is 0.000001 and never used.
extern const std::array<float, 256> ReciprocalTable8u;

// pSrcDst = pSrcDst / pSrc, element by element. A zero divisor stores the
// dividend's sign saturated (0 for 0) and makes the entry return 6 once the
// whole region is done. Checks: pSrc, pSrcDst null (-8); width or height below
// 1 (-6); srcStep or srcDstStep < 1 (-14).
VectorStatus ippiDiv_8u_C1IRSfs(const std::uint8_t* pSrc, std::int32_t srcStep,
                                std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t scaleFactor);
VectorStatus ippiDiv_16s_C1IRSfs(const std::int16_t* pSrc, std::int32_t srcStep,
                                 std::int16_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor);

// pDst[i] = pSrc[i] / val. Checks: pSrc, pDst null (-8); len < 1 (-6);
// val = 0 (-10).
VectorStatus ippsDivC_8u_Sfs(const std::uint8_t* pSrc, std::uint8_t val, std::uint8_t* pDst,
                             std::int32_t len, std::int32_t scaleFactor);
VectorStatus ippsDivC_16s_Sfs(const std::int16_t* pSrc, std::int16_t val, std::int16_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor);
VectorStatus ippsDivC_16s_ISfs(std::int16_t val, std::int16_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor);

// Every element of the region divided by value, row by row as the vector
// entries do. Checks: pointers null (-8); width or height below 1 (-6); steps
// < 1 (-14); value = 0 (-10).
VectorStatus ippiDivC_8u_C1RSfs(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t value,
                                std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                std::int32_t scaleFactor);
VectorStatus ippiDivC_8u_C1IRSfs(std::uint8_t value, std::uint8_t* pSrcDst, std::int32_t srcDstStep,
                                 RegionSize roiSize, std::int32_t scaleFactor);
VectorStatus ippiDivC_16s_C1RSfs(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t value,
                                 std::int16_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor);
VectorStatus ippiDivC_16s_C1IRSfs(std::int16_t value, std::int16_t* pSrcDst,
                                  std::int32_t srcDstStep, RegionSize roiSize,
                                  std::int32_t scaleFactor);

}  // namespace vx::vm
