#pragma once
// Scaled arithmetic on 32-bit signed integers and bytes. Every entry stores
// saturate(roundEven(v * 2^-scaleFactor)) for the exact v of the operation
// (ScaleRule.h); no scale factor is refused. Checks: every pointer (-8), then
// len < 1 (-6); nothing is written when one fails. Out-of-place forms accept
// pDst == pSrc.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// v = pSrcDst[i] + pSrc[i], - pSrc[i], x pSrc[i].
VectorStatus ippsAdd_32s_ISfs(const std::int32_t* pSrc, std::int32_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor);
VectorStatus ippsSub_32s_ISfs(const std::int32_t* pSrc, std::int32_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor);
VectorStatus ippsMul_32s_ISfs(const std::int32_t* pSrc, std::int32_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor);
VectorStatus ippsAdd_8u_ISfs(const std::uint8_t* pSrc, std::uint8_t* pSrcDst, std::int32_t len,
                             std::int32_t scaleFactor);
VectorStatus ippsSub_8u_ISfs(const std::uint8_t* pSrc, std::uint8_t* pSrcDst, std::int32_t len,
                             std::int32_t scaleFactor);
VectorStatus ippsMul_8u_ISfs(const std::uint8_t* pSrc, std::uint8_t* pSrcDst, std::int32_t len,
                             std::int32_t scaleFactor);

// v = pSrcDst[i] / pSrc[i], the exact quotient. A zero divisor stores
// 2147483647, -2147483648 or 0 by the sign of the dividend and makes the entry
// return 6 after the whole vector is done.
VectorStatus ippsDiv_32s_ISfs(const std::int32_t* pSrc, std::int32_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor);

// v = pSrcDst[i] + val, - val, x val.
VectorStatus ippsAddC_32s_ISfs(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor);
VectorStatus ippsSubC_32s_ISfs(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor);
VectorStatus ippsMulC_32s_ISfs(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor);

// v = pSrc[i] + val, - val, val - pSrc[i], x val.
VectorStatus ippsAddC_32s_Sfs(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor);
VectorStatus ippsSubC_32s_Sfs(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor);
VectorStatus ippsSubCRev_32s_Sfs(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                                 std::int32_t len, std::int32_t scaleFactor);
VectorStatus ippsMulC_32s_Sfs(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor);

// *pDp = rule(sum of pSrc1[i] x pSrc2[i]), the sum taken exactly.
VectorStatus ippsDotProd_32s_Sfs(const std::int32_t* pSrc1, const std::int32_t* pSrc2,
                                 std::int32_t len, std::int32_t* pDp, std::int32_t scaleFactor);

}  // namespace vx::vm
