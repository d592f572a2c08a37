/*
 * Checks the Lanczos table and the six-tap weights built from it. The table is compared entry by
 * entry with sinc(x)·sinc(x/3), sampled in hundredths of a pixel out to distance 3. The weights
 * are checked at a whole position, for summing to one, for mirroring between t and 1 − t, and, at
 * t = 0.5, for being table entries divided by their sum.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "imageresize/LanczosWeights.h"

namespace vx::vm {
namespace {

// Normalized sinc in long double, with its removable point at 0 set to 1 so that table[0] can be
// compared with exactly 1.
long double Sinc(long double x) {
  if (x == 0) return 1;
  const long double px = std::numbers::pi_v<long double> * x;
  return std::sin(px) / px;
}

TEST(LanczosWeights, TableSamplesTheKernel) {
  const std::array<float, 301>& table = LanczosTable();
  EXPECT_EQ(table[0], 1.0f);
  EXPECT_EQ(table[100], 0.0f);
  EXPECT_EQ(table[200], 0.0f);
  EXPECT_EQ(table[300], 0.0f);
  // Whole distances are checked as exact zeros above, because the long double sine there leaves a
  // tiny residue rather than zero.
  for (int i = 1; i < 300; ++i) {
    if (i % 100 == 0) continue;
    EXPECT_EQ(table[i], static_cast<float>(Sinc(i / 100.0L) * Sinc(i / 300.0L))) << i;
  }
  EXPECT_GT(table[50], 0.6f);
  EXPECT_LT(table[150], 0.0f);  // the second lobe is negative
}

TEST(LanczosWeights, AWholePositionTakesItsPixelAlone) {
  float weights[6];
  ResizeLanczosWeights(0.0f, weights);
  const float expected[6] = {0, 0, 1, 0, 0, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(weights[k], expected[k]) << k;
}

TEST(LanczosWeights, WeightsSumToOneAndMirror) {
  for (int step = 1; step < 64; ++step) {
    const float t = step / 64.0f;
    float weights[6], mirrored[6];
    ResizeLanczosWeights(t, weights);
    ResizeLanczosWeights(1.0f - t, mirrored);
    float sum = 0;
    for (int k = 0; k < 6; ++k) {
      sum += weights[k];
      EXPECT_NEAR(weights[k], mirrored[5 - k], 1e-6f) << t << " tap " << k;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f) << t;
    // The nearer of the two middle taps weighs more.
    EXPECT_EQ(weights[2] > weights[3], t < 0.5f) << t;
  }
}

TEST(LanczosWeights, HalfwayInterpolatesTheTable) {
  // t = 0.5: distances 2.5, 1.5, 0.5, 0.5, 1.5, 2.5, all on table entries.
  const std::array<float, 301>& table = LanczosTable();
  float weights[6];
  ResizeLanczosWeights(0.5f, weights);
  // Tap k lies at distance |k − 2 − t|, which is 2.5, 1.5 and 0.5 on each side at t = 0.5.
  // Dividing each raw entry by the six-entry sum in double is the normalization the weights must
  // match bit for bit.
  const double raw[6] = {table[250], table[150], table[50], table[50], table[150], table[250]};
  const double sum = raw[0] + raw[1] + raw[2] + raw[3] + raw[4] + raw[5];
  for (int k = 0; k < 6; ++k) EXPECT_EQ(weights[k], static_cast<float>(raw[k] / sum)) << k;
}

}  // namespace
}  // namespace vx::vm
