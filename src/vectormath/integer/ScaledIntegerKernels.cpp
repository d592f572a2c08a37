/*
 * Defines the 32-bit and 8-bit vector entries of the scaled family by instantiating its templates
 * with an element type and an Op. Checks, fill-or-copy shortcuts and the scale rule therefore all
 * come from ScaledFamily.h. Division calls detail::DivideRow directly and turns its zero-divisor
 * flag into a warning. The dot product sums exactly in 128 bits before scaling once.
 */
#include "vectormath/integer/ScaledIntegerKernels.h"

#include "vectormath/integer/ScaledFamily.h"

namespace vx::vm {

using detail::Op;

// 32-bit elements skip the narrow row and take the 128-bit rule. The worst sum, -2^32, makes
// ZeroFrom 33, so s >= 33 fills zeros.
VectorStatus ippsAdd_32s_ISfs(const std::int32_t* pSrc, std::int32_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor) {
  return detail::VectorWithVectorInPlace<std::int32_t, Op::Add>(pSrc, pSrcDst, len, scaleFactor);
}
VectorStatus ippsSub_32s_ISfs(const std::int32_t* pSrc, std::int32_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor) {
  return detail::VectorWithVectorInPlace<std::int32_t, Op::Sub>(pSrc, pSrcDst, len, scaleFactor);
}
// Products reach 2^62 at (-2^31)^2, so ZeroFrom is 63, and only s >= 63 fills zeros without
// multiplying.
VectorStatus ippsMul_32s_ISfs(const std::int32_t* pSrc, std::int32_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor) {
  return detail::VectorWithVectorInPlace<std::int32_t, Op::Mul>(pSrc, pSrcDst, len, scaleFactor);
}
// For bytes the largest sum is 510, so s from 10 up stores zeros, while s from 0 to 9 uses the
// 32-bit narrow row.
VectorStatus ippsAdd_8u_ISfs(const std::uint8_t* pSrc, std::uint8_t* pSrcDst, std::int32_t len,
                             std::int32_t scaleFactor) {
  return detail::VectorWithVectorInPlace<std::uint8_t, Op::Add>(pSrc, pSrcDst, len, scaleFactor);
}
VectorStatus ippsSub_8u_ISfs(const std::uint8_t* pSrc, std::uint8_t* pSrcDst, std::int32_t len,
                             std::int32_t scaleFactor) {
  return detail::VectorWithVectorInPlace<std::uint8_t, Op::Sub>(pSrc, pSrcDst, len, scaleFactor);
}
// 255 * 255 = 65025 fits the narrow 32-bit row, and s >= 17 gives all zeros.
VectorStatus ippsMul_8u_ISfs(const std::uint8_t* pSrc, std::uint8_t* pSrcDst, std::int32_t len,
                             std::int32_t scaleFactor) {
  return detail::VectorWithVectorInPlace<std::uint8_t, Op::Mul>(pSrc, pSrcDst, len, scaleFactor);
}

// pSrc holds the divisors, and no scale-factor shortcut applies. INT32_MIN / -1 with s = 0 becomes
// 2^31 / 1 and saturates to INT32_MAX.
VectorStatus ippsDiv_32s_ISfs(const std::int32_t* pSrc, std::int32_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor) {
  if (pSrc == nullptr || pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  return detail::DivideRow(pSrc, pSrcDst, pSrcDst, len, scaleFactor) ? kStsWarnDivByZero : kStsOk;
}

VectorStatus ippsAddC_32s_ISfs(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::int32_t, Op::Add>(val, pSrcDst, len, scaleFactor);
}
VectorStatus ippsSubC_32s_ISfs(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::int32_t, Op::Sub>(val, pSrcDst, len, scaleFactor);
}
// val = 0 fills zeros for any s, and val = 1 with s = 0 returns without touching the data.
VectorStatus ippsMulC_32s_ISfs(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::int32_t, Op::Mul>(val, pSrcDst, len, scaleFactor);
}

// val = 0 with s = 0 becomes a memmove copy, so overlapping pSrc and pDst are handled.
VectorStatus ippsAddC_32s_Sfs(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::int32_t, Op::Add>(pSrc, val, pDst, len, scaleFactor);
}
VectorStatus ippsSubC_32s_Sfs(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::int32_t, Op::Sub>(pSrc, val, pDst, len, scaleFactor);
}
// Stores val - pSrc[i]. This op never takes the copy shortcut, so val = 0 negates, and INT32_MIN
// becomes INT32_MAX.
VectorStatus ippsSubCRev_32s_Sfs(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                                 std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::int32_t, Op::SubRev>(pSrc, val, pDst, len, scaleFactor);
}
VectorStatus ippsMulC_32s_Sfs(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::int32_t, Op::Mul>(pSrc, val, pDst, len, scaleFactor);
}

VectorStatus ippsDotProd_32s_Sfs(const std::int32_t* pSrc1, const std::int32_t* pSrc2,
                                 std::int32_t len, std::int32_t* pDp, std::int32_t scaleFactor) {
  if (pSrc1 == nullptr || pSrc2 == nullptr || pDp == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  // Each product is below 2^62 in magnitude and there are fewer than 2^31 of
  // them, so the 128-bit sum is exact.
  Wide sum = 0;
  // Widening one factor to int64 keeps each product from overflowing. The scale rule then rounds
  // the total once rather than each product.
  for (std::int32_t i = 0; i < len; ++i) sum += std::int64_t{pSrc1[i]} * pSrc2[i];
  *pDp = ScaleToType<std::int32_t>(sum, scaleFactor);
  return kStsOk;
}

}  // namespace vx::vm
