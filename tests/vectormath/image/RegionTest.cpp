/*
 * Tests ForEachRow from Region.h by recording the row pointers and lengths it passes to a callback
 * for two planes. Each plane is a base pointer with its own byte step. The tests check that rows
 * advance by each plane's step, including a negative one. They also check that all rows are merged
 * into a single call when every plane's rows follow one another without a gap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vectormath/image/Region.h"

namespace vx::vm {
namespace {

struct Visit {
  const std::int16_t* a;
  std::int32_t* b;
  std::int64_t length;
};

std::vector<Visit> Visits(std::int32_t height, std::int64_t rowLength, Plane<const std::int16_t> a,
                          Plane<std::int32_t> b) {
  std::vector<Visit> visits;
  ForEachRow(
      height, rowLength,
      [&](const std::int16_t* x, std::int32_t* y, std::int64_t n) {
        visits.push_back({x, y, n});
      },
      a, b);
  return visits;
}

TEST(Region, RowsFollowTheirOwnSteps) {
  std::int16_t a[12];
  std::int32_t b[12];
  // Steps are in bytes: -8 moves the int16 plane back 4 elements per row, and 12 moves the int32
  // plane forward 3.
  const auto visits = Visits(3, 2, {a + 8, -8}, {b, 12});
  ASSERT_EQ(visits.size(), 3u);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(visits[r].a, a + 8 - 4 * r);
    EXPECT_EQ(visits[r].b, b + 3 * r);
    EXPECT_EQ(visits[r].length, 2);
  }
}

TEST(Region, GaplessRowsAreOneRow) {
  std::int16_t a[6];
  std::int32_t b[6];
  // Rows of 2 elements with steps of exactly 4 and 8 bytes touch each other, so the three rows
  // become one run of 6.
  const auto merged = Visits(3, 2, {a, 4}, {b, 8});
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].length, 6);
  EXPECT_EQ(Visits(3, 2, {a, 4}, {b, 12}).size(), 3u) << "only when every plane is gapless";
  // A step of 0 also prevents the merge.
  EXPECT_EQ(Visits(3, 2, {a, 0}, {b, 8}).size(), 3u);
}

}  // namespace
}  // namespace vx::vm
