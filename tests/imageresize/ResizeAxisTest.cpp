#include <gtest/gtest.h>

#include <vector>

#include "imageresize/ResizeAxis.h"

namespace vx::vm {
namespace {

// samples, regionLength, origin, pictureLength, factor, shift
ResizeAxis Axis(int samples, int region, double factor, int origin = 0, int picture = -1,
                double shift = 0.0) {
  return {samples, region, origin, picture < 0 ? origin + region : picture, factor, shift};
}

TEST(ResizeAxis, NearestSamplesPixelCentres) {
  struct Case {
    ResizeAxis axis;
    std::vector<int> index;
  } cases[] = {
      {Axis(8, 4, 2.0), {0, 0, 1, 1, 2, 2, 3, 3}},
      {Axis(4, 8, 0.5), {1, 3, 5, 7}},
      {Axis(15, 8, 2.0, 0, 8, 0.5), {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7}},
      {Axis(3, 5, 0.6), {0, 2, 4}},
      // One destination pixel for half a pixel of region: its centre falls on
      // the region's far edge, which is the last pixel's.
      {Axis(1, 1, 0.5), {0}},
      {Axis(1, 3, 1.0 / 6.0), {2}},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> index(c.axis.samples);
    NearestTaps(c.axis, index.data());
    EXPECT_EQ(index, c.index) << c.axis.regionLength << " x " << c.axis.factor;
  }
}

TEST(ResizeAxis, LinearPairsAndWeights) {
  // Region 4 of a picture 4 wide, doubled: step 3/7; the last position (3.0)
  // is the picture's last pixel, so the pair moves back and takes it wholly.
  std::vector<std::int32_t> index(8);
  std::vector<std::uint16_t> weight(8);
  LinearTaps(Axis(8, 4, 2.0), index.data(), weight.data());
  EXPECT_EQ(index, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 2, 2, 2}));
  // trunc(16384 x fraction + 1e-7) of 0, 3/7, 6/7, 2/7, 5/7, 1/7, 4/7, and 1.
  EXPECT_EQ(weight, (std::vector<std::uint16_t>{0, 7021, 14043, 4681, 11702, 2340, 9362, 16384}));
  std::vector<float> fraction(8);
  LinearTaps(Axis(8, 4, 2.0), index.data(), fraction.data());
  EXPECT_FLOAT_EQ(fraction[1], 3.0f / 7.0f);
  EXPECT_EQ(fraction[7], 1.0f);

  // A region inside the picture keeps its last pair and reads one pixel on.
  LinearTaps(Axis(8, 4, 2.0, 2, 10), index.data(), weight.data());
  EXPECT_EQ(index[7], 3);
  EXPECT_EQ(weight[7], 0);

  // A region image of at most one pixel samples the shift only.
  std::vector<std::int32_t> one(3);
  std::vector<std::uint16_t> oneWeight(3);
  LinearTaps(Axis(3, 2, 0.5, 0, 9, 0.75), one.data(), oneWeight.data());
  EXPECT_EQ(one, (std::vector<std::int32_t>{0, 0, 0}));
  EXPECT_EQ(oneWeight, (std::vector<std::uint16_t>{12288, 12288, 12288}));
}

TEST(ResizeAxis, CubicTapsStayInsideThePicture) {
  // Picture 6 wide, whole region, factor 1.5 (9 samples, step 5/8): the base
  // moves inward at both edges and the position shows it.
  std::vector<std::int32_t> base(9);
  std::vector<float> position(9);
  CubicTaps(Axis(9, 6, 1.5), base.data(), position.data());
  EXPECT_EQ(base, (std::vector<std::int32_t>{1, 1, 1, 1, 2, 3, 3, 3, 3}));
  const std::vector<float> expected = {-1.0f,  -0.375f, 0.25f,  0.875f, 0.5f,
                                       0.125f, 0.75f,   1.375f, 2.0f};
  for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(position[k], expected[k]) << k;
}

TEST(ResizeAxis, LanczosKeepsTheIndexAndWeighsSixTaps) {
  std::vector<std::int32_t> index(3);
  std::vector<float> weights(18);
  LanczosTaps(Axis(3, 2, 1.5), index.data(), weights.data());
  EXPECT_EQ(index, (std::vector<std::int32_t>{0, 0, 1}));
  EXPECT_EQ(weights[2], 1.0f);
  EXPECT_EQ(weights[14], 1.0f);  // position 1.0: tap 0 of the third sample
}

}  // namespace
}  // namespace vx::vm
