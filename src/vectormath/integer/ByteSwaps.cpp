/*
 * Reverses the byte order of 2-, 3- and 4-byte elements with one template. Every entry forwards to
 * ReverseBytes with its element size, and the in-place 32-bit form passes one buffer twice.
 */
#include "vectormath/integer/ByteSwaps.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vx::vm {

namespace {

// Reverses the order of the kBytes bytes of each of len elements.
template <int kBytes>
VectorStatus ReverseBytes(const void* pSrc, void* pDst, std::int32_t len) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  const auto* src = static_cast<const std::uint8_t*>(pSrc);
  auto* dst = static_cast<std::uint8_t*>(pDst);
  // The index is 64 bits, so i * kBytes cannot overflow when len is near 2^31.
  for (std::int64_t i = 0; i < len; ++i) {
    // Copying the element out first lets the destination equal the source. For example, the 3-byte
    // element 11 22 33 is written back as 33 22 11.
    std::array<std::uint8_t, kBytes> element;
    std::memcpy(element.data(), src + i * kBytes, kBytes);
    std::reverse_copy(element.begin(), element.end(), dst + i * kBytes);
  }
  return kStsOk;
}

}  // namespace

VectorStatus ippsSwapBytes_16u(const std::uint16_t* pSrc, std::uint16_t* pDst, std::int32_t len) {
  return ReverseBytes<2>(pSrc, pDst, len);
}

VectorStatus ippsSwapBytes_24u(const std::uint8_t* pSrc, std::uint8_t* pDst, std::int32_t len) {
  return ReverseBytes<3>(pSrc, pDst, len);
}

VectorStatus ippsSwapBytes_32u(const std::uint32_t* pSrc, std::uint32_t* pDst, std::int32_t len) {
  return ReverseBytes<4>(pSrc, pDst, len);
}

VectorStatus ippsSwapBytes_32u_I(std::uint32_t* pSrcDst, std::int32_t len) {
  return ReverseBytes<4>(pSrcDst, pSrcDst, len);
}

}  // namespace vx::vm
