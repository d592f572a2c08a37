/*
 * Tests the four-channel piecewise linear lookup of ImageLut.h through its effect on every byte
 * value. The Tables helper maps a ramp that holds each byte in all four channels and reads each
 * channel back as a 256-entry table. The tests compare these tables with hand-worked values and
 * with an exact integer reference over random levels. They also check the status codes and
 * untouched output for out-of-range and rejected inputs.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "vectormath/image/ImageLut.h"

namespace vx::vm {
namespace {

using Levels = std::vector<std::int32_t>;

// The four tables the entry builds, read back by mapping every byte value.
std::array<std::array<std::uint8_t, 256>, 4> Tables(const std::array<Levels, 4>& values,
                                                    const std::array<Levels, 4>& levels) {
  // Pixel i of the ramp holds byte i in each of its four channels, so the single 256-pixel row
  // presents every input once per channel.
  std::vector<std::uint8_t> ramp(256 * 4), out(256 * 4);
  for (int i = 0; i < 256 * 4; ++i) ramp[i] = static_cast<std::uint8_t>(i / 4);
  const std::int32_t* pValues[4];
  const std::int32_t* pLevels[4];
  std::int32_t nLevels[4];
  for (int c = 0; c < 4; ++c) {
    pValues[c] = values[c].data();
    pLevels[c] = levels[c].data();
    nLevels[c] = static_cast<std::int32_t>(levels[c].size());
  }
  // The region is a single row, so both steps are simply the whole 1024-byte buffer.
  EXPECT_EQ(ippiLUT_Linear_8u_C4R(ramp.data(), 256 * 4, out.data(), 256 * 4, {256, 1}, pValues,
                                  pLevels, nLevels),
            kStsOk);
  std::array<std::array<std::uint8_t, 256>, 4> tables;
  // Output byte i is channel i % 4 of pixel i / 4, which is the result for input byte i / 4.
  for (int i = 0; i < 256 * 4; ++i) tables[i % 4][i / 4] = out[i];
  return tables;
}

TEST(ImageLut, KnownTables) {
  const auto tables = Tables({Levels{0, 255}, Levels{0, 255}, Levels{146, 111}, Levels{7, 7}},
                             {Levels{0, 256}, Levels{100, 200}, Levels{128, 150}, Levels{0, 256}});
  EXPECT_EQ(tables[0][0], 0);
  // Channel 0 maps x to x x 255 / 256 rounded. Byte 128 gives 127.5, rounded up to 128, and byte
  // 255 gives 254.004, hence 254.
  EXPECT_EQ(tables[0][128], 128);
  EXPECT_EQ(tables[0][255], 254);
  // Channel 1 interpolates from 0 to 255 between levels 100 and 200. Bytes below the first level
  // and from the last level on map to themselves: 150 gives 127.5, so 128, and 199 gives 252.45,
  // so 252.
  EXPECT_EQ(tables[1][50], 50);
  EXPECT_EQ(tables[1][100], 0);
  EXPECT_EQ(tables[1][150], 128);
  EXPECT_EQ(tables[1][199], 252);
  EXPECT_EQ(tables[1][200], 200);
  EXPECT_EQ(tables[1][255], 255);
  // Exactly halfway (128.5): the rounded slope takes it to the byte below.
  EXPECT_EQ(tables[2][139], 128);
  // In channel 2 the first level takes the first value, and the last level, 150, already maps to
  // itself.
  EXPECT_EQ(tables[2][128], 146);
  EXPECT_EQ(tables[2][150], 150);
  for (int x = 0; x < 256; ++x) EXPECT_EQ(tables[3][x], 7);
}

TEST(ImageLut, InterpolationRoundsHalfUpButForRoundedHalves) {
  std::mt19937 random(3);
  for (int trial = 0; trial < 200; ++trial) {
    // Levels start between -20 and 39 and rise by 1 to 90 until one reaches 256 or more, so every
    // byte lies in some segment. Values run from -70 to 329, past both ends of the byte range.
    Levels levels = {static_cast<std::int32_t>(random() % 60) - 20};
    while (levels.back() < 256) levels.push_back(levels.back() + 1 + random() % 90);
    Levels values;
    for (std::size_t i = 0; i < levels.size(); ++i)
      values.push_back(static_cast<std::int32_t>(random() % 400) - 70);
    const auto tables = Tables({values, values, values, values}, {levels, levels, levels, levels});
    for (std::size_t k = 0; k + 1 < levels.size(); ++k) {
      // Only bytes inside both the segment and 0..255 are checked.
      for (std::int32_t x = std::max(levels[k], 0); x < std::min(levels[k + 1], 256); ++x) {
        // The exact interpolation num / den, rounded half up.
        const std::int64_t den = levels[k + 1] - levels[k];
        const std::int64_t num = std::int64_t{values[k]} * den +
                                 std::int64_t{values[k + 1] - values[k]} * (x - levels[k]);
        // floor((2 x num + den) / (2 x den)) is num / den plus one half, rounded down, which is
        // num / den rounded half up. The negative branch makes the division round toward minus
        // infinity rather than toward zero.
        const std::int64_t floorTwice = (2 * num + den) >= 0
                                            ? (2 * num + den) / (2 * den)
                                            : -((-(2 * num + den) + 2 * den - 1) / (2 * den));
        // A remainder of 0 means num / den lies exactly on a half.
        const bool exactHalf = (2 * num + den) % (2 * den) == 0;
        const auto clamp = [](std::int64_t v) { return std::clamp<std::int64_t>(v, 0, 255); };
        const std::int64_t got = tables[0][x];
        // Exact halves may come out one lower, as byte 139 does in the known tables. Every other
        // byte must match exactly after clamping to 0..255.
        if (exactHalf && den > 1)
          EXPECT_TRUE(got == clamp(floorTwice) || got == clamp(floorTwice - 1)) << x;
        else
          EXPECT_EQ(got, clamp(floorTwice)) << "byte " << x << " segment " << k;
      }
    }
  }
}

TEST(ImageLut, SegmentsReachingBeyondTheBytesInterpolate) {
  const auto tables =
      Tables({Levels{0, 60}, Levels{0, 200, 0}, Levels{10, 20}, Levels{9, 9}},
             {Levels{-5, 1}, Levels{100, 300, 400}, Levels{255, 300}, Levels{-9, 0}});
  EXPECT_EQ(tables[0][0], 50) << "byte 0 lies between -5 and 1: 60 x 5 / 6";
  // Byte 1 is channel 0's last level, so it maps to itself.
  EXPECT_EQ(tables[0][1], 1);
  EXPECT_EQ(tables[1][255], 155) << "the segment from 300 holds no byte";
  // Channel 1's first segment runs from level 100 to 300 with values 0 to 200, a slope of 1, so
  // byte x maps to x - 100.
  EXPECT_EQ(tables[1][254], 154);
  // Channel 2's only segment starts at 255, so byte 255 takes the first value, 10. Byte 254 lies
  // below the first level and maps to itself.
  EXPECT_EQ(tables[2][255], 10);
  EXPECT_EQ(tables[2][254], 254);
  EXPECT_EQ(tables[3][0], 0) << "from the last level on, identity";
}

// Levels here decrease, span the whole int32 range or lie entirely outside 0..255. Through the
// helper each call must still return kStsOk, and no table values are checked.
TEST(ImageLut, LevelsOutsideTheContractStayInsideTheTable) {
  const std::int32_t big = 2147483647, small = -2147483647 - 1;
  Tables({Levels{0, big, small}, Levels{big, small}, Levels{5, 6}, Levels{1, 2, 3}},
         {Levels{300, 200, 100}, Levels{small, big}, Levels{-50, -10}, Levels{500, 600, 700}});
}

TEST(ImageLut, ChecksInOrderAndPaddingIsKept) {
  const Levels values = {0, 255}, levels = {0, 256}, single = {0};
  const std::int32_t* pValues[4] = {values.data(), values.data(), values.data(), values.data()};
  const std::int32_t* pLevels[4] = {levels.data(), levels.data(), levels.data(), levels.data()};
  std::int32_t nLevels[4] = {2, 2, 1, 2};
  std::vector<std::uint8_t> src(12, 200), dst(12, 0xEE);
  std::uint8_t* d = dst.data();
  const std::uint8_t* s = src.data();
  // A channel with a single level is reported even with a zero region, so the level count is
  // checked before the size.
  EXPECT_EQ(ippiLUT_Linear_8u_C4R(s, 6, d, 6, {0, 0}, pValues, pLevels, nLevels), kStsLutLevelsErr);
  nLevels[2] = 2;
  // With the counts valid, a null level array is reported.
  pLevels[3] = nullptr;
  EXPECT_EQ(ippiLUT_Linear_8u_C4R(s, 6, d, 6, {1, 2}, pValues, pLevels, nLevels), kStsNullPtrErr);
  pLevels[3] = levels.data();
  // A zero width is reported before the source step of 0.
  EXPECT_EQ(ippiLUT_Linear_8u_C4R(s, 0, d, 6, {0, 2}, pValues, pLevels, nLevels), kStsSizeErr);
  EXPECT_EQ(ippiLUT_Linear_8u_C4R(s, 6, d, 0, {1, 2}, pValues, pLevels, nLevels), kStsStepErr);
  EXPECT_EQ(ippiLUT_Linear_8u_C4R(s, 6, d, 6, {1, 2}, pValues, pLevels, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippiLUT_Linear_8u_C4R(nullptr, 6, d, 6, {1, 2}, nullptr, pLevels, nLevels),
            kStsNullPtrErr);
  // None of the rejected calls wrote to the destination.
  EXPECT_EQ(dst, std::vector<std::uint8_t>(12, 0xEE));
  // One four-byte pixel per row with a step of 6 leaves bytes 4 and 5 of each row as padding.
  ASSERT_EQ(ippiLUT_Linear_8u_C4R(s, 6, d, 6, {1, 2}, pValues, pLevels, nLevels), kStsOk);
  // 200 x 255 / 256 + 0.5 = 199.7: 199 in every channel; bytes 4, 5 of each row stay.
  EXPECT_EQ(dst, (std::vector<std::uint8_t>{199, 199, 199, 199, 0xEE, 0xEE, 199, 199, 199, 199,
                                            0xEE, 0xEE}));
}

}  // namespace
}  // namespace vx::vm
