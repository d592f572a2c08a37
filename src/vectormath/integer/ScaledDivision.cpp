/*
 * Implements scaled division of 8-bit and 16-bit samples, both as vectors and as regions. Each
 * entry forwards to one of three templates, which check pointers, sizes, steps and divisor in that
 * order and then process rows. Division by a constant goes through DivideRowByConstant, which
 * picks the reciprocal-table path for bytes and the exact quotient for 16-bit samples.
 * Element-by-element division goes through detail::DivideRow and folds its zero-divisor flags into
 * one status. In-place entries pass the same pointer and step as source and destination.
 */
#include "vectormath/integer/ScaledDivision.h"

#include <type_traits>

#include "platform/rtl/Conversions.h"
#include "vectormath/image/Region.h"
#include "vectormath/integer/PowerOfTwo.h"
#include "vectormath/integer/ScaledFamily.h"

namespace vx::vm {

namespace {

// Builds the table at compile time. (2'000'000 + k) / (2k) equals floor(10^6 / k + 1/2), so k = 3
// gives 333333, and k = 128, whose exact 7812.5 is a half, gives 2000128 / 256 = 7813.
constexpr std::array<float, 256> MakeReciprocalTable() {
  std::array<float, 256> table{};
  // Slot 0 only fills the table; both constant-division templates reject a zero divisor before any
  // row is reached.
  table[0] = 0.000001f;
  for (int k = 1; k < 256; ++k) {
    const int millionths = (2'000'000 + k) / (2 * k);  // 10^6 / k, halves up
    table[k] = static_cast<float>(millionths / 1e6);
  }
  return table;
}

// Divides a row by a constant. Bytes multiply by the tabulated reciprocal,
// scaled by an exact power of two: every product is exact, so the table alone
// decides the results. 16-bit samples take the exact quotient.
template <class T>
void DivideRowByConstant(const T* src, T val, T* dst, std::int64_t length, std::int32_t s) {
  if constexpr (std::is_same_v<T, std::uint8_t>) {
    // The factor is built once per row, so every byte of the row is multiplied by the same long
    // double value.
    const long double factor = ReciprocalTable8u[val] * ScaleFactorPower<long double>(s);
    for (std::int64_t i = 0; i < length; ++i) dst[i] = RoundToInt<std::uint8_t>(src[i] * factor);
  } else {
    // Exact rule with val as divisor. For src = 7, val = 2, s = 1 the divisor becomes 4, and 7 / 4
    // = 1.75 rounds to 2. A negative val flips both signs first.
    for (std::int64_t i = 0; i < length; ++i) dst[i] = ScaledQuotientToType<T>(src[i], val, s);
  }
}

// A null pointer is reported before a bad length, and both before a zero divisor. Each output
// depends only on the input at the same index, so pSrc == pDst works.
template <class T>
VectorStatus DivideByConstant(const T* pSrc, T val, T* pDst, std::int32_t len, std::int32_t s) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  if (val == 0) return kStsDivByZeroErr;
  DivideRowByConstant(pSrc, val, pDst, len, s);
  return kStsOk;
}

template <class T>
VectorStatus DivideRegionByConstant(const T* pSrc, std::int32_t srcStep, T value, T* pDst,
                                    std::int32_t dstStep, RegionSize roi, std::int32_t s) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  // Only a step below 1 is refused here.
  if (srcStep < 1 || dstStep < 1) return kStsStepErr;
  if (value == 0) return kStsDivByZeroErr;
  ForEachRow(
      roi.height, roi.width,
      [=](const T* src, T* dst, std::int64_t length) {
        DivideRowByConstant(src, value, dst, length, s);
      },
      Plane<const T>{pSrc, srcStep}, Plane<T>{pDst, dstStep});
  return kStsOk;
}

// pDst = pSrc2 / pSrc1 over three regions; every row is done, and 6 is
// returned once if any divisor was 0.
template <class T>
VectorStatus DivideRegions(const T* pSrc1, std::int32_t src1Step, const T* pSrc2,
                           std::int32_t src2Step, T* pDst, std::int32_t dstStep, RegionSize roi,
                           std::int32_t s) {
  if (pSrc1 == nullptr || pSrc2 == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  if (src1Step < 1 || src2Step < 1 || dstStep < 1) return kStsStepErr;
  // Set by any row that meets a zero divisor. The loop never stops early, so every row is still
  // written.
  bool zeroDivisor = false;
  ForEachRow(
      roi.height, roi.width,
      [&](const T* divisors, const T* dividends, T* dst, std::int64_t length) {
        // pSrc1 rows supply the divisors and pSrc2 rows the dividends; |= keeps a zero flag raised
        // by an earlier row.
        zeroDivisor |= detail::DivideRow(divisors, dividends, dst, length, s);
      },
      Plane<const T>{pSrc1, src1Step}, Plane<const T>{pSrc2, src2Step}, Plane<T>{pDst, dstStep});
  return zeroDivisor ? kStsWarnDivByZero : kStsOk;
}

}  // namespace

// Initialised from a constexpr call, so the table is constant-initialised and ready before any
// dynamic initialisation that reads it.
const std::array<float, 256> ReciprocalTable8u = MakeReciprocalTable();

// The pSrc region divides the pSrcDst region, which is both dividend and destination and uses one
// step for both roles.
VectorStatus ippiDiv_8u_C1IRSfs(const std::uint8_t* pSrc, std::int32_t srcStep,
                                std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t scaleFactor) {
  return DivideRegions(pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize,
                       scaleFactor);
}

VectorStatus ippiDiv_16s_C1IRSfs(const std::int16_t* pSrc, std::int32_t srcStep,
                                 std::int16_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor) {
  return DivideRegions(pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize,
                       scaleFactor);
}

VectorStatus ippsDivC_8u_Sfs(const std::uint8_t* pSrc, std::uint8_t val, std::uint8_t* pDst,
                             std::int32_t len, std::int32_t scaleFactor) {
  return DivideByConstant(pSrc, val, pDst, len, scaleFactor);
}

VectorStatus ippsDivC_16s_Sfs(const std::int16_t* pSrc, std::int16_t val, std::int16_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor) {
  return DivideByConstant(pSrc, val, pDst, len, scaleFactor);
}

VectorStatus ippsDivC_16s_ISfs(std::int16_t val, std::int16_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor) {
  return DivideByConstant(pSrcDst, val, pSrcDst, len, scaleFactor);
}

VectorStatus ippiDivC_8u_C1RSfs(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t value,
                                std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                std::int32_t scaleFactor) {
  return DivideRegionByConstant(pSrc, srcStep, value, pDst, dstStep, roiSize, scaleFactor);
}

// In-place form: source and destination share pSrcDst and srcDstStep.
VectorStatus ippiDivC_8u_C1IRSfs(std::uint8_t value, std::uint8_t* pSrcDst, std::int32_t srcDstStep,
                                 RegionSize roiSize, std::int32_t scaleFactor) {
  return DivideRegionByConstant(pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize,
                                scaleFactor);
}

VectorStatus ippiDivC_16s_C1RSfs(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t value,
                                 std::int16_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor) {
  return DivideRegionByConstant(pSrc, srcStep, value, pDst, dstStep, roiSize, scaleFactor);
}

VectorStatus ippiDivC_16s_C1IRSfs(std::int16_t value, std::int16_t* pSrcDst,
                                  std::int32_t srcDstStep, RegionSize roiSize,
                                  std::int32_t scaleFactor) {
  return DivideRegionByConstant(pSrcDst, srcDstStep, value, pSrcDst, srcDstStep, roiSize,
                                scaleFactor);
}

}  // namespace vx::vm
