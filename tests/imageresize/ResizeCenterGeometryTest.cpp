/*
 * Checks ResizeCenterGeometry, which maps a region of a picture, scaled by per-axis factors about
 * a centre point, onto the destination. It returns the destination rectangle to write, the source
 * rectangle to read and the sub-pixel shift of the first sample. Cases cover an 8 × 4 picture at
 * several centres, and a region cut to the picture before scaling. They also cover the order in
 * which bad arguments are refused, and infinite or undefined inputs, which must still give a
 * rectangle that is empty or lies inside the destination.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imageresize/ResizeCenterGeometry.h"

namespace vx::vm {
namespace {

// One expected mapping: a factor used on both axes, the x centre, with the y centre fixed at 2,
// and the rectangles and x shift the geometry must return.
struct GeometryCase {
  const char* what;
  RegionSize dst;
  double factor;
  double xCenter;
  RegionRect destination;
  RegionRect source;
  double xShift;
};

TEST(ResizeCenterGeometry, MapsAnEightByFourPicture) {
  // The left edge is dst.width / 2 + factor · (region x − centre). Centred and doubled it is 8 − 8
  // = 0; at centre 4.5 it is 8 − 9 = −1, so sampling starts half a source pixel in, which is the
  // 0.5 shift.
  const GeometryCase cases[] = {
      {"centred, doubled", {16, 8}, 2.0, 4.0, {0, 0, 16, 8}, {0, 0, 8, 4}, 0.0},
      // X0 = -1: the first column is cut, the last destination column is missed.
      {"half a pixel right", {16, 8}, 2.0, 4.5, {0, 0, 15, 8}, {0, 0, 8, 4}, 0.5},
      {"halved", {4, 2}, 0.5, 4.0, {0, 0, 4, 2}, {0, 0, 8, 4}, 0.0},
      // X0 = -12: the picture's right edge lands at 4.
      {"far right centre", {16, 8}, 2.0, 10.0, {0, 0, 4, 8}, {6, 0, 8, 4}, 0.0},
      // X0 = 20: the picture lies right of the destination.
      {"picture beyond the right", {16, 8}, 2.0, -6.0, {20, 0, -4, 8}, {0, 0, -2, 4}, 0.0},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.what);
    CenteredRegions regions;
    ASSERT_EQ(ResizeCenterGeometry({8, 4}, {0, 0, 8, 4}, c.dst, c.factor, c.factor, c.xCenter, 2.0,
                                   regions),
              kStsOk);
    EXPECT_EQ(regions.destination.x, c.destination.x);
    EXPECT_EQ(regions.destination.y, c.destination.y);
    EXPECT_EQ(regions.destination.width, c.destination.width);
    EXPECT_EQ(regions.destination.height, c.destination.height);
    EXPECT_EQ(regions.source.x, c.source.x);
    EXPECT_EQ(regions.source.y, c.source.y);
    EXPECT_EQ(regions.source.width, c.source.width);
    EXPECT_EQ(regions.source.height, c.source.height);
    EXPECT_EQ(regions.xShift, c.xShift);
    EXPECT_EQ(regions.yShift, 0.0);
  }
}

TEST(ResizeCenterGeometry, RegionIsCutToThePictureFirst) {
  // Region (5, 1, 10, 10) of a 12 x 4 picture is 7 x 3; scaled by 1 about its
  // own centre it fills a 7 x 3 destination exactly.
  CenteredRegions regions;
  // The centre (8.5, 2.5) is the midpoint of the cut region, 5 + 7/2 and 1 + 3/2.
  ASSERT_EQ(ResizeCenterGeometry({12, 4}, {5, 1, 10, 10}, {7, 3}, 1.0, 1.0, 8.5, 2.5, regions),
            kStsOk);
  EXPECT_EQ(regions.destination.width, 7);
  EXPECT_EQ(regions.destination.height, 3);
  EXPECT_EQ(regions.source.x, 5);
  EXPECT_EQ(regions.source.y, 1);
  EXPECT_EQ(regions.source.width, 7);
  EXPECT_EQ(regions.source.height, 3);
}

// Most cases also carry faults that are checked later, such as a zero destination width or a zero
// factor. The status therefore shows which check wins: source size, then region origin and size,
// then whether the region meets the picture, then destination size, and last the factors.
TEST(ResizeCenterGeometry, ChecksInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    RegionSize src;
    RegionRect roi;
    RegionSize dst;
    double xFactor, yFactor;
    VectorStatus expected;
  } cases[] = {
      {{0, 4}, {0, 0, 8, 4}, {16, 8}, 2, 2, kStsSizeErr},
      {{8, -1}, {0, 0, 8, 4}, {16, 8}, 2, 2, kStsSizeErr},
      {{8, 4}, {-1, 0, 8, 4}, {16, 8}, 2, 2, kStsSizeErr},
      {{8, 4}, {0, -1, 8, 4}, {16, 8}, 2, 2, kStsSizeErr},
      {{8, 4}, {0, 0, 0, 4}, {16, 8}, 2, 2, kStsSizeErr},
      {{8, 4}, {9, 0, 0, 4}, {0, 8}, 0, 2, kStsSizeErr},  // the region size before its origin
      {{8, 4}, {8, 0, 8, 4}, {0, 8}, 0, 2, kStsWarnNoIntersection},
      {{8, 4}, {0, 4, 8, 4}, {16, 8}, 2, 2, kStsWarnNoIntersection},
      {{8, 4}, {0, 0, 8, 4}, {16, 0}, 0, 2, kStsSizeErr},
      {{8, 4}, {0, 0, 8, 4}, {16, 8}, 0, 2, kStsResizeFactorErr},
      {{8, 4}, {0, 0, 8, 4}, {16, 8}, 2, -1, kStsResizeFactorErr},
      // Not below or at 0: the mapping goes on and gives an empty rectangle.
      {{8, 4}, {0, 0, 8, 4}, {16, 8}, nan, 2, kStsOk},
  };
  for (const Case& c : cases) {
    CenteredRegions regions;
    // The centre is fixed at (4, 2) so that only the listed fields can make a case fail.
    EXPECT_EQ(ResizeCenterGeometry(c.src, c.roi, c.dst, c.xFactor, c.yFactor, 4, 2, regions),
              c.expected)
        << c.roi.x << "," << c.roi.y << " " << c.dst.width << "x" << c.dst.height;
  }
}

// Huge, infinite or NaN centres and factors still return kStsOk. What matters is the rectangle: it
// must either be empty or off the 8-wide picture, or lie wholly within the 16-wide destination.
TEST(ResizeCenterGeometry, FarOrUndefinedPointsGiveEmptyRectangles) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double factor, xCenter;
  } cases[] = {{2.0, nan},    {2.0, inf}, {2.0, -inf}, {2.0, 1e300},
               {2.0, -1e300}, {nan, 4.0}, {inf, 4.0},  {1e300, 3.0}};
  for (const Case& c : cases) {
    CenteredRegions regions;
    ASSERT_EQ(
        ResizeCenterGeometry({8, 4}, {0, 0, 8, 4}, {16, 8}, c.factor, 2.0, c.xCenter, 2.0, regions),
        kStsOk);
    const bool empty = regions.destination.width <= 0 || regions.source.width <= 0 ||
                       regions.source.x < 0 || regions.source.x >= 8;
    // The sum is widened to 64 bits so that a huge x plus a width cannot overflow int.
    const bool inside = regions.destination.x >= 0 &&
                        std::int64_t{regions.destination.x} + regions.destination.width <= 16;
    EXPECT_TRUE(empty || inside) << c.factor << " " << c.xCenter;
  }
}

}  // namespace
}  // namespace vx::vm
