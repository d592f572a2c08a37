#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "vectormath/filter/Sizes.h"

namespace vx::filter {
namespace {

TEST(Sizes, TransformOrderIsTheSmallestPowerOfTwoAtLeastTwo) {
  EXPECT_EQ(TransformOrderFor(1), 2);
  EXPECT_EQ(TransformOrderFor(4), 2);
  EXPECT_EQ(TransformOrderFor(5), 3);
  EXPECT_EQ(TransformOrderFor(150), 8);
  EXPECT_EQ(TransformOrderFor(std::int64_t{2} * std::numeric_limits<std::int32_t>::max()), 32);
}

// A complex vector of 2^31 - 1 values is 2^32 - 2 doubles: no piece may exceed
// a 32-bit length, and together they cover every double once.
TEST(Sizes, PiecesOfALongVectorFitThirtyTwoBitLengths) {
  const std::int64_t total = std::int64_t{2} * std::numeric_limits<std::int32_t>::max();
  std::int64_t next = 0;
  InPieces(total, [&](std::int64_t offset, std::int32_t count) {
    EXPECT_EQ(offset, next);
    EXPECT_GT(count, 0);
    next = offset + count;
  });
  EXPECT_EQ(next, total);
  std::vector<std::int32_t> small;
  InPieces(5, [&](std::int64_t, std::int32_t count) { small.push_back(count); });
  EXPECT_EQ(small, (std::vector<std::int32_t>{5}));
}

}  // namespace
}  // namespace vx::filter
