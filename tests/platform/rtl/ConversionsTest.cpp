/*
 * Checks saturating conversions from floating point to integers: truncation goes toward zero,
 * results outside the target type clamp to its nearest limit, NaN gives 0, and rounding sends
 * halves to the even neighbour.
 */
#include "platform/rtl/Conversions.h"

#include <gtest/gtest.h>

#include <limits>

namespace vx {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Conversions, TruncToIntIsDefinedForEveryInput) {
  struct Case {
    double x;
    std::int32_t expected;
  };
  // 2147483647.9 truncates to the maximum, and 2147483648.0 is one past it and clamps.
  // -2147483648.9 truncates to -2147483648, which is exactly the minimum.
  const Case cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.0, 0},
      {kNaN, 0},
      {kInf, 2147483647},
      {-kInf, -2147483647 - 1},
      {2147483647.9, 2147483647},
      {2147483648.0, 2147483647},
      {-2147483648.9, -2147483647 - 1},
      {-1e300, -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(TruncToInt<std::int32_t>(c.x), c.expected) << c.x;
}

TEST(Conversions, RoundHalvesToEven) {
  struct Case {
    long double x;
    std::int64_t expected;
  };
  // 1.5 and 2.5 both round to 2, and -2.5 to -2, because each half goes to the nearest even
  // integer.
  const Case cases[] = {
      {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {-2.5L, -2},
      {2.4999L, 2}, {9223372036854775807.0L, std::numeric_limits<std::int64_t>::max()},
      {-9223372036854775808.0L, std::numeric_limits<std::int64_t>::min()},
      {1e30L, std::numeric_limits<std::int64_t>::max()},
  };
  for (const Case& c : cases) EXPECT_EQ(Round(c.x), c.expected) << static_cast<double>(c.x);
  // 300 clamps to 255 in an unsigned byte, and -3 clamps to 0.
  EXPECT_EQ(RoundToInt<std::uint8_t>(300.0), 255);
  EXPECT_EQ(RoundToInt<std::uint8_t>(-3.0), 0);
  EXPECT_EQ(RoundToInt<std::int16_t>(kNaN), 0);
}

}  // namespace
}  // namespace vx
