/*
 * Tests the byte-swap kernels of ByteSwaps.h for 16-, 24- and 32-bit elements. ExpectSwap copies
 * raw bytes into elements of the given width and runs the swap once into a separate buffer and
 * once with source and destination the same. It compares the resulting bytes both times. Further
 * tests check that only the first len elements change, and check the status codes of bad
 * arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vectormath/integer/ByteSwaps.h"

namespace vx::vm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs a swap over `bytes` reinterpreted as elements of T, out of place and
// with pDst equal to pSrc.
template <class T, class Swap>
void ExpectSwap(Swap swap, Bytes bytes, const Bytes& expected, std::int32_t len) {
  // The 24-bit swap works on uint8 buffers, so len counts three-byte elements while the vectors
  // hold single bytes.
  std::vector<T> source(bytes.size() / sizeof(T)), out(source.size());
  std::memcpy(source.data(), bytes.data(), bytes.size());
  ASSERT_EQ(swap(source.data(), out.data(), len), kStsOk);
  Bytes result(bytes.size());
  std::memcpy(result.data(), out.data(), bytes.size());
  EXPECT_EQ(result, expected);
  // source still holds the input here, because the first call wrote only to out.
  ASSERT_EQ(swap(source.data(), source.data(), len), kStsOk);
  std::memcpy(result.data(), source.data(), bytes.size());
  EXPECT_EQ(result, expected) << "in place";
}

TEST(ByteSwaps, EachElementReversed) {
  ExpectSwap<std::uint16_t>(ippsSwapBytes_16u, {0x12, 0x34, 0xAB, 0xCD}, {0x34, 0x12, 0xCD, 0xAB},
                            2);
  ExpectSwap<std::uint8_t>(ippsSwapBytes_24u, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}, 2);
  ExpectSwap<std::uint32_t>(ippsSwapBytes_32u, {0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4},
                            {0x44, 0x33, 0x22, 0x11, 4, 3, 2, 1}, 2);
  std::uint32_t word = 0x11223344u;
  ASSERT_EQ(ippsSwapBytes_32u_I(&word, 1), kStsOk);
  EXPECT_EQ(word, 0x44332211u);
}

TEST(ByteSwaps, OnlyLenElementsAreTouched) {
  Bytes bytes = {1, 2, 3, 4, 5, 6, 7};
  // With len 1, only the first three of the seven bytes are reversed.
  ASSERT_EQ(ippsSwapBytes_24u(bytes.data(), bytes.data(), 1), kStsOk);
  EXPECT_EQ(bytes, (Bytes{3, 2, 1, 4, 5, 6, 7}));
}

TEST(ByteSwaps, ChecksComeFirst) {
  std::uint32_t word = 0x11223344u;
  // A zero length is rejected without writing, and null pointers are reported even with a zero or
  // negative length.
  EXPECT_EQ(ippsSwapBytes_32u_I(&word, 0), kStsSizeErr);
  EXPECT_EQ(ippsSwapBytes_32u_I(nullptr, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsSwapBytes_32u(&word, nullptr, 1), kStsNullPtrErr);
  std::uint16_t half = 1;
  EXPECT_EQ(ippsSwapBytes_16u(nullptr, &half, 1), kStsNullPtrErr);
  EXPECT_EQ(ippsSwapBytes_24u(nullptr, nullptr, -1), kStsNullPtrErr);
  EXPECT_EQ(word, 0x11223344u);
  EXPECT_EQ(half, 1);
}

}  // namespace
}  // namespace vx::vm
