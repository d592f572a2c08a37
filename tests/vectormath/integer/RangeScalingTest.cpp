/*
 * Tests the integer range-scaling entries of RangeScaling.h, which map the full range of one
 * integer type linearly onto another. Widening from bytes is checked on fixed values. Narrowing to
 * bytes is checked over every 16-bit input and over chosen and random 32-bit inputs. Hint 2 must
 * give exact rounding, while the fast hint may come out one higher in a known set of cases. Narrow
 * runs an entry on a single pixel, and FloatingPointFormula restates the accurate result from the
 * tabulated slope and offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "vectormath/integer/RangeScaling.h"

namespace vx::vm {
namespace {

constexpr std::int32_t kFast = 1, kAccurate = 2;

template <class From, class Entry>
std::uint8_t Narrow(Entry entry, From v, std::int32_t hint) {
  // 0xEE marks an output left unwritten.
  std::uint8_t out = 0xEE;
  // Both buffers are one pixel, so the source step is the element size and the destination step is
  // 1.
  EXPECT_EQ(entry(&v, static_cast<std::int32_t>(sizeof(From)), &out, 1, {1, 1}, hint), kStsOk);
  return out;
}

// The accurate formula as the floating-point evaluation with the tabulated
// constants: trunc(v x slope + offset), one less when that is odd and exact.
int FloatingPointFormula(double v, double slope, double offset) {
  const double x = v * slope + offset;
  double r = std::trunc(x);
  if (std::fmod(r, 2.0) != 0 && r == x) r -= 1;
  return static_cast<int>(r);
}

TEST(RangeScaling, Widening) {
  const std::uint8_t bytes[4] = {0, 1, 128, 255};
  std::int16_t shorts[4];
  // Widening maps 0 to the type minimum and 255 to the maximum with a factor of 257. So 1 gives
  // -32768 + 257 = -32511, and 128 gives 128.
  ASSERT_EQ(ippiScale_8u16s_C1R(bytes, 4, shorts, 8, {4, 1}), kStsOk);
  EXPECT_EQ(std::vector<std::int16_t>(shorts, shorts + 4),
            (std::vector<std::int16_t>{-32768, -32511, 128, 32767}));
  const std::uint8_t three[3] = {0, 128, 255};
  std::int32_t ints[3];
  ASSERT_EQ(ippiScale_8u32s_C1R(three, 3, ints, 12, {3, 1}), kStsOk);
  EXPECT_EQ(std::vector<std::int32_t>(ints, ints + 3),
            (std::vector<std::int32_t>{-2147483647 - 1, 8421504, 2147483647}));
}

TEST(RangeScaling, SixteenBitAccurateAndFastOverEveryInput) {
  const float slope = 0.0038910505827516317f;
  const float offset16s = 128.001953125f;
  int differences16s = 0, differences16u = 0;
  for (int v = -32768; v <= 32767; ++v) {
    const std::uint8_t accurate =
        Narrow(ippiScale_16s8u_C1R, static_cast<std::int16_t>(v), kAccurate);
    const std::uint8_t fast = Narrow(ippiScale_16s8u_C1R, static_cast<std::int16_t>(v), kFast);
    ASSERT_EQ(accurate, FloatingPointFormula(v, slope, offset16s)) << v;
    // The accurate result is (v + 32768) / 257 rounded to nearest.
    ASSERT_EQ(accurate, std::lround((v + 32768) / 257.0)) << v;
    if (fast != accurate) {
      ++differences16s;
      EXPECT_EQ(fast, accurate + 1) << v;
      // Fast results differ only by being one higher, and only where v + 32640 is a multiple of
      // 257. For example, -32640 gives (v + 32768) / 257 = 128 / 257, just under a half.
      EXPECT_EQ((v + 32640) % 257, 0) << v;
    }
  }
  for (int v = 0; v <= 65535; ++v) {
    const std::uint8_t accurate =
        Narrow(ippiScale_16u8u_C1R, static_cast<std::uint16_t>(v), kAccurate);
    const std::uint8_t fast = Narrow(ippiScale_16u8u_C1R, static_cast<std::uint16_t>(v), 0);
    ASSERT_EQ(accurate, FloatingPointFormula(v, slope, 0.5)) << v;
    if (fast != accurate) {
      ++differences16u;
      EXPECT_EQ(fast, accurate + 1) << v;
      EXPECT_EQ((v - 128) % 257, 0) << v;
    }
  }
  // Exactly 128 inputs of each type come out different.
  EXPECT_EQ(differences16s, 128);
  EXPECT_EQ(differences16u, 128);
  EXPECT_EQ(Narrow(ippiScale_16s8u_C1R, std::int16_t{-32640}, kAccurate), 0);
  EXPECT_EQ(Narrow(ippiScale_16s8u_C1R, std::int16_t{-32640}, kFast), 1);
  // The minimum, 0 and the maximum come out the same for every hint, including -5.
  for (std::int32_t hint : {kFast, kAccurate, -5}) {
    EXPECT_EQ(Narrow(ippiScale_16s8u_C1R, std::int16_t{-32768}, hint), 0);
    EXPECT_EQ(Narrow(ippiScale_16s8u_C1R, std::int16_t{0}, hint), 128);
    EXPECT_EQ(Narrow(ippiScale_16s8u_C1R, std::int16_t{32767}, hint), 255);
  }
}

TEST(RangeScaling, ThirtyTwoBit) {
  const double slope = 5.937181414556033e-08, offset = 128.0000000296859;
  for (std::int32_t hint : {kFast, kAccurate}) {
    EXPECT_EQ(Narrow(ippiScale_32s8u_C1R, -2147483647 - 1, hint), 0);
    EXPECT_EQ(Narrow(ippiScale_32s8u_C1R, 0, hint), 128);
    EXPECT_EQ(Narrow(ippiScale_32s8u_C1R, 2147483647, hint), 255);
  }
  // (2^31 - 1) / 16843009 is 127.49999997, just under the half, so the accurate hint gives 127 and
  // the fast hint 128.
  EXPECT_EQ(Narrow(ippiScale_32s8u_C1R, -1, kFast), 128);
  EXPECT_EQ(Narrow(ippiScale_32s8u_C1R, -1, kAccurate), 127);
  std::mt19937 random(9);
  std::vector<std::int64_t> inputs;
  for (int k = 0; k < 256; ++k) {
    // Around each half: (k + 1/2) x 16843009 - 2^31.
    const std::int64_t half = (2 * k + 1) * 16843009LL / 2 - 2147483648LL;
    for (std::int64_t d = -3; d <= 3; ++d) inputs.push_back(half + d);
  }
  for (int i = 0; i < 100000; ++i) inputs.push_back(static_cast<std::int32_t>(random()));
  for (std::int64_t v : inputs) {
    // Values outside the int32 range are skipped.
    if (v < -2147483648LL || v > 2147483647) continue;
    const auto value = static_cast<std::int32_t>(v);
    // The exact result is (v + 2^31) / 16843009 rounded half up, computed in long double.
    const int expected = static_cast<int>(std::floor((v + 2147483648.0L) / 16843009.0L + 0.5L));
    const std::uint8_t accurate = Narrow(ippiScale_32s8u_C1R, value, kAccurate);
    ASSERT_EQ(accurate, expected) << v;
    ASSERT_EQ(accurate, FloatingPointFormula(value, slope, offset)) << v;
    const std::uint8_t fast = Narrow(ippiScale_32s8u_C1R, value, kFast);
    // The fast result may be one higher than the accurate one, but never lower.
    ASSERT_TRUE(fast == accurate || fast == accurate + 1) << v;
  }
}

TEST(RangeScaling, OneChannelOfInterleavedFrames) {
  // Channel 1 of three 16-bit stereo frames into channel 0 of 8-bit stereo.
  const std::int16_t frames[6] = {0, -32768, 0, 0, 0, 32767};
  std::uint8_t out[6] = {9, 9, 9, 9, 9, 9};
  // A source step of 4 bytes skips one int16 stereo frame, and a destination step of 2 skips one
  // byte frame. -32768, 0 and 32767 become 0, 128 and 255 in channel 0, while channel 1 keeps 9.
  ASSERT_EQ(ippiScale_16s8u_C1R(frames + 1, 4, out, 2, {1, 3}, kFast), kStsOk);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 6),
            (std::vector<std::uint8_t>{0, 9, 128, 9, 255, 9}));
}

TEST(RangeScaling, ChecksInOrder) {
  const std::uint8_t b[1] = {1};
  std::int16_t s[1] = {5};
  // Together these calls fix the order: a null pointer is reported before a zero size, and a zero
  // size before a bad step.
  EXPECT_EQ(ippiScale_8u16s_C1R(b, 1, s, 0, {1, 1}), kStsStepErr);
  EXPECT_EQ(ippiScale_8u16s_C1R(b, 0, s, 0, {0, 1}), kStsSizeErr);
  EXPECT_EQ(ippiScale_8u16s_C1R(nullptr, 0, s, 0, {0, 1}), kStsNullPtrErr);
  EXPECT_EQ(ippiScale_16s8u_C1R(s, 2, nullptr, 1, {1, 1}, kFast), kStsNullPtrErr);
  EXPECT_EQ(s[0], 5);
}

}  // namespace
}  // namespace vx::vm
