/*
 * Checks AreaWalk, which, for a fixed span of source pixels per destination pixel, gives each Next
 * call the source indices and weights that one destination pixel covers. The tests cover whole
 * spans, pixels cut between two destinations, a span a hair below a whole number, and summed
 * weights that cover every source pixel once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "imageresize/AreaWalk.h"

namespace vx::vm {
namespace {

using Cover = std::vector<std::pair<std::int64_t, double>>;

// Gathers the pairs of one Next call in the order the callback gets them, so a cover compares as
// one vector.
Cover NextCover(AreaWalk& walk) {
  Cover cover;
  walk.Next([&](std::int64_t index, double weight) { cover.emplace_back(index, weight); });
  return cover;
}

TEST(AreaWalk, WholeSpansTakeWholePixels) {
  AreaWalk walk(2.0);
  EXPECT_TRUE(walk.Whole());
  EXPECT_EQ(NextCover(walk), (Cover{{0, 1.0}, {1, 1.0}}));
  EXPECT_EQ(NextCover(walk), (Cover{{2, 1.0}, {3, 1.0}}));
}

TEST(AreaWalk, CutPixelsCountForBothSides) {
  // Two and a half source pixels per destination pixel.
  AreaWalk walk(2.5);
  EXPECT_FALSE(walk.Whole());
  EXPECT_EQ(NextCover(walk), (Cover{{0, 1.0}, {1, 1.0}, {2, 0.5}}));
  // With span 2.5 the first destination takes [0, 2.5) and the second takes [2.5, 5), the rest of
  // pixel 2 and then 3 and 4; the third starts afresh at pixel 5.
  EXPECT_EQ(NextCover(walk), (Cover{{2, 0.5}, {3, 1.0}, {4, 1.0}}));
  EXPECT_EQ(NextCover(walk), (Cover{{5, 1.0}, {6, 1.0}, {7, 0.5}}));
}

TEST(AreaWalk, SpanAHairBelowAWholeNumberCountsNothingTwice) {
  // 1 / 0.20000000000000004 comes out just below 5.
  AreaWalk walk(1.0 / std::nextafter(0.2, 1.0));
  EXPECT_FALSE(walk.Whole());
  for (int destination = 0; destination < 4; ++destination) {
    const Cover cover = NextCover(walk);
    ASSERT_EQ(cover.size(), 5u) << destination;
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(cover[k].first, 5 * destination + k);
      EXPECT_NEAR(cover[k].second, 1.0, 1e-12);
    }
  }
}

TEST(AreaWalk, CoversEverySourcePixelOnce) {
  for (const double span : {1.25, 1.5, 3.0 / 2.0 + 1e-9, 7.0 / 3.0, 1.0 / 0.3, 9.99}) {
    AreaWalk walk(span);
    std::vector<double> covered(600, 0.0);
    for (int destination = 0; destination < 50; ++destination)
      walk.Next([&](std::int64_t index, double weight) { covered[index] += weight; });
    // Only pixels below floor(50 * span) - 1 are checked, e.g. 61 for span 1.25, so the last
    // pixel, which the walk may have reached only in part, is left out.
    const int whole = static_cast<int>(50 * span) - 1;
    for (int i = 0; i < whole; ++i) EXPECT_NEAR(covered[i], 1.0, 1e-6) << span << " pixel " << i;
  }
}

}  // namespace
}  // namespace vx::vm
