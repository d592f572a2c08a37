#include "platform/chart/LPCanvas.h"

#include <gtest/gtest.h>

#include "platform/chart/VLBasicBitmap.h"
#include "support/QtTestApplication.h"

namespace vx::chart {
namespace {

class LPCanvasTest : public testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    bitmap.SetSize(20, 10);
    bitmap.Image().fill(Qt::black);
  }
  int CountPixels(std::uint32_t pixel) const {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) n += bitmap.Pixel(x, y) == pixel;
    return n;
  }
  TVLBasicBitmap bitmap;
};

TEST_F(LPCanvasTest, BackBufferIsTopDownWithRowsOfFourBytesBlueFirst) {
  EXPECT_EQ(bitmap.Image().bytesPerLine(), 20 * 4);
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetPixel(3, 2, 0x332211);  // red 0x11, green 0x22, blue 0x33
  }
  const std::uint8_t* p = bitmap.Data() + 2 * 80 + 3 * 4;
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  EXPECT_EQ(bitmap.Pixel(3, 2), 0x112233u);
}

TEST_F(LPCanvasTest, LinesLeaveTheirEndPointOut) {
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetPenColor(clRed);
    canvas.MoveTo(2, 1);
    canvas.LineTo(7, 1);  // x 2 … 6
    canvas.MoveTo(10, 8);
    canvas.LineTo(10, 5);  // y 8 … 6, drawn upwards
    canvas.MoveTo(15, 3);
    canvas.LineTo(15, 3);  // nothing
  }
  for (int x = 0; x < 20; ++x) EXPECT_EQ(bitmap.Pixel(x, 1) != 0, x >= 2 && x < 7) << x;
  for (int y = 0; y < 10; ++y) EXPECT_EQ(bitmap.Pixel(10, y) != 0, y >= 6 && y <= 8) << y;
  EXPECT_EQ(CountPixels(0xFF0000u), 5 + 3);
}

TEST_F(LPCanvasTest, FillRectLeavesRightAndBottomOutAndHonoursTheClip) {
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetBrushColor(clLime);
    canvas.FillRect({1, 1, 4, 3});
  }
  EXPECT_EQ(CountPixels(0x00FF00u), 3 * 2);
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetBrushColor(clBlue);
    canvas.ExcludeClipRect({0, 0, 10, 10});
    canvas.FillRect({0, 0, 20, 10});
    canvas.ResetClipRect();
    canvas.SetBrushStyle(TBrushStyle::bsClear);
    canvas.FillRect({0, 0, 20, 10});
  }
  EXPECT_EQ(CountPixels(0x0000FFu), 10 * 10);
  EXPECT_EQ(bitmap.Pixel(9, 9), 0u);
}

TEST_F(LPCanvasTest, TextIsDrawnInTheFontColourAndMeasured) {
  bitmap.SetSize(100, 40);
  bitmap.Image().fill(Qt::black);
  TLPCanvas canvas(bitmap.Image());
  EXPECT_GT(canvas.TextWidth("WWW"), canvas.TextWidth("W"));
  EXPECT_GT(canvas.TextHeight("Xg"), 0);
  canvas.SetFontColor(clWhite);
  canvas.TextOut(2, 2, "WWW");
  canvas.Painter().end();
  EXPECT_LT(CountPixels(0u), 100 * 40);
}

}  // namespace
}  // namespace vx::chart
