/*
 * Checks the row kernels' arithmetic and caching: LinearRule's horizontal and vertical passes for
 * bytes, words and floats, CubicAt with StoreRounded for the cubic path, the FilteredRows cache
 * that gives a kernel four consecutive filtered rows, and a whole LinearKernel run over a picture
 * stored bottom-up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imageresize/ResizeRowKernels.h"

namespace vx::vm {
namespace {

TEST(ResizeRowKernels, LinearRuleOfBytes) {
  using Rule = LinearRule<std::uint8_t>;
  // The source pixel alone comes through exactly: 64 p, then p.
  for (int p = 0; p < 256; ++p) {
    // Byte weights run from 0, taking the first value, to 16384, taking the second; Across keeps a
    // factor of 64 so Down can round the fraction, as 10.5 × 64 = 672 shows below.
    const auto across = Rule::Across(static_cast<std::uint8_t>(p), 99, 0);
    EXPECT_EQ(across, 64 * p);
    EXPECT_EQ(Rule::Down(across, 7, 0), p);
    EXPECT_EQ(Rule::Down(7, across, 16384), p);
  }
  // Halfway between 10 and 11 in both axes: 672, then 11 (halves round up).
  EXPECT_EQ(Rule::Across(10, 11, 8192), 672);
  EXPECT_EQ(Rule::Down(672, 672, 8192), 11);
  // White mixed with white under any weights must come back as exactly 255.
  EXPECT_EQ(Rule::Down(Rule::Across(255, 255, 5000), Rule::Across(255, 255, 77), 12345), 255);
}

TEST(ResizeRowKernels, LinearRuleOfWordsAndFloats) {
  using Words = LinearRule<std::uint16_t>;
  // Words keep no extra factor, so Across already returns the rounded value; weight 4096 is a
  // quarter, giving 100 + 100 / 4 = 125 from Down.
  EXPECT_EQ(Words::Across(65535, 65535, 3), 65535);
  EXPECT_EQ(Words::Across(100, 201, 8192), 151);  // 150.5 rounds up
  EXPECT_EQ(Words::Down(100, 200, 4096), 125);
  EXPECT_EQ(Words::Down(65535, 65535, 16384), 65535);
  using Floats = LinearRule<float>;
  // Float weights are plain fractions: 1 + 0.25 × 2 = 1.5 and 1 + 0.75 × 2 = 2.5.
  EXPECT_EQ(Floats::Across(1.0f, 3.0f, 0.25f), 1.5f);
  EXPECT_EQ(Floats::Down(1.0f, 3.0f, 0.75f), 2.5f);
}

TEST(ResizeRowKernels, CubicThroughFourSamples) {
  // CubicAt places its four samples at t = -1, 0, 1 and 2 and passes through each exactly.
  EXPECT_EQ(CubicAt(255, 255, 255, 255, 0.5f), 255.0f);
  EXPECT_EQ(CubicAt(3, 17, 250, 40, -1.0f), 3.0f);
  EXPECT_EQ(CubicAt(3, 17, 250, 40, 0.0f), 17.0f);
  EXPECT_EQ(CubicAt(3, 17, 250, 40, 1.0f), 250.0f);
  EXPECT_EQ(CubicAt(3, 17, 250, 40, 2.0f), 40.0f);
  // 0, 255, 255, 0 overshoots between the middle samples.
  EXPECT_FLOAT_EQ(CubicAt(0, 255, 255, 0, 0.5f), 286.875f);
  // StoreRounded clamps to the element's range and rounds integer halves up, so the overshoot of
  // 286.875 stores as 255; floats pass through unchanged.
  EXPECT_EQ(StoreRounded<std::uint8_t>(286.875f), 255);
  EXPECT_EQ(StoreRounded<std::uint8_t>(-40.0f), 0);
  EXPECT_EQ(StoreRounded<std::uint16_t>(70000.0f), 65535);
  EXPECT_EQ(StoreRounded<std::uint8_t>(2.5f), 3);
  EXPECT_EQ(StoreRounded<std::uint8_t>(2.4999f), 2);
  EXPECT_EQ(StoreRounded<float>(-1.25f), -1.25f);
}

TEST(ResizeRowKernels, EachSourceRowIsFilteredOnce) {
  // Destination rows whose tap rows move by 0, 1, 2, 3, then jump, and back.
  float storage[4 * 2];
  // Four cached rows of two floats in the given storage; the filter writes its row number so each
  // slot shows which row it holds.
  FilteredRows<4, float> rows(storage, 2);
  std::vector<std::int64_t> filtered;
  auto filter = [&](std::int64_t row, float* out) {
    filtered.push_back(row);
    out[0] = static_cast<float>(row);
  };
  const std::vector<std::int64_t> firsts = {-1, -1, 0, 2, 5, 20, 19};
  for (const std::int64_t first : firsts) {
    rows.MoveTo(first, filter);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(rows[k][0], first + k) << first;
  }
  // Moving forward by up to three rows filters only the new ones; the jump to 20 and the step back
  // to 19 both filter all four rows afresh.
  EXPECT_EQ(filtered, (std::vector<std::int64_t>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 20, 21, 22, 23, 19,
                                                 20, 21, 22}));
}

TEST(ResizeRowKernels, BottomUpPicturesFilterEachRowOnce) {
  // The cache works on row numbers, so a negative step changes nothing: a
  // linear kernel over rows 0, 0, 1, 1, 2 of a bottom-up picture.
  const std::uint8_t rowsInMemory[3][2] = {{30, 30}, {20, 20}, {10, 10}};  // row 2 first
  // The source points at the last row in memory with a step of -2 bytes, so rows 0, 1 and 2 hold
  // 10, 20 and 30.
  ResizePlan plan{&rowsInMemory[2][0], -2, nullptr, 2, {2, 3}, {2, 5}};
  std::uint8_t out[5][2];
  plan.destination = &out[0][0];
  const std::int32_t rows[5] = {0, 0, 1, 1, 1}, columns[2] = {0, 0};
  const std::uint16_t rowWeights[5] = {0, 8192, 0, 8192, 16384}, columnWeights[2] = {0, 0};
  std::uint16_t buffers[2 * 6];
  LinearKernel<std::uint8_t>::Run<1>(
      plan, {rows, columns, rowWeights, columnWeights, buffers, 6, {0, 0, 1, 3}});
  // Each output row mixes its row with the next: row 1 halfway from 10 to 20 gives 15, and row 4
  // with weight 16384 takes all of row 2, giving 30.
  const std::uint8_t expected[5] = {10, 15, 20, 25, 30};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i][0], expected[i]) << i;
}

}  // namespace
}  // namespace vx::vm
