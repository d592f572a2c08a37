/*
 * Checks the conversion kernels between doubles, floats and scaled integers. The tests cover
 * rounding mode, scale factor, saturation at the target range, infinities, NaN and signed zero,
 * and confirm that argument checks fail before any write. Two helpers convert a single value and
 * return the result, while the remaining tests compare small arrays.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "vectormath/integer/TypeConversions.h"

namespace vx::vm {
namespace {

constexpr std::int32_t kMax = 2147483647;
constexpr std::int32_t kMin = -2147483647 - 1;

std::int32_t ToInt(double x, std::int32_t rndMode, std::int32_t sf) {
  // The output starts at 12345 so that a call that writes nothing cannot pass a case expecting 0.
  std::int32_t out = 12345;
  EXPECT_EQ(ippsConvert_64f32s_Sfs(&x, &out, 1, rndMode, sf), kStsOk);
  return out;
}

std::int32_t FloatToInt(float x, std::int32_t rndMode, std::int32_t sf) {
  std::int32_t out = 12345;
  EXPECT_EQ(ippsConvert_32f32s_Sfs(&x, &out, 1, rndMode, sf), kStsOk);
  return out;
}

TEST(TypeConversions, DoubleToScaledInt) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    std::int32_t rndMode, sf, expected;
  };
  // rndMode 1 rounds halves to even, so 2.5 gives 2 and -3.5 gives -4, and the rows with modes 0,
  // 2 and -7 truncate toward zero. The value is divided by 2^sf first, so 5 at sf 1 is 2.5 and
  // gives 2, and 7 is 3.5 and gives 4. Results beyond the int32 range, infinities included,
  // saturate. sf 20000 shrinks any finite value to 0 and -20000 grows any nonzero one to a bound,
  // while NaN converts to 0.
  const Case cases[] = {
      {2.5, 1, 0, 2},
      {3.5, 1, 0, 4},
      {-2.5, 1, 0, -2},
      {-0.4, 1, 0, 0},
      {-3.5, 1, 0, -4},
      {2.9, 0, 0, 2},
      {-2.9, 0, 0, -2},
      {2.9, 2, 0, 2},
      {-2.9, -7, 0, -2},
      {3.0e9, 1, 0, kMax},
      {-3.0e9, 1, 0, kMin},
      {3.0e9, 0, 0, kMax},
      {2147483646.5, 1, 0, 2147483646},
      {2147483647.0, 1, 0, kMax},
      {-2147483648.0, 0, 0, kMin},
      {5.0, 1, 1, 2},
      {7.0, 1, 1, 4},
      {5.0, 0, 1, 2},
      {5.0, 1, -1, 10},
      {inf, 1, 0, kMax},
      {-inf, 0, 0, kMin},
      {1e300, 1, 20000, 0},
      {-1e300, 0, 20000, 0},
      {1e-300, 1, -20000, kMax},
      {-1e-300, 1, -16000, kMin},
      {0.0, 1, -20000, 0},
      {std::nan(""), 1, 0, 0},
      {std::nan(""), 0, -5, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToInt(c.x, c.rndMode, c.sf), c.expected)
        << c.x << " mode " << c.rndMode << " sf " << c.sf;
}

TEST(TypeConversions, FloatToScaledInt) {
  // 2^31 is exactly representable as a float but lies one past kMax, so it saturates.
  EXPECT_EQ(FloatToInt(2147483648.0f, 1, 0), kMax);
  EXPECT_EQ(FloatToInt(2147483520.0f, 1, 0), 2147483520);  // 2^31 - 128, exact
  EXPECT_EQ(FloatToInt(-2147483648.0f, 0, 0), kMin);
  // 0.5 and 1.5 go to the even neighbours 0 and 2, -1.75 truncates to -1 in mode 0, and 3 at sf 1
  // is 1.5, so 2.
  EXPECT_EQ(FloatToInt(0.5f, 1, 0), 0);
  EXPECT_EQ(FloatToInt(1.5f, 1, 0), 2);
  EXPECT_EQ(FloatToInt(-1.75f, 0, 0), -1);
  EXPECT_EQ(FloatToInt(3.0f, 1, 1), 2);
  EXPECT_EQ(FloatToInt(1e30f, 1, 90), 808);  // 807.79...
  EXPECT_EQ(FloatToInt(1e30f, 1, 200), 0);
}

TEST(TypeConversions, DoubleToFloatClampsBeforeRounding) {
  constexpr float kFloatMax = std::numeric_limits<float>::max();
  const double inf = std::numeric_limits<double>::infinity();
  // Values outside the float range, infinities included, come out as the largest finite float of
  // the same sign rather than infinity, and tiny values flush to a zero that keeps its sign.
  const std::vector<double> source = {1e300, -1e300, -inf,   inf,         1e39,
                                      0.1,   1e-50,  -1e-50, 3.4028235e38};
  std::vector<float> out(source.size());
  ASSERT_EQ(ippsConvert_64f32f(source.data(), out.data(), static_cast<int>(source.size())), kStsOk);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(out[0]), 0x7F7FFFFFu);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(out[1]), 0xFF7FFFFFu);
  EXPECT_EQ(out[2], -kFloatMax);
  EXPECT_EQ(out[3], kFloatMax);
  EXPECT_EQ(out[4], kFloatMax);
  EXPECT_EQ(out[5], 0.100000001490116f);
  // Bit patterns tell +0 from -0: 1e-50 must give +0 and -1e-50 must give -0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(out[6]), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(out[7]), 0x80000000u);
  // 3.4028235e38 parsed as a double lies slightly above float's largest value, and it still clamps
  // to that value rather than rounding to infinity.
  EXPECT_EQ(out[8], kFloatMax);
  double nan = std::nan("");
  ASSERT_EQ(ippsConvert_64f32f(&nan, out.data(), 1), kStsOk);
  EXPECT_TRUE(std::isnan(out[0]));
}

TEST(TypeConversions, IntToFloatRoundsToEven) {
  // 16777217 is 2^24 + 1 and 16777219 is 2^24 + 3, both halfway between floats, so they round to
  // the even 2^24 and 2^24 + 4. kMax rounds up to 2^31.
  const std::int32_t source[4] = {16777217, 16777219, kMax, -3};
  float out[4];
  ASSERT_EQ(ippsConvert_32s32f(source, out, 4), kStsOk);
  EXPECT_EQ(out[0], 16777216.0f);
  EXPECT_EQ(out[1], 16777220.0f);
  EXPECT_EQ(out[2], 2147483648.0f);
  EXPECT_EQ(out[3], -3.0f);
  // Same element size: the conversion works in place.
  alignas(4) unsigned char shared[sizeof source];
  std::memcpy(shared, source, sizeof source);
  ASSERT_EQ(ippsConvert_32s32f(reinterpret_cast<const std::int32_t*>(shared),
                               reinterpret_cast<float*>(shared), 4),
            kStsOk);
  float inPlace[4];
  std::memcpy(inPlace, shared, sizeof inPlace);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(inPlace[i], out[i]);
}

TEST(TypeConversions, ExactWidenings) {
  const std::int16_t shorts[4] = {-32768, 1, 32767, 0};
  double out[4];
  // At sf 15, -32768 becomes exactly -1 and 1 becomes 2^-15.
  ASSERT_EQ(ippsConvert_16s64f_Sfs(shorts, out, 4, 15), kStsOk);
  EXPECT_EQ(out[0], -1.0);
  EXPECT_EQ(out[1], std::ldexp(1.0, -15));
  // A scale factor of 5000 acts as 1022, and -2000 acts as -1008, so 32767 * 2^1008 stays finite.
  ASSERT_EQ(ippsConvert_16s64f_Sfs(shorts, out, 4, 5000), kStsOk);
  EXPECT_EQ(out[1], std::ldexp(1.0, -1022)) << "clamped at 1022, not smaller";
  ASSERT_EQ(ippsConvert_16s64f_Sfs(shorts, out, 4, -2000), kStsOk);
  EXPECT_EQ(out[1], std::ldexp(1.0, 1008));
  EXPECT_EQ(out[2], std::ldexp(32767.0, 1008));
  ASSERT_EQ(ippsConvert_16s64f_Sfs(shorts, out, 4, 0), kStsOk);
  EXPECT_EQ(out[2], 32767.0);
  // Zero must convert to +0, not -0.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(out[3]), 0u);

  const std::int32_t ints[2] = {kMin, kMax};
  ASSERT_EQ(ippsConvert_32s64f(ints, out, 2), kStsOk);
  EXPECT_EQ(out[0], -2147483648.0);
  EXPECT_EQ(out[1], 2147483647.0);
  // The negated smallest subnormal float, 2^-149, widens exactly.
  const float floats[2] = {0.1f, -std::numeric_limits<float>::denorm_min()};
  ASSERT_EQ(ippsConvert_32f64f(floats, out, 2), kStsOk);
  EXPECT_EQ(out[0], static_cast<double>(0.1f));
  EXPECT_EQ(out[1], -std::ldexp(1.0, -149));
}

TEST(TypeConversions, ChecksComeFirst) {
  double d[1] = {1.0};
  std::int32_t i[1] = {7};
  // The null pointer is reported ahead of the zero length, and i and d keep their values
  // afterwards.
  EXPECT_EQ(ippsConvert_64f32s_Sfs(d, i, 0, 1, 0), kStsSizeErr);
  EXPECT_EQ(ippsConvert_64f32s_Sfs(nullptr, i, 0, 1, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsConvert_32s64f(i, nullptr, 1), kStsNullPtrErr);
  EXPECT_EQ(ippsConvert_16s64f_Sfs(nullptr, d, 1, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsConvert_64f32f(d, nullptr, 1), kStsNullPtrErr);
  EXPECT_EQ(i[0], 7);
  EXPECT_EQ(d[0], 1.0);
}

}  // namespace
}  // namespace vx::vm
