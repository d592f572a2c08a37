/*
 * Checks the planning helpers for the scaled kernels. ZeroFrom gives, for each element type and
 * operation, the scale factor from which every result rounds to 0. Choose picks between filling
 * zeros, filling the maximum, keeping the source and computing, from an optional constant and a
 * scale factor.
 */
#include <gtest/gtest.h>

#include "vectormath/integer/ScaledFamily.h"

namespace vx::vm::detail {
namespace {

TEST(ScaledFamily, ZeroLimitsOfEveryFamily) {
  // The largest byte sum, 510, over 2^10 is about 0.498, which rounds to 0, while over 2^9 it
  // gives 1.
  EXPECT_EQ((ZeroFrom<std::uint8_t, Op::Add>()), 10);
  EXPECT_EQ((ZeroFrom<std::uint8_t, Op::Sub>()), 9);
  EXPECT_EQ((ZeroFrom<std::uint8_t, Op::Mul>()), 17);
  EXPECT_EQ((ZeroFrom<std::int16_t, Op::Add>()), 17);
  EXPECT_EQ((ZeroFrom<std::int16_t, Op::Sub>()), 17);
  EXPECT_EQ((ZeroFrom<std::int16_t, Op::Mul>()), 31);
  EXPECT_EQ((ZeroFrom<std::int32_t, Op::Add>()), 33);
  EXPECT_EQ((ZeroFrom<std::int32_t, Op::Sub>()), 33);
  EXPECT_EQ((ZeroFrom<std::int32_t, Op::SubRev>()), 33);
  EXPECT_EQ((ZeroFrom<std::int32_t, Op::Mul>()), 63);
}

TEST(ScaledFamily, ShortcutOrder) {
  using U8 = std::uint8_t;
  // Multiplication by 0 comes before everything else.
  EXPECT_EQ((Choose<U8, Op::Mul>(U8{0}, -100)), Plan::FillZero);
  EXPECT_EQ((Choose<U8, Op::Mul>(U8{1}, 0)), Plan::KeepSource);
  EXPECT_EQ((Choose<U8, Op::Mul>(U8{1}, 1)), Plan::Compute);
  EXPECT_EQ((Choose<U8, Op::Add>(U8{0}, 0)), Plan::KeepSource);
  EXPECT_EQ((Choose<U8, Op::Add>(std::nullopt, 0)), Plan::Compute);
  EXPECT_EQ((Choose<U8, Op::Add>(U8{0}, 10)), Plan::FillZero);
  // At -8 even the smallest nonzero sum becomes 256 and saturates, while at -7 it is 128, which
  // fits. A zero constant can still leave 0 + 0 = 0, so it computes.
  EXPECT_EQ((Choose<U8, Op::Add>(U8{1}, -8)), Plan::FillMax);
  EXPECT_EQ((Choose<U8, Op::Add>(U8{1}, -7)), Plan::Compute);
  EXPECT_EQ((Choose<U8, Op::Add>(U8{0}, -8)), Plan::Compute);
  EXPECT_EQ((Choose<U8, Op::Add>(std::nullopt, -8)), Plan::Compute);
  // Shorts compute here, since signed sums can saturate either way.
  EXPECT_EQ((Choose<std::int16_t, Op::Add>(std::int16_t{1}, -20)), Plan::Compute);
  EXPECT_EQ((Choose<std::int32_t, Op::SubRev>(0, 0)), Plan::Compute);
}

}  // namespace
}  // namespace vx::vm::detail
