/*
 * Checks the scaled division kernels. Byte division by a constant multiplies by the float in
 * ReciprocalTable8u, a table of six-decimal reciprocals, so it follows that table rather than the
 * exact quotient. The two-region and short forms must match test::QuotientReference. In regions,
 * division by zero gives a warning status and 0 for 0/0 or the saturated value otherwise, while a
 * zero constant is an error. Further tests cover region division by a constant row by row and the
 * order of argument checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vectormath/integer/RuleReference.h"
#include "vectormath/integer/ScaledDivision.h"

namespace vx::vm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Shorts = std::vector<std::int16_t>;

// out is preset so that a call that writes nothing returns a visible wrong value.
std::uint8_t DivideByte(std::uint8_t a, std::uint8_t b, int sf) {
  std::uint8_t out = 0xEE;
  EXPECT_EQ(ippsDivC_8u_Sfs(&a, b, &out, 1, sf), kStsOk);
  return out;
}

TEST(ScaledDivision, ReciprocalTableHoldsSixDecimalsAsNearestFloats) {
  EXPECT_EQ(ReciprocalTable8u[0], 0.000001f);
  EXPECT_EQ(ReciprocalTable8u[1], 1.0f);
  EXPECT_EQ(ReciprocalTable8u[2], 0.5f);
  EXPECT_EQ(ReciprocalTable8u[3], 0.333333f);
  EXPECT_EQ(ReciprocalTable8u[6], 0.166667f);
  EXPECT_EQ(ReciprocalTable8u[7], 0.142857f);
  EXPECT_EQ(ReciprocalTable8u[128], 0.007813f);
  EXPECT_EQ(ReciprocalTable8u[255], 0.003922f);
  // For each k, the stored float must be nearer to round(10^6 / k) / 10^6 than either float
  // neighbour, which means it is the nearest float.
  for (int k = 1; k < 256; ++k) {
    // 10^6 / k rounded half up, and the float nearest to it over 10^6: the
    // products with 10^6 are exact in extended precision.
    const long double millionths = std::floor(1e6L / k + 0.5L);
    const float f = ReciprocalTable8u[k];
    const long double error = std::fabs(f * 1e6L - millionths);
    EXPECT_LT(error, std::fabs(std::nextafter(f, 2.0f) * 1e6L - millionths)) << k;
    EXPECT_LT(error, std::fabs(std::nextafter(f, 0.0f) * 1e6L - millionths)) << k;
  }
}

TEST(ScaledDivision, ByteByConstantFollowsTheTable) {
  // Counts the byte pairs where the table result differs from the exact quotient; 224 of the 65280
  // pairs do.
  int differing = 0;
  for (int b = 1; b < 256; ++b) {
    for (int a = 0; a < 256; ++a) {
      const std::uint8_t got =
          DivideByte(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b), 0);
      if (got != test::QuotientReference<std::uint8_t>(a, b, 0)) ++differing;
    }
  }
  EXPECT_EQ(differing, 224) << "pairs where the six-decimal reciprocal moves the rounding";
  // 3 × 0.166667 = 0.500001 rounds to 1, where the exact 0.5 would round to the even 0. Likewise
  // 64 × 0.007813 is just over 0.5.
  EXPECT_EQ(DivideByte(3, 6, 0), 1);
  EXPECT_EQ(DivideByte(64, 128, 0), 1);
  EXPECT_EQ(DivideByte(1, 2, 0), 0);
  EXPECT_EQ(DivideByte(3, 2, 0), 2);
  EXPECT_EQ(DivideByte(255, 255, 0), 1);
  // 255 × 0.333333 = 84.999915 rounds to 85.
  EXPECT_EQ(DivideByte(255, 3, 0), 85);

  // Every pair over a range of scale factors, against the table rule computed
  // directly; whole vectors per divisor, in place and out of place.
  Bytes all(256);
  for (int a = 0; a < 256; ++a) all[a] = static_cast<std::uint8_t>(a);
  for (int sf : {-2147483647 - 1, -300, -20, -9, -8, -1, 0, 1, 2, 7, 8, 9, 20, 300, 2147483647}) {
    for (int b = 1; b < 256; ++b) {
      Bytes out(256), inPlace = all;
      ASSERT_EQ(ippsDivC_8u_Sfs(all.data(), static_cast<std::uint8_t>(b), out.data(), 256, sf),
                kStsOk);
      ASSERT_EQ(
          ippsDivC_8u_Sfs(inPlace.data(), static_cast<std::uint8_t>(b), inPlace.data(), 256, sf),
          kStsOk);
      // In-place and separate-buffer division must agree for every divisor and scale factor.
      ASSERT_EQ(out, inPlace);
      for (int a = 0; a < 256; ++a) {
        // The expected value applies the scale factor to the dividend times the table float,
        // rounds with nearbyint and then clamps.
        const long double x = test::Scaled(a * static_cast<long double>(ReciprocalTable8u[b]), sf);
        ASSERT_EQ(out[a], test::Clamped<std::uint8_t>(std::nearbyint(x)))
            << a << " / " << b << " sf " << sf;
      }
    }
  }
}

TEST(ScaledDivision, ByteImagesOverEveryPair) {
  Bytes dividends, divisors;
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      dividends.push_back(static_cast<std::uint8_t>(a));
      divisors.push_back(static_cast<std::uint8_t>(b));
    }
  // All 65536 pairs form one 256 × 256 region with a 256-byte step. The zero divisors make every
  // call return the warning, and the kernel still writes every element.
  for (int sf = -17; sf <= 10; ++sf) {
    Bytes x = dividends;
    ASSERT_EQ(ippiDiv_8u_C1IRSfs(divisors.data(), 256, x.data(), 256, {256, 256}, sf),
              kStsWarnDivByZero);
    for (std::size_t i = 0; i < x.size(); ++i) {
      const std::uint8_t expected =
          divisors[i] == 0 ? (dividends[i] == 0 ? 0 : 255)
                           : test::QuotientReference<std::uint8_t>(dividends[i], divisors[i], sf);
      ASSERT_EQ(x[i], expected) << +dividends[i] << " / " << +divisors[i] << " sf " << sf;
    }
  }
}

TEST(ScaledDivision, ShortsOverTheBoundaries) {
  const Shorts values = {-32768, -32767, -16384, -257, -3, -2,  -1,    0,
                         1,      2,      3,      5,    7,  257, 16384, 32767};
  for (int sf :
       {-2147483647 - 1, -40, -31, -30, -16, -15, -1, 0, 1, 2, 14, 15, 16, 17, 40, 2147483647}) {
    for (std::int16_t d : values) {
      if (d == 0) continue;
      Shorts byConstant(values.size()), inPlace = values, images = values;
      const Shorts divisor(values.size(), d);
      const auto n = static_cast<std::int32_t>(values.size());
      ASSERT_EQ(ippsDivC_16s_Sfs(values.data(), d, byConstant.data(), n, sf), kStsOk);
      ASSERT_EQ(ippsDivC_16s_ISfs(d, inPlace.data(), n, sf), kStsOk);
      // A 2-byte step with width 1 walks consecutive shorts, so the region form sees the same n
      // values as the vector forms.
      ASSERT_EQ(ippiDiv_16s_C1IRSfs(divisor.data(), 2, images.data(), 2, {1, n}, sf), kStsOk);
      for (std::int32_t i = 0; i < n; ++i) {
        const std::int16_t expected = test::QuotientReference<std::int16_t>(values[i], d, sf);
        ASSERT_EQ(byConstant[i], expected) << values[i] << " / " << d << " sf " << sf;
        ASSERT_EQ(inPlace[i], expected);
        ASSERT_EQ(images[i], expected);
      }
    }
  }
}

TEST(ScaledDivision, KnownValues) {
  Bytes bytes = {7, 5, 0, 9};
  const Bytes byteDivisors = {2, 2, 0, 0};
  EXPECT_EQ(ippiDiv_8u_C1IRSfs(byteDivisors.data(), 4, bytes.data(), 4, {4, 1}, 0),
            kStsWarnDivByZero);
  // 7/2 = 3.5 rounds to 4 and 5/2 = 2.5 to 2. 0/0 gives 0 and 9/0 gives 255.
  EXPECT_EQ(bytes, (Bytes{4, 2, 0, 255}));

  Shorts shorts = {-7, 7, 5, -5, 0};
  const Shorts shortDivisors = {2, 2, 0, 0, 0};
  EXPECT_EQ(ippiDiv_16s_C1IRSfs(shortDivisors.data(), 10, shorts.data(), 10, {5, 1}, 0),
            kStsWarnDivByZero);
  EXPECT_EQ(shorts, (Shorts{-4, 4, 32767, -32768, 0}));
  shorts = {-7, 7};
  // Without a zero divisor among the elements divided, the status is plain kStsOk.
  EXPECT_EQ(ippiDiv_16s_C1IRSfs(shortDivisors.data(), 4, shorts.data(), 4, {2, 1}, 0), kStsOk);

  auto divideImage = [](std::uint8_t a, std::uint8_t b, int sf) {
    ippiDiv_8u_C1IRSfs(&b, 1, &a, 1, {1, 1}, sf);
    return int{a};
  };
  // 200 at scale factor -1 is 400, which saturates. 255 / 2^8 ≈ 0.996 rounds to 1, and / 2^9 ≈
  // 0.498 to 0.
  EXPECT_EQ(divideImage(200, 1, -1), 255);
  EXPECT_EQ(divideImage(255, 1, 8), 1);
  EXPECT_EQ(divideImage(255, 1, 9), 0);
  // 2^15 / 255 ≈ 128.5 rounds to 129, and 2^16 / 255 = 257 saturates to 255.
  EXPECT_EQ(divideImage(1, 255, -15), 129);
  EXPECT_EQ(divideImage(1, 255, -16), 255);

  const Shorts source = {3, 5, -5, -3};
  Shorts out(4);
  // 1.5 and 2.5 both round to 2, and -2.5 and -1.5 to -2.
  ASSERT_EQ(ippsDivC_16s_Sfs(source.data(), 2, out.data(), 4, 0), kStsOk);
  EXPECT_EQ(out, (Shorts{2, 2, -2, -2}));
  const std::int16_t min = -32768;
  // -32768 / -1 = 32768 clamps to 32767 in both the constant and the region form.
  ASSERT_EQ(ippsDivC_16s_Sfs(&min, -1, out.data(), 1, 0), kStsOk);
  EXPECT_EQ(out[0], 32767);
  std::int16_t dividend = -32768, divisor = -1;
  ASSERT_EQ(ippiDiv_16s_C1IRSfs(&divisor, 2, &dividend, 2, {1, 1}, 0), kStsOk);
  EXPECT_EQ(dividend, 32767);
}

TEST(ScaledDivision, RegionsByConstantRowByRow) {
  // One channel of three stereo frames, in place and into another buffer.
  Bytes frames = {10, 1, 20, 2, 30, 3};
  ASSERT_EQ(ippiDivC_8u_C1IRSfs(4, frames.data(), 2, {1, 3}, 0), kStsOk);
  EXPECT_EQ(frames, (Bytes{2, 1, 5, 2, 8, 3}));  // 10 x 0.25 = 2.5 -> 2, 30 x 0.25 -> 8
  Shorts shorts = {-100, 7, 100, 7}, out(4, 0);
  // 4-byte steps read and write only the first short of each pair: -100 / -3 ≈ 33.3 rounds to 33,
  // and out[1] and out[3] stay 0.
  ASSERT_EQ(ippiDivC_16s_C1RSfs(shorts.data(), 4, -3, out.data(), 4, {1, 2}, 0), kStsOk);
  EXPECT_EQ(out, (Shorts{33, 0, -33, 0}));
  // Halving at scale factor 1 turns 7 / 2 = 3.5 into 1.75, which rounds to 2, and -100 into -25.
  ASSERT_EQ(ippiDivC_16s_C1IRSfs(2, shorts.data(), 8, {2, 1}, 1), kStsOk);
  EXPECT_EQ(shorts, (Shorts{-25, 2, 100, 7}));
  Bytes copy(6, 0);
  // Dividing by 1 at scale factor -1 doubles both channels of each frame.
  ASSERT_EQ(ippiDivC_8u_C1RSfs(frames.data(), 2, 1, copy.data(), 2, {2, 3}, -1), kStsOk);
  EXPECT_EQ(copy, (Bytes{4, 2, 10, 4, 16, 6}));
}

TEST(ScaledDivision, ChecksInOrder) {
  Bytes bytes = {1, 2};
  Shorts shorts = {1, 2};
  // A bad step is reported before a zero divisor.
  EXPECT_EQ(ippiDivC_8u_C1RSfs(bytes.data(), 1, 0, bytes.data(), 0, {1, 1}, 0), kStsStepErr);
  EXPECT_EQ(ippiDivC_8u_C1RSfs(bytes.data(), 1, 0, bytes.data(), 1, {1, 1}, 0), kStsDivByZeroErr);
  // A size error comes before a zero divisor, and a null pointer before the size.
  EXPECT_EQ(ippiDivC_8u_C1IRSfs(0, bytes.data(), 1, {0, 1}, 0), kStsSizeErr);
  EXPECT_EQ(ippiDivC_16s_C1IRSfs(0, nullptr, 0, {0, 1}, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsDivC_16s_Sfs(shorts.data(), 0, shorts.data(), 2, 0), kStsDivByZeroErr);
  EXPECT_EQ(ippsDivC_16s_Sfs(shorts.data(), 0, shorts.data(), 0, 0), kStsSizeErr);
  EXPECT_EQ(ippsDivC_16s_ISfs(0, nullptr, 2, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsDivC_8u_Sfs(bytes.data(), 0, bytes.data(), 2, 0), kStsDivByZeroErr);
  EXPECT_EQ(ippsDivC_8u_Sfs(nullptr, 3, bytes.data(), 2, 0), kStsNullPtrErr);
  EXPECT_EQ(ippiDiv_8u_C1IRSfs(bytes.data(), 1, bytes.data(), 0, {1, 1}, 0), kStsStepErr);
  // Height 0 gives a size error before the steps of 0 are checked.
  EXPECT_EQ(ippiDiv_8u_C1IRSfs(bytes.data(), 0, bytes.data(), 0, {1, 0}, 0), kStsSizeErr);
  EXPECT_EQ(ippiDiv_16s_C1IRSfs(nullptr, 0, shorts.data(), 0, {0, 0}, 0), kStsNullPtrErr);
  EXPECT_EQ(bytes, (Bytes{1, 2}));
  EXPECT_EQ(shorts, (Shorts{1, 2}));
}

}  // namespace
}  // namespace vx::vm
