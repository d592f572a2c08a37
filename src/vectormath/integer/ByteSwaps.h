#pragma once
// Byte-order swaps of 16-bit, 24-bit (three bytes each) and 32-bit elements.
// Checks: pointers null (-8), then len < 1 (-6). Each element is read whole
// before any byte of it is written, so pDst may be pSrc.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

VectorStatus ippsSwapBytes_16u(const std::uint16_t* pSrc, std::uint16_t* pDst, std::int32_t len);
// len counts elements of three bytes: the first and third byte trade places.
VectorStatus ippsSwapBytes_24u(const std::uint8_t* pSrc, std::uint8_t* pDst, std::int32_t len);
VectorStatus ippsSwapBytes_32u(const std::uint32_t* pSrc, std::uint32_t* pDst, std::int32_t len);
VectorStatus ippsSwapBytes_32u_I(std::uint32_t* pSrcDst, std::int32_t len);

}  // namespace vx::vm
