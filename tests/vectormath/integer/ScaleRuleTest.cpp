/*
 * Checks ScaleToType and ScaledQuotientToType against exact references. A value, or the exact
 * quotient n / d, is multiplied by 2 to the minus scale factor, rounded half to even and clamped
 * to the target type. Reference does this in long double for int64 inputs. Wide inputs test
 * products beyond 64 bits, and the quotient test mixes fixed cases with random ones checked by
 * test::QuotientReference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "vectormath/integer/RuleReference.h"
#include "vectormath/integer/ScaleRule.h"

namespace vx::vm {
namespace {

// The rule computed independently: v is exact in the 64-bit significand, the
// power of two is exact, and nearbyint rounds halves to even.
std::int32_t Reference(std::int64_t v, int scaleFactor) {
  // A positive scale factor divides: 5 at scale factor 1 becomes 2.5, which rounds to 2, and 7
  // becomes 3.5, which rounds to 4.
  const long double scaled = std::ldexp(static_cast<long double>(v), -scaleFactor);
  const long double rounded = std::nearbyint(scaled);
  // Clamping happens after rounding, so a value just past a limit still saturates.
  if (rounded > 2147483647.0L) return 2147483647;
  if (rounded < -2147483648.0L) return -2147483647 - 1;
  return static_cast<std::int32_t>(rounded);
}

TEST(ScaleRule, MatchesTheExactRuleOverEveryScaleFactor) {
  std::mt19937_64 random(42);
  std::vector<std::int64_t> values = {0,
                                      1,
                                      -1,
                                      2,
                                      -2,
                                      3,
                                      -3,
                                      5,
                                      -5,
                                      6,
                                      -6,
                                      2147483647,
                                      -2147483648LL,
                                      4294967295LL,
                                      -4294967295LL,
                                      (1LL << 62),
                                      -(1LL << 62),
                                      INT64_MAX,
                                      INT64_MIN};
  // Shifting by i % 64 spreads the random values over every magnitude, from full 64-bit width down
  // to a single bit.
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t v = static_cast<std::int64_t>(random());
    values.push_back(v >> (i % 64));
  }
  // Scale factors from -70 to 70 reach beyond 64 bits in both directions.
  for (std::int64_t v : values)
    for (int sf = -70; sf <= 70; ++sf)
      ASSERT_EQ(ScaleToType<std::int32_t>(v, sf), Reference(v, sf)) << v << " sf " << sf;
}

TEST(ScaleRule, ProductsBeyondSixtyFourBitsSaturate) {
  // (-2^31)² = 2^62, and scale factor -1 makes 2^63, which saturates int32. square * 4 = 2^64 is
  // past int64 too.
  const Wide square = Wide{-2147483647 - 1} * (-2147483647 - 1);
  EXPECT_EQ(ScaleToType<std::int32_t>(square, -1), 2147483647);
  EXPECT_EQ(ScaleToType<std::int64_t>(square * 4, 0), INT64_MAX);
  EXPECT_EQ(ScaleToType<std::int16_t>(-70000, 0), -32768);
  EXPECT_EQ(ScaleToType<std::uint8_t>(-5, 0), 0);
  EXPECT_EQ(ScaleToType<std::uint8_t>(511, 1), 255);
  // 2^125 shifted down by 125 is exactly 1, and 3 × 2^124 / 2^127 = 0.375 rounds to 0.
  EXPECT_EQ(ScaleToType<std::int32_t>(Wide{1} << 125, 125), 1);
  EXPECT_EQ(ScaleToType<std::int32_t>(Wide{3} << 124, 127), 0);
}

TEST(ScaleRule, QuotientsRoundTheExactRational) {
  struct Case {
    std::int64_t n, d;
    int scaleFactor;
    std::int32_t expected;
  };
  // For example, 7/2 = 3.5 rounds to 4 and 5/2 = 2.5 to 2. 3/2 at scale factor 1 is 0.75, which
  // rounds to 1, and 1 at scale factor 1 is 0.5, which rounds to 0.
  const Case cases[] = {
      {7, 2, 0, 4},
      {5, 2, 0, 2},
      {-7, 2, 0, -4},
      {-5, 2, 0, -2},
      {7, -2, 0, -4},
      {-5, -2, 0, 2},
      {1, 3, 0, 0},
      {2, 3, 0, 1},
      {3, 2, 1, 1},
      {1, 1, 1, 0},
      {3, 1, 1, 2},
      {1, 1, -31, 2147483647},
      {-1, 1, -31, -2147483647 - 1},
      {-1, 1, -30, -1073741824},
      {1, 2147483647, -32, 2},
      {1, 3, -200, 2147483647},
      {-1, 3, -200, -2147483647 - 1},
      {4294967296LL, 1, 64, 0},
      {4294967296LL, 1, 33, 0},
      {4294967296LL, 1, 200, 0},
      {1288490186, 2147483643, -30, 644245095},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaledQuotientToType<std::int32_t>(c.n, c.d, c.scaleFactor), c.expected)
        << c.n << " / " << c.d << " sf " << c.scaleFactor;
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    const auto n = static_cast<std::int32_t>(random()) >> (i % 32);
    auto d = static_cast<std::int16_t>(random());
    // A zero divisor is swapped for -1 so every random case has a nonzero divisor. Scale factors
    // run from -40 to 39.
    if (d == 0) d = -1;
    const int sf = static_cast<int>(random() % 80) - 40;
    ASSERT_EQ(ScaledQuotientToType<std::int16_t>(n, d, sf),
              test::QuotientReference<std::int16_t>(n, d, sf))
        << n << " / " << d << " sf " << sf;
  }
}

}  // namespace
}  // namespace vx::vm
