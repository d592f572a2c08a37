#pragma once
// Bitwise logic on 32-bit words and shifts of 32-bit signed integers. Checks:
// every pointer (-8), then len < 1 (-6), then for the shifts a negative count
// (-32); nothing is written when one fails. Out-of-place forms accept
// pDst == pSrc.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// pSrcDst[i] = pSrcDst[i] op pSrc[i].
VectorStatus ippsAnd_32u_I(const std::uint32_t* pSrc, std::uint32_t* pSrcDst, std::int32_t len);
VectorStatus ippsOr_32u_I(const std::uint32_t* pSrc, std::uint32_t* pSrcDst, std::int32_t len);
VectorStatus ippsXor_32u_I(const std::uint32_t* pSrc, std::uint32_t* pSrcDst, std::int32_t len);

// pSrcDst[i] = pSrcDst[i] op val.
VectorStatus ippsAndC_32u_I(std::uint32_t val, std::uint32_t* pSrcDst, std::int32_t len);
VectorStatus ippsOrC_32u_I(std::uint32_t val, std::uint32_t* pSrcDst, std::int32_t len);
VectorStatus ippsXorC_32u_I(std::uint32_t val, std::uint32_t* pSrcDst, std::int32_t len);

// pDst[i] = pSrc[i] op val.
VectorStatus ippsAndC_32u(const std::uint32_t* pSrc, std::uint32_t val, std::uint32_t* pDst,
                          std::int32_t len);
VectorStatus ippsOrC_32u(const std::uint32_t* pSrc, std::uint32_t val, std::uint32_t* pDst,
                         std::int32_t len);
VectorStatus ippsXorC_32u(const std::uint32_t* pSrc, std::uint32_t val, std::uint32_t* pDst,
                          std::int32_t len);

// Shifts by val bits: left with zeros entering (0 from 32 on), right
// arithmetically (-1 or 0 by the sign from 32 on).
VectorStatus ippsLShiftC_32s(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                             std::int32_t len);
VectorStatus ippsRShiftC_32s(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                             std::int32_t len);
VectorStatus ippsLShiftC_32s_I(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len);
VectorStatus ippsRShiftC_32s_I(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len);

}  // namespace vx::vm
