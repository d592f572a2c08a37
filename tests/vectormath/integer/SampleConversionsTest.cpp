/*
 * Checks float-to-integer conversion, integer-to-float conversion, exact widening, the two-level
 * short threshold and the argument checks of the region conversions. FromFloats runs one
 * conversion over a single row, so each case reads as inputs, rounding mode and expected outputs.
 * Mode 1 rounds halves to even. Values out of range and infinities saturate to the type's limits,
 * and NaN gives 0. Region calls take byte steps and a {width, height} size, and a call that fails
 * a check writes nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "vectormath/integer/SampleConversions.h"

namespace vx::vm {
namespace {

// The source step is n * 4 because each float is four bytes. With a {n, 1} region the steps only
// have to cover that one row. A bad status is reported but the output is still returned.
template <class To, class Entry>
std::vector<To> FromFloats(Entry entry, const std::vector<float>& x, std::int32_t roundMode) {
  std::vector<To> out(x.size());
  const auto n = static_cast<std::int32_t>(x.size());
  EXPECT_EQ(entry(x.data(), n * 4, out.data(), n * static_cast<std::int32_t>(sizeof(To)), {n, 1},
                  roundMode),
            kStsOk);
  return out;
}

TEST(SampleConversions, FloatsToBytesAndShorts) {
  using U8 = std::vector<std::uint8_t>;
  using S8 = std::vector<std::int8_t>;
  using S16 = std::vector<std::int16_t>;
  // Mode 1 takes 254.5 and 253.5 both to 254, 0.5 to 0 and 1.5 to 2, while -3 and 300 clamp to 0
  // and 255.
  EXPECT_EQ(
      FromFloats<std::uint8_t>(ippiConvert_32f8u_C1R, {254.5f, 253.5f, 0.5f, 1.5f, -3, 300}, 1),
      (U8{254, 254, 0, 2, 0, 255}));
  EXPECT_EQ(FromFloats<std::uint8_t>(ippiConvert_32f8u_C1R, {254.9f, 0.99f}, 0), (U8{254, 0}));
  EXPECT_EQ(FromFloats<std::uint8_t>(ippiConvert_32f8u_C1R, {254.9f, 0.99f}, 2), (U8{254, 0}));
  EXPECT_EQ(
      FromFloats<std::int16_t>(ippiConvert_32f16s_C1R,
                               {2.5f, -2.5f, -1.5f, -0.5f, 32766.5f, -32767.5f, 40000, -40000}, 1),
      (S16{2, -2, -2, 0, 32766, -32768, 32767, -32768}));
  // Mode 0 takes -2.7 to -2, dropping the fraction toward zero, and -32768.9 clamps to the lower
  // limit.
  EXPECT_EQ(FromFloats<std::int16_t>(ippiConvert_32f16s_C1R, {-2.7f, 32767.9f, -32768.9f}, 0),
            (S16{-2, 32767, -32768}));
  EXPECT_EQ(FromFloats<std::int8_t>(ippiConvert_32f8s_C1R, {127, -128, -127.5f, 126.5f}, 1),
            (S8{127, -128, -128, 126}));
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(FromFloats<std::int8_t>(ippiConvert_32f8s_C1R, {inf, -inf, std::nanf("")}, 1),
            (S8{127, -128, 0}));
}

TEST(SampleConversions, ExactWidenings) {
  const std::int8_t bytes[4] = {-128, -1, 0, 127};
  std::int16_t shorts[4];
  ASSERT_EQ(ippsConvert_8s16s(bytes, shorts, 4), kStsOk);
  EXPECT_EQ(std::vector<std::int16_t>(shorts, shorts + 4),
            (std::vector<std::int16_t>{-128, -1, 0, 127}));
  float out[4];
  ASSERT_EQ(ippiConvert_8s32f_C1R(bytes, 4, out, 16, {4, 1}), kStsOk);
  EXPECT_EQ(out[0], -128.0f);
  EXPECT_EQ(out[3], 127.0f);
  const std::uint8_t unsignedBytes[2] = {0, 255};
  // Width 1 and height 2 with a source step of 1 byte and a destination step of 4 bytes fill
  // out[0] and out[1] in turn.
  ASSERT_EQ(ippiConvert_8u32f_C1R(unsignedBytes, 1, out, 4, {1, 2}), kStsOk);
  EXPECT_EQ(out[1], 255.0f);
  // A 4-byte source step reads shorts[0] and shorts[2], and an 8-byte destination step writes
  // out[0] and out[2], leaving out[1] as it was.
  ASSERT_EQ(ippiConvert_16s32f_C1R(shorts, 4, out, 8, {1, 2}), kStsOk) << "one channel of two";
  EXPECT_EQ(out[0], -128.0f);
  EXPECT_EQ(out[2], 0.0f);
}

TEST(SampleConversions, ThresholdBetweenTwoLevels) {
  std::vector<std::int16_t> x = {-5, 0, 5};
  // The arguments are the lower level, its replacement, the upper level and its replacement. So -5
  // becomes -1, 5 becomes 1, and 0, which equals both levels, is kept.
  ASSERT_EQ(ippsThreshold_LTValGTVal_16s_I(x.data(), 3, 0, -1, 0, 1), kStsOk);
  EXPECT_EQ(x, (std::vector<std::int16_t>{-1, 0, 1}));
  x = {-5, 0, 5};
  // A lower level above the upper one is refused. A zero length is reported before that, and a
  // null pointer before the length.
  EXPECT_EQ(ippsThreshold_LTValGTVal_16s_I(x.data(), 3, 1, -1, 0, 1), kStsThreshOrderErr);
  EXPECT_EQ(ippsThreshold_LTValGTVal_16s_I(x.data(), 0, 1, -1, 0, 1), kStsSizeErr);
  EXPECT_EQ(ippsThreshold_LTValGTVal_16s_I(nullptr, 0, 1, -1, 0, 1), kStsNullPtrErr);
  EXPECT_EQ(x, (std::vector<std::int16_t>{-5, 0, 5}));
  // Below the lower level wins even when a value is also above the upper one
  // (never, with ordered levels); replaced values are not looked at again.
  x = {-10, 10, 3};
  // -10 falls below -2 and takes 100, which is not tested against the upper level again. 10 and 3
  // are both above 2 and take -100.
  ASSERT_EQ(ippsThreshold_LTValGTVal_16s_I(x.data(), 3, -2, 100, 2, -100), kStsOk);
  EXPECT_EQ(x, (std::vector<std::int16_t>{100, -100, -100}));
}

TEST(SampleConversions, RegionChecksInOrder) {
  float f[2] = {1, 2};
  std::uint8_t b[2] = {7, 7};
  EXPECT_EQ(ippiConvert_32f8u_C1R(f, 4, b, 0, {1, 1}, 1), kStsStepErr);
  EXPECT_EQ(ippiConvert_32f8u_C1R(f, 0, b, 1, {1, 1}, 1), kStsStepErr);
  // Height 0 gives a size error although both steps are also bad, so the size is checked before
  // the steps. A null pointer comes before both.
  EXPECT_EQ(ippiConvert_32f8u_C1R(f, 0, b, 0, {1, 0}, 1), kStsSizeErr);
  EXPECT_EQ(ippiConvert_32f8u_C1R(f, 0, nullptr, 0, {0, 0}, 1), kStsNullPtrErr);
  EXPECT_EQ(ippiConvert_8u32f_C1R(nullptr, 1, f, 4, {1, 1}), kStsNullPtrErr);
  EXPECT_EQ(ippsConvert_8s16s(nullptr, nullptr, 0), kStsNullPtrErr);
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(f[0], 1);
}

}  // namespace
}  // namespace vx::vm
