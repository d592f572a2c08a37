#pragma once
// Saturating 8-bit and 16-bit sample arithmetic with a scale factor: every
// element stores saturate(roundEven(v * 2^-scaleFactor)) for the exact v of
// the operation (ScaledFamily.h has the rule's shortcuts and their order), as
// vectors and as one-channel regions. The first operand of a subtraction is
// the element being processed. Out-of-place forms accept pDst == pSrc (with
// equal steps).
//
// Checks, first failing one wins, nothing written:
//   vector in place:                  pSrcDst null (-8); len < 1 (-6)
//   vector:                           pSrc or pDst null (-8); len < 1 (-6)
//   image with constant, in place:    pSrcDst null (-8); width or height < 1 (-6)
//   two images, image with constant:  either pointer null (-8); width or height < 1 (-6)
// The steps of the arithmetic are not checked; a result that is all zeros or
// all 255 is written by the region fill, whose step check (-14) then applies.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// v = a + b.
VectorStatus ippiAdd_8u_C1IRSfs(const std::uint8_t* pSrc, std::int32_t srcStep,
                                std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t scaleFactor);
VectorStatus ippiAddC_8u_C1IRSfs(std::uint8_t value, std::uint8_t* pSrcDst, std::int32_t srcDstStep,
                                 RegionSize roiSize, std::int32_t scaleFactor);
VectorStatus ippiAddC_8u_C1RSfs(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t value,
                                std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                std::int32_t scaleFactor);
VectorStatus ippsAddC_8u_ISfs(std::uint8_t val, std::uint8_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor);
VectorStatus ippsAddC_8u_Sfs(const std::uint8_t* pSrc, std::uint8_t val, std::uint8_t* pDst,
                             std::int32_t len, std::int32_t scaleFactor);
VectorStatus ippiAdd_16s_C1IRSfs(const std::int16_t* pSrc, std::int32_t srcStep,
                                 std::int16_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor);
VectorStatus ippiAddC_16s_C1IRSfs(std::int16_t value, std::int16_t* pSrcDst,
                                  std::int32_t srcDstStep, RegionSize roiSize,
                                  std::int32_t scaleFactor);
VectorStatus ippiAddC_16s_C1RSfs(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t value,
                                 std::int16_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor);
VectorStatus ippsAddC_16s_ISfs(std::int16_t val, std::int16_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor);
VectorStatus ippsAddC_16s_Sfs(const std::int16_t* pSrc, std::int16_t val, std::int16_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor);

// v = a - b, a the element being processed.
VectorStatus ippiSub_8u_C1IRSfs(const std::uint8_t* pSrc, std::int32_t srcStep,
                                std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t scaleFactor);
VectorStatus ippiSubC_8u_C1IRSfs(std::uint8_t value, std::uint8_t* pSrcDst, std::int32_t srcDstStep,
                                 RegionSize roiSize, std::int32_t scaleFactor);
VectorStatus ippiSubC_8u_C1RSfs(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t value,
                                std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                std::int32_t scaleFactor);
VectorStatus ippsSubC_8u_ISfs(std::uint8_t val, std::uint8_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor);
VectorStatus ippsSubC_8u_Sfs(const std::uint8_t* pSrc, std::uint8_t val, std::uint8_t* pDst,
                             std::int32_t len, std::int32_t scaleFactor);
VectorStatus ippiSub_16s_C1IRSfs(const std::int16_t* pSrc, std::int32_t srcStep,
                                 std::int16_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor);
VectorStatus ippiSubC_16s_C1IRSfs(std::int16_t value, std::int16_t* pSrcDst,
                                  std::int32_t srcDstStep, RegionSize roiSize,
                                  std::int32_t scaleFactor);
VectorStatus ippiSubC_16s_C1RSfs(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t value,
                                 std::int16_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor);
VectorStatus ippsSubC_16s_ISfs(std::int16_t val, std::int16_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor);
VectorStatus ippsSubC_16s_Sfs(const std::int16_t* pSrc, std::int16_t val, std::int16_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor);

// v = a x b.
VectorStatus ippiMul_8u_C1IRSfs(const std::uint8_t* pSrc, std::int32_t srcStep,
                                std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t scaleFactor);
VectorStatus ippiMulC_8u_C1IRSfs(std::uint8_t value, std::uint8_t* pSrcDst, std::int32_t srcDstStep,
                                 RegionSize roiSize, std::int32_t scaleFactor);
VectorStatus ippiMulC_8u_C1RSfs(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t value,
                                std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                std::int32_t scaleFactor);
VectorStatus ippsMulC_8u_ISfs(std::uint8_t val, std::uint8_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor);
VectorStatus ippsMulC_8u_Sfs(const std::uint8_t* pSrc, std::uint8_t val, std::uint8_t* pDst,
                             std::int32_t len, std::int32_t scaleFactor);
VectorStatus ippiMul_16s_C1IRSfs(const std::int16_t* pSrc, std::int32_t srcStep,
                                 std::int16_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor);
VectorStatus ippiMulC_16s_C1IRSfs(std::int16_t value, std::int16_t* pSrcDst,
                                  std::int32_t srcDstStep, RegionSize roiSize,
                                  std::int32_t scaleFactor);
VectorStatus ippiMulC_16s_C1RSfs(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t value,
                                 std::int16_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor);
VectorStatus ippsMulC_16s_ISfs(std::int16_t val, std::int16_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor);
VectorStatus ippsMulC_16s_Sfs(const std::int16_t* pSrc, std::int16_t val, std::int16_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor);

// pSrcDst[i] = saturate(pSrcDst[i] + pSrc[i]), unscaled. Checks: pSrc or
// pSrcDst null (-8); len < 1 (-6).
VectorStatus ippsAdd_16s_I(const std::int16_t* pSrc, std::int16_t* pSrcDst, std::int32_t len);

}  // namespace vx::vm
