#include <gtest/gtest.h>

#include <limits>

#include "vectormath/float/UniformSource.h"

namespace vx::vm {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(UniformSource, StartsFromTheSeedWord) {
  const UniformSource source(31192);
  EXPECT_EQ(source.state().x1, 31192u);
  EXPECT_EQ(source.state().x2, 31192u * 69069u + 1013904243u);
  EXPECT_EQ(source.state().x3, (31192u * 69069u + 1013904243u) * 69069u + 1013904243u);
  EXPECT_EQ(source.state().borrow, 1u);
  EXPECT_EQ(source.state().congruential, 1131199209u);
  EXPECT_EQ(source.SeedWord(), 31192u);
}

TEST(UniformSource, StepsWithAndWithoutBorrow) {
  struct Case {
    UniformSource::State state;
    std::int32_t output;
    UniformSource::State after;
  };
  // The congruential word 0 steps to 1013904243.
  constexpr std::uint32_t c = 1013904243u;
  const Case cases[] = {
      // 10 - 3 - 1 = 6 is not negative: no borrow.
      {{7, 10, 3, 1, 0}, static_cast<std::int32_t>(6 + c), {6, 7, 10, 0, c}},
      // 3 - 3 - 1 = -1 borrows and loses 18 more.
      {{7, 3, 3, 1, 0}, static_cast<std::int32_t>(c - 19), {0xFFFFFFEDu, 7, 3, 1, c}},
      // 2^31 - 0 - 0 reads as negative: a borrow although x2 > x3 unsigned.
      {{0, 0x80000000u, 0, 0, 0},
       static_cast<std::int32_t>(0x80000000u - 18 + c),
       {0x80000000u - 18, 0, 0x80000000u, 1, c}},
      // The output wraps to the ends of the signed range.
      {{0, 0x80000000u - c, 0, 0, 0}, kMin, {0x80000000u - c, 0, 0x80000000u - c, 0, c}},
      {{0, 0x7FFFFFFFu - c, 0, 0, 0}, kMax, {0x7FFFFFFFu - c, 0, 0x7FFFFFFFu - c, 0, c}},
  };
  for (const Case& test : cases) {
    UniformSource source(test.state);
    EXPECT_EQ(source.Next(), test.output);
    const UniformSource::State& s = source.state();
    EXPECT_EQ(s.x1, test.after.x1);
    EXPECT_EQ(s.x2, test.after.x2);
    EXPECT_EQ(s.x3, test.after.x3);
    EXPECT_EQ(s.borrow, test.after.borrow);
    EXPECT_EQ(s.congruential, test.after.congruential);
  }
}

TEST(UniformSource, ASeedWordWhoseFirstOutputIsTheMinimum) {
  // The generator tests use this seed word to reach r = -2^31.
  UniformSource source(277621924);
  EXPECT_EQ(source.Next(), kMin);
}

}  // namespace
}  // namespace vx::vm
