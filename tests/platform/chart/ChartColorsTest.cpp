/*
 * Checks colour conversion: system colours resolve through a table indexed by their lowest byte,
 * and indices outside the table give black. Plain colours in $00BBGGRR stay as they are and become
 * 00RRGGBB pixels or QColors, with red taken from the lowest byte.
 */
#include "platform/chart/ChartColors.h"

#include <gtest/gtest.h>

namespace vx::chart {
namespace {

TEST(ChartColors, SystemColoursResolveThroughTheTableByTheirLowestByte) {
  EXPECT_EQ(ColorToRGB(clBtnFace), GetSysColor(15));
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x80000005u)), GetSysColor(5));
  // Only the lowest byte names the colour; the others are ignored.
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF123405u)), GetSysColor(5));
  // Index 200 lies past the table, so the lookup gives black, as GetSysColor does below for -1 and
  // for the count itself.
  EXPECT_EQ(ColorToRGB(kSystemColorFlag | 200), clBlack);
  EXPECT_EQ(GetSysColor(-1), clBlack);
  EXPECT_EQ(GetSysColor(kSystemColorCount), clBlack);
  for (int i = 0; i < kSystemColorCount; ++i) {
    EXPECT_EQ(GetSysColor(i) & ~0xFFFFFF, 0) << "system colour " << i << " has a top byte";
  }
}

TEST(ChartColors, PlainColoursStayAndConvertToPixelsAndQColors) {
  EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
  EXPECT_EQ(ColorToPixel(0x123456), 0x563412u);  // $00BBGGRR to 00RRGGBB
  EXPECT_EQ(ColorToPixel(clRed), 0xFF0000u);
  // 0x123456 holds red 0x56 in its lowest byte, green 0x34 and blue 0x12.
  EXPECT_EQ(ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
  const TColor face = GetSysColor(15);
  EXPECT_EQ(ToQColor(clBtnFace), QColor(face & 0xFF, (face >> 8) & 0xFF, face >> 16));
}

}  // namespace
}  // namespace vx::chart
