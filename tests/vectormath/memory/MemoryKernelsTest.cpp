/*
 * Checks the memory kernels: copy, move, set and zero over several element types, 32-byte aligned
 * allocation, truncating int32 division, and 64-bit integer to double conversion. One table-driven
 * test runs every copy, set and zero entry through the same argument checks. The other tests
 * compare the written bytes with the untouched ones around them.
 */
#include "vectormath/memory/MemoryKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

#include "vectormath/binding/MathShims.h"

namespace vx::vm {
namespace {

// Every entry: nil pointers first (-8, even with a bad length), then len (-6),
// and nothing written on failure.
TEST(MemoryKernels, ChecksPointersThenLengthAndWritesNothing) {
  // All typed views alias one 64-byte array, so the check that nothing was written can scan its
  // bytes whatever the element type.
  std::array<std::uint8_t, 64> bytes{};
  auto* d64 = reinterpret_cast<double*>(bytes.data());
  auto* c64 = reinterpret_cast<Complex64f*>(bytes.data());
  auto* f32 = reinterpret_cast<float*>(bytes.data());
  auto* i32 = reinterpret_cast<std::int32_t*>(bytes.data());
  auto* i16 = reinterpret_cast<std::int16_t*>(bytes.data());
  using Call = std::function<VectorStatus(bool nilSrc, bool nilDst, std::int32_t len)>;
  // Returns nullptr when the flag is set and the given pointer otherwise, serving source and
  // destination alike.
  auto src = [&](bool nil, auto* p) { return nil ? nullptr : p; };
  // Each entry is called as (nilSrc, nilDst, len), and the set and zero entries have no source, so
  // they ignore the first flag.
  const std::vector<std::pair<const char*, Call>> entries = {
      {"ippsCopy_8u", [&](bool s, bool d, int n) { return ippsCopy_8u(src(s, bytes.data()), src(d, bytes.data()), n); }},
      {"ippsCopy_32f", [&](bool s, bool d, int n) { return ippsCopy_32f(src(s, f32), src(d, f32), n); }},
      {"ippsCopy_64f", [&](bool s, bool d, int n) { return ippsCopy_64f(src(s, d64), src(d, d64), n); }},
      {"ippsMove_64f", [&](bool s, bool d, int n) { return ippsMove_64f(src(s, d64), src(d, d64), n); }},
      {"ippsSet_8u", [&](bool, bool d, int n) { return ippsSet_8u(7, src(d, bytes.data()), n); }},
      {"ippsSet_32s", [&](bool, bool d, int n) { return ippsSet_32s(7, src(d, i32), n); }},
      {"ippsSet_32f", [&](bool, bool d, int n) { return ippsSet_32f(7, src(d, f32), n); }},
      {"ippsSet_64f", [&](bool, bool d, int n) { return ippsSet_64f(7, src(d, d64), n); }},
      {"ippsSet_64fc", [&](bool, bool d, int n) { return ippsSet_64fc({7, 7}, src(d, c64), n); }},
      {"ippsZero_8u", [&](bool, bool d, int n) { return ippsZero_8u(src(d, bytes.data()), n); }},
      {"ippsZero_16s", [&](bool, bool d, int n) { return ippsZero_16s(src(d, i16), n); }},
      {"ippsZero_32s", [&](bool, bool d, int n) { return ippsZero_32s(src(d, i32), n); }},
      {"ippsZero_32f", [&](bool, bool d, int n) { return ippsZero_32f(src(d, f32), n); }},
      {"ippsZero_64f", [&](bool, bool d, int n) { return ippsZero_64f(src(d, d64), n); }},
      {"ippsZero_64fc", [&](bool, bool d, int n) { return ippsZero_64fc(src(d, c64), n); }},
  };
  for (const auto& [name, call] : entries) {
    // Refilling with 0x55 before each entry makes any byte written by a failing call show up.
    bytes.fill(0x55);
    // A null destination with len 0 must be a pointer error, so pointers are checked ahead of
    // length. Lengths 0 and -3 are both size errors.
    EXPECT_EQ(call(false, true, 0), kStsNullPtrErr) << name;
    EXPECT_EQ(call(false, false, 0), kStsSizeErr) << name;
    EXPECT_EQ(call(false, false, -3), kStsSizeErr) << name;
    for (std::uint8_t b : bytes) ASSERT_EQ(b, 0x55) << name;
  }
  // A null source outranks a negative length, and a move with a null source fails even with a
  // valid length.
  EXPECT_EQ(ippsCopy_64f(nullptr, d64, -1), kStsNullPtrErr);
  EXPECT_EQ(ippsMove_64f(nullptr, d64, 4), kStsNullPtrErr);
}

TEST(MemoryKernels, MoveKeepsTheSourceOldContentsInBothDirections) {
  // Offsets in bytes of source and destination inside one buffer: overlapping
  // above and below, by whole elements and by 1 to 7 bytes.
  struct Case {
    int srcOffset, dstOffset;
  };
  // 0→24 and 24→0 overlap by whole elements in each direction, while 1→0, 7→0 and 0→3 overlap by
  // partial elements. 8→8 is the same range, and 0→80 does not overlap.
  const Case cases[] = {{0, 24}, {24, 0}, {1, 0}, {7, 0}, {0, 3}, {8, 8}, {0, 80}};
  for (const Case& c : cases) {
    alignas(8) std::array<std::uint8_t, 160> buffer;
    // iota gives each byte its index, so every destination byte must equal the matching source
    // byte from before the move.
    std::iota(buffer.begin(), buffer.end(), 0);
    const std::array<std::uint8_t, 160> before = buffer;
    constexpr int kLen = 8;
    const auto* srcPtr = reinterpret_cast<const double*>(buffer.data() + c.srcOffset);
    auto* dstPtr = reinterpret_cast<double*>(buffer.data() + c.dstOffset);
    ASSERT_EQ(ippsMove_64f(srcPtr, dstPtr, kLen), kStsOk);
    // 8 * kLen is the 64 bytes of eight doubles.
    for (int i = 0; i < 8 * kLen; ++i)
      ASSERT_EQ(buffer[c.dstOffset + i], before[c.srcOffset + i]) << c.srcOffset << "->" << c.dstOffset;
  }
}

TEST(MemoryKernels, CopiesAndFillsWriteExactlyTheirElements) {
  alignas(32) std::array<std::uint8_t, 48> bytes;
  bytes.fill(0xEE);
  // 37 bytes from offset 1 start off the 32-byte alignment and end mid-word, so the checks show
  // that byte 0 and bytes 38 to 47 keep 0xEE.
  ASSERT_EQ(ippsSet_8u(0x11, bytes.data() + 1, 37), kStsOk);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(bytes[i], (i >= 1 && i < 38) ? 0x11 : 0xEE) << i;
  bytes.fill(0xEE);
  ASSERT_EQ(ippsZero_8u(bytes.data() + 1, 37), kStsOk);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(bytes[i], (i >= 1 && i < 38) ? 0 : 0xEE) << i;

  Complex64f complex[4] = {};
  ASSERT_EQ(ippsSet_64fc({1.5, -2.0}, complex, 3), kStsOk);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(complex[i], (Complex64f{1.5, -2.0}));
  EXPECT_EQ(complex[3], (Complex64f{0, 0}));

  double values[5] = {9, 9, 9, 9, 9};
  // Setting -0.0 must write the sign bit into the first four elements and leave the fifth at 9.
  // Zeroing then writes +0 over all five.
  ASSERT_EQ(ippsSet_64f(-0.0, values, 4), kStsOk);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::bit_cast<std::uint64_t>(values[i]), 1ull << 63);
  EXPECT_EQ(values[4], 9);
  ASSERT_EQ(ippsZero_64f(values, 5), kStsOk);
  for (double v : values) EXPECT_EQ(std::bit_cast<std::uint64_t>(v), 0u);

  const double source[3] = {1, 2, 3};
  double target[3] = {};
  ASSERT_EQ(ippsCopy_64f(source, target, 3), kStsOk);
  EXPECT_EQ(std::memcmp(source, target, sizeof source), 0);

  std::int16_t shorts[3] = {5, 5, 5};
  ASSERT_EQ(ippsZero_16s(shorts, 2), kStsOk);
  EXPECT_EQ(shorts[1], 0);
  EXPECT_EQ(shorts[2], 5);
}

TEST(MemoryKernels, AlignedAllocation) {
  // Sizes of zero or less give nullptr.
  EXPECT_EQ(AlignedAlloc(0), nullptr);
  EXPECT_EQ(AlignedAlloc(-5), nullptr);
  // The largest size is int32 max / 64, a block of about 32 MiB, and each block is filled in full
  // to show that all of it is usable.
  for (std::int32_t size : {1, 31, 32, 33, 4096, std::numeric_limits<std::int32_t>::max() / 64}) {
    void* p = AlignedAlloc(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 32, 0u) << size;
    std::memset(p, 0xAB, static_cast<std::size_t>(size));  // the whole block is usable
    AlignedFree(p);
  }
  // Freeing nullptr is expected to return without effect.
  AlignedFree(nullptr);
  {
    // While this ScopedHeapFailure object lives, AlignedAlloc must return nullptr.
    ScopedHeapFailure failure(0);
    EXPECT_EQ(AlignedAlloc(64), nullptr);
  }
}

TEST(MemoryKernels, IntegerDivisionTruncatesAndNeverTraps) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t value, divisor, expected;
  };
  // Division truncates toward zero, so -7 / 2 is -3 and -1 / 2 is 0. A zero divisor leaves the
  // value as it was, and kMin / -1, whose true result 2^31 does not fit, gives kMax.
  const Case cases[] = {{-7, 2, -3}, {7, 2, 3},     {-1, 2, 0},          {7, -2, -3},
                        {9, 0, 9},   {kMin, -1, 2147483647}, {kMin, 1, kMin}, {kMin, 2, -1073741824}};
  for (const Case& c : cases) {
    std::int32_t inPlace = c.value;
    // The in-place and out-of-place forms are held to the same expected result.
    DivideInt32InPlace(c.divisor, &inPlace, 1, 0);
    EXPECT_EQ(inPlace, c.expected) << c.value << "/" << c.divisor;
    std::int32_t out = 12345;
    DivideInt32(&c.value, c.divisor, &out, 1, 0);
    EXPECT_EQ(out, c.expected) << c.value << "/" << c.divisor;
  }
  std::int32_t untouched = 4;
  // Length 0 writes nothing.
  DivideInt32InPlace(2, &untouched, 0, 0);
  EXPECT_EQ(untouched, 4);
}

TEST(MemoryKernels, SixtyFourBitConversionsRoundOnceToEven) {
  // 2^53 + 1 and 2^53 + 3 lie halfway between doubles and go to the even 2^53 and 2^53 + 4. ~0 is
  // 2^64 - 1 and rounds up to 2^64.
  const std::uint64_t unsignedValues[] = {1ull << 63, (1ull << 53) + 1, ~0ull, 0, (1ull << 53) + 3};
  const double unsignedExpected[] = {9223372036854775808.0, 9007199254740992.0,
                                     18446744073709551616.0, 0.0, 9007199254740996.0};
  double out[5];
  ConvertUInt64ToDouble(unsignedValues, out, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], unsignedExpected[i]) << i;

  // int64 max rounds up to 2^63, and -(2^53 + 1) goes even to -2^53.
  const std::int64_t signedValues[] = {-1, std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max(), -((1ll << 53) + 1)};
  const double signedExpected[] = {-1.0, -9223372036854775808.0, 9223372036854775808.0,
                                   -9007199254740992.0};
  ConvertInt64ToDouble(signedValues, out, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], signedExpected[i]) << i;
}

}  // namespace
}  // namespace vx::vm
