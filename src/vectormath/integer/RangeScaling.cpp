/*
 * Maps 8-bit samples onto the full 16-bit and 32-bit signed ranges, and narrows 16-bit and 32-bit
 * samples back onto 0..255. Every entry hands a per-element lambda to ConvertRegion, which walks
 * the region and returns the status. Each narrowing entry builds two lambdas, a shift formula and
 * an exact rounded quotient, and Narrow picks one of them from the hint for the whole region.
 */
#include "vectormath/integer/RangeScaling.h"

#include "vectormath/image/RegionCopy.h"
#include "vectormath/integer/ScaleRule.h"

namespace vx::vm {

namespace {

// Only this hint value selects the exact quotient; every other value, including 0, uses the shift
// formula.
constexpr std::int32_t kAccurate = 2;
// 255 x kByteRepeat is 2^32 - 1, so the 32-bit widening maps 255 to 2^31 - 1; the 64-bit type
// keeps that product from overflowing before the subtraction.
constexpr std::int64_t kByteRepeat = 16843009;  // 0x01010101
constexpr std::int64_t kHalfRange32 = std::int64_t{1} << 31;

// ((v - (v >> 8)) >> shift) + 128 with arithmetic shifts, kept to its low byte.
std::uint8_t FastNarrowing(std::int32_t v, int shift) {
  return static_cast<std::uint8_t>(((v - (v >> 8)) >> shift) + 128);
}

// The nearest integer to (v + offset) / divisor, which lies in 0..255.
std::uint8_t AccurateNarrowing(std::int64_t v, std::int64_t offset, std::int64_t divisor) {
  return static_cast<std::uint8_t>(RoundEvenQuotient(v + offset, divisor));
}

template <class From, class Fast, class Accurate>
VectorStatus Narrow(const From* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                    std::int32_t dstStep, RegionSize roi, std::int32_t hint, Fast fast,
                    Accurate accurate) {
  if (hint == kAccurate) return ConvertRegion(pSrc, srcStep, pDst, dstStep, roi, accurate);
  return ConvertRegion(pSrc, srcStep, pDst, dstStep, roi, fast);
}

}  // namespace

VectorStatus ippiScale_8u16s_C1R(const std::uint8_t* pSrc, std::int32_t srcStep, std::int16_t* pDst,
                                 std::int32_t dstStep, RegionSize roiSize) {
  return ConvertRegion(pSrc, srcStep, pDst, dstStep, roiSize,
                       [](std::uint8_t v) { return static_cast<std::int16_t>(257 * v - 32768); });
}

VectorStatus ippiScale_8u32s_C1R(const std::uint8_t* pSrc, std::int32_t srcStep, std::int32_t* pDst,
                                 std::int32_t dstStep, RegionSize roiSize) {
  return ConvertRegion(pSrc, srcStep, pDst, dstStep, roiSize, [](std::uint8_t v) {
    return static_cast<std::int32_t>(kByteRepeat * v - kHalfRange32);
  });
}

VectorStatus ippiScale_16s8u_C1R(const std::int16_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                                 std::int32_t dstStep, RegionSize roiSize, std::int32_t hint) {
  return Narrow(
      pSrc, srcStep, pDst, dstStep, roiSize, hint,
      [](std::int16_t v) { return FastNarrowing(v, 8); },
      [](std::int16_t v) { return AccurateNarrowing(v, 32768, 257); });
}

VectorStatus ippiScale_16u8u_C1R(const std::uint16_t* pSrc, std::int32_t srcStep,
                                 std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t hint) {
  return Narrow(
      pSrc, srcStep, pDst, dstStep, roiSize, hint,
      [](std::uint16_t v) { return FastNarrowing(v - 32768, 8); },
      [](std::uint16_t v) { return AccurateNarrowing(v, 0, 257); });
}

VectorStatus ippiScale_32s8u_C1R(const std::int32_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                                 std::int32_t dstStep, RegionSize roiSize, std::int32_t hint) {
  return Narrow(
      pSrc, srcStep, pDst, dstStep, roiSize, hint,
      [](std::int32_t v) { return FastNarrowing(v, 24); },
      [](std::int32_t v) { return AccurateNarrowing(v, kHalfRange32, kByteRepeat); });
}

}  // namespace vx::vm
