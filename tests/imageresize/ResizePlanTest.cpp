/*
 * Checks the resize planning helpers: LimitDestination, which bounds how many destination pixels a
 * region scaled by a factor may fill, ClipToPicture, which cuts a region rectangle to the picture,
 * and PlanResize with SourceRow, which point a plan at the region's first source pixel and step
 * through its rows.
 */
#include <gtest/gtest.h>

#include <limits>

#include "imageresize/ResizePlan.h"

namespace vx::vm {
namespace {

TEST(ResizePlan, DestinationIsLimitedToTheRegionsImage) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::int32_t region, destination;
    double factor;
    std::int32_t limited;
  } cases[] = {
      {10, 100, 2.0, 20},           // the rest of the destination is not written
      {10, 15, 2.0, 15},            // the destination is full
      {3, 10, 0.2, 1},              // 0.6000001: at least half a pixel
      {3, 10, 0.1, 0},              // 0.3000001: too small
      {1, 10, 0.5, 1},              // exactly half a pixel
      {3, 10, 0.3333331, 1},        // 0.9999994: below one pixel, above half of one
      {10, 100, 0.29999999999, 3},  // 2.9999999999 counts as 3
      {7, 100, inf, 100},
      {7, 100, nan, 0},
      {std::numeric_limits<std::int32_t>::max(), 5, 1e300, 5},
  };
  // Each case expects region times factor rounded to whole pixels with halves up, capped at the
  // destination; an infinite or huge product stops at the destination and NaN gives zero.
  for (const Case& c : cases)
    EXPECT_EQ(LimitDestination(c.region, c.destination, c.factor), c.limited)
        << c.region << " x " << c.factor;
}

TEST(ResizePlan, RegionIsCutToThePicture) {
  // A 10 by 10 region at (5, 5) in a 12 by 12 picture keeps 12 - 5 = 7 columns and rows.
  const RegionSize clipped = ClipToPicture({12, 12}, {5, 5, 10, 10});
  EXPECT_EQ(clipped.width, 7);
  EXPECT_EQ(clipped.height, 7);
  const RegionSize inside = ClipToPicture({12, 12}, {1, 2, 3, 4});
  EXPECT_EQ(inside.width, 3);
  EXPECT_EQ(inside.height, 4);
}

TEST(ResizePlan, PlanStartsAtTheRegionsFirstPixel) {
  std::uint16_t picture[4][6] = {};
  std::uint16_t destination[4] = {};
  ResizePlan plan;
  ASSERT_EQ(PlanResize(&picture[0][0], {3, 4}, 12, {1, 2, 9, 9}, destination, 8, {2, 2}, 1.0, 1.0,
                       4, plan),
            kStsOk);
  // The region start (1, 2) is expected 28 bytes in (two 12-byte rows plus one 4-byte pixel), word
  // 14 or picture[2][2]; the 3 by 4 picture leaves 2 of the region's 9 columns and rows, and
  // SourceRow(plan, 1) is one step further.
  EXPECT_EQ(plan.source, reinterpret_cast<const std::uint8_t*>(&picture[2][2]));
  EXPECT_EQ(plan.region.width, 2);
  EXPECT_EQ(plan.region.height, 2);
  EXPECT_EQ(plan.written.width, 2);
  EXPECT_EQ(SourceRow<std::uint16_t>(plan, 1), &picture[3][2]);
}

}  // namespace
}  // namespace vx::vm
