/*
 * Checks the level colour mappings as plain functions of an offset and a range: the palette of
 * indices 0 to 1408, the rounding of an offset to a palette index, the grey ramp, the blend
 * between evenly spread stops, and the shading of a single stop from black. Expected colours are
 * written in TColor order, with red in the low byte. SwapRedBlue exchanges the low and high bytes,
 * which gives the order the pixel mappings use.
 */
#include "waterfall/SLLevelColorMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace vx {
namespace {

using namespace chart;

// Packs the channels in TColor order with red lowest, so Rgb(255, 0, 128) is 0x8000FF.
TColor Rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

// Each ramp moves one channel by one step per index. Blue rises over 0–255 and green over 256–511.
// Blue then falls from 512 (600 gives 255 − 88 = 167) to 0 at 767. Red rises from 768 (800 gives
// 32). Green falls from 1024 (1100 gives 255 − 76 = 179) to 0 at 1279. Blue rises again from 1280
// to 128 at 1408.
TEST(SLLevelColorMap, ThePaletteRunsThroughSixRampsToRedWithHalfBlue) {
  struct Case {
    int index;
    TColor color;
  } const cases[] = {
      {0, Rgb(0, 0, 0)},        {100, Rgb(0, 0, 100)},     {255, Rgb(0, 0, 255)},
      {256, Rgb(0, 0, 255)},    {300, Rgb(0, 44, 255)},    {600, Rgb(0, 255, 167)},
      {704, Rgb(0, 255, 63)},   {800, Rgb(32, 255, 0)},    {1100, Rgb(255, 179, 0)},
      {1280, Rgb(255, 0, 0)},   {1300, Rgb(255, 0, 20)},   {1408, Rgb(255, 0, 128)},
  };
  for (const Case& c : cases) EXPECT_EQ(LevelPaletteColor(c.index), c.color) << c.index;
  EXPECT_EQ(LevelPaletteColor(1408), 0x8000FF);
  EXPECT_EQ(SwapRedBlue(LevelPaletteColor(1408)), 0xFF0080);
}

// The index is value / range × 1408, rounded with halves to even and held at 1408 above: 500 of
// 1000 gives 704, and 2000 of 1000 still gives 1408.
TEST(SLLevelColorMap, PaletteIndexRoundsHalvesToEvenAndStopsAtTheTop) {
  EXPECT_EQ(LevelPaletteIndex(0, 1000), 0);
  EXPECT_EQ(LevelPaletteIndex(500, 1000), 704);
  EXPECT_EQ(LevelPaletteIndex(1000, 1000), 1408);
  EXPECT_EQ(LevelPaletteIndex(2000, 1000), 1408);
  EXPECT_EQ(LevelPaletteIndex(255, 1408), 255);
  EXPECT_EQ(LevelPaletteIndex(0.5, 1408), 0);  // 0.5 to even
  EXPECT_EQ(LevelPaletteIndex(1.5, 1408), 2);
}

// The same byte goes into all three channels, value / range × 255 rounded with halves to even; 1
// of 255 gives exactly 1.
TEST(SLLevelColorMap, GreyRunsFromBlackToWhite) {
  EXPECT_EQ(LevelGrayColor(0, 1000), 0);
  EXPECT_EQ(LevelGrayColor(1000, 1000), 0xFFFFFF);
  EXPECT_EQ(LevelGrayColor(500, 1000), 0x808080);  // 127.5 to even
  EXPECT_EQ(LevelGrayColor(1, 255), 0x010101);
}

TEST(SLLevelColorMap, StopsAreSpreadEvenlyOverTheRange) {
  const std::vector<TColor> redBlue = {clRed, clBlue};
  // Half way: red 255 + Round(-127.5) = 127, blue Round(127.5) = 128.
  EXPECT_EQ(LevelStopColor(500, 1000, redBlue), 0x80007F);
  EXPECT_EQ(SwapRedBlue(LevelStopColor(500, 1000, redBlue)), 0x7F0080);
  EXPECT_EQ(LevelStopColor(0, 1000, redBlue), clRed);
  EXPECT_EQ(LevelStopColor(1000, 1000, redBlue), clBlue);

  // Three stops split the range into two segments of 5. 2.5 lies half way from black to white. 7.5
  // lies half way from white to lime, where red and blue each change by Round(−127.5) = −128 and
  // end at 127.
  const std::vector<TColor> three = {clBlack, clWhite, clLime};
  EXPECT_EQ(LevelStopColor(0, 10, three), clBlack);
  EXPECT_EQ(LevelStopColor(5, 10, three), clWhite);
  EXPECT_EQ(LevelStopColor(10, 10, three), clLime);  // the last segment, fraction 1
  EXPECT_EQ(LevelStopColor(2.5, 10, three), 0x808080);
  EXPECT_EQ(LevelStopColor(7.5, 10, three), Rgb(127, 255, 127));
  // The segment is truncated, not rounded: 0.6 of the first segment.
  EXPECT_EQ(LevelStopColor(3, 10, three), 0x999999);
  // Only the three low bytes of a stop take part.
  EXPECT_EQ(LevelStopColor(10, 10, std::vector<TColor>{0, 0x7F123456}), 0x123456);
}

// Only checks that no bit above the three colour bytes is set, for offsets below 0, past the
// range, and for a zero range.
TEST(SLLevelColorMap, OffsetsOutsideTheRangeReadNoStopBeyondTheList) {
  const std::vector<TColor> redBlue = {clRed, clBlue};
  for (const double value : {-5000.0, -1.0, 1001.0, 1e12}) {
    const TColor color = LevelStopColor(value, 1000, redBlue);
    EXPECT_EQ(color & ~0xFFFFFF, 0) << value;
  }
  EXPECT_EQ(LevelStopColor(0, 0, redBlue) & ~0xFFFFFF, 0);
}

TEST(SLLevelColorMap, AFractionBeyondSinglePrecisionStaysWithinTheSegment) {
  // 4e38 is infinite as a float: the fraction is held at 1, or 0 when NaN.
  const std::vector<TColor> redBlue = {clRed, clBlue};
  EXPECT_EQ(LevelStopColor(4e38, 1e39, redBlue), clBlue);
  EXPECT_EQ(LevelStopColor(-4e38, 1e39, redBlue), clRed);
  EXPECT_EQ(LevelStopColor(std::numeric_limits<double>::quiet_NaN(), 1000, redBlue), clRed);
}

// Each channel of the stop is scaled by value / range and rounded: at 250 of 1000, the channels
// 0xFF, 0x80 and 0x40 become 64, 32 and 16.
TEST(SLLevelColorMap, OneStopIsShadedFromBlack) {
  EXPECT_EQ(LevelShadeColor(0, 1000, 0x4080FF), 0);
  EXPECT_EQ(LevelShadeColor(1000, 1000, 0x4080FF), 0x4080FF);
  EXPECT_EQ(LevelShadeColor(500, 1000, clRed), 0x000080);  // 127.5 to even
  EXPECT_EQ(LevelShadeColor(250, 1000, 0x4080FF), Rgb(64, 32, 16));
}

}  // namespace
}  // namespace vx
