/*
 * Tests TLPCanvas drawing into a TVLBasicBitmap's image: the byte layout of the back buffer, lines
 * that leave out their end point, fills that leave out the right and bottom edges and honour clip
 * exclusion, text colour and width measurement, and clipped text. Most tests open the canvas in
 * its own scope, so that painting has ended before pixels are read; the text test instead ends the
 * painter by hand. The last test compares text clipped by the canvas with the same text drawn
 * whole and masked afterwards, at three angles.
 */
#include "platform/chart/LPCanvas.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QRegion>
#include "platform/chart/VLBasicBitmap.h"
#include "support/QtTestApplication.h"

namespace vx::chart {
namespace {

class LPCanvasTest : public testing::Test {
 protected:
  // Every test starts on a black 20×10 bitmap; black reads back as pixel 0, so any drawn pixel is
  // nonzero.
  void SetUp() override {
    test::EnsureQtApplication();
    bitmap.SetSize(20, 10);
    bitmap.Image().fill(Qt::black);
  }
  // Compares against 00RRGGBB values, the form Pixel returns.
  int CountPixels(std::uint32_t pixel) const {
    int n = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x) n += bitmap.Pixel(x, y) == pixel;
    return n;
  }
  TVLBasicBitmap bitmap;
};

TEST_F(LPCanvasTest, BackBufferIsTopDownWithRowsOfFourBytesBlueFirst) {
  // 20 pixels of 4 bytes each, with no padding at the row's end.
  EXPECT_EQ(bitmap.Image().bytesPerLine(), 20 * 4);
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetPixel(3, 2, 0x332211);  // red 0x11, green 0x22, blue 0x33
  }
  // Row 2 starts 2 × 80 bytes in and column 3 lies 3 × 4 bytes further; the bytes run blue, green,
  // red.
  const std::uint8_t* p = bitmap.Data() + 2 * 80 + 3 * 4;
  EXPECT_EQ(p[0], 0x33);
  EXPECT_EQ(p[1], 0x22);
  EXPECT_EQ(p[2], 0x11);
  // Read back as 00RRGGBB the same pixel is 0x112233, the reverse of the $00BBGGRR colour given.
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
  // 5 pixels of the horizontal line plus 3 of the vertical one; the zero-length line adds none.
  EXPECT_EQ(CountPixels(0xFF0000u), 5 + 3);
}

TEST_F(LPCanvasTest, FillRectLeavesRightAndBottomOutAndHonoursTheClip) {
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetBrushColor(clLime);
    // {1, 1, 4, 3} covers x 1 … 3 and y 1 … 2, so 3 × 2 pixels.
    canvas.FillRect({1, 1, 4, 3});
  }
  EXPECT_EQ(CountPixels(0x00FF00u), 3 * 2);
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetBrushColor(clBlue);
    // With the left 10×10 square excluded, the blue fill reaches only x 10 … 19: 10 × 10 pixels.
    // The clear-brush fill after the reset paints nothing, so the excluded square stays black.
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
  // Ends painting so the image holds the text before its pixels are counted.
  canvas.Painter().end();
  EXPECT_LT(CountPixels(0u), 100 * 40);
}

TEST_F(LPCanvasTest, MeasuredWidthsAreThoseOfTheFontOnTheDevice) {
  bitmap.SetSize(100, 40);
  TLPCanvas canvas(bitmap.Image());
  QFont bold = canvas.Painter().font();
  bold.setBold(true);
  QFont large = canvas.Painter().font();
  large.setPointSize(large.pointSize() * 3);
  for (const QFont& font : {canvas.Painter().font(), bold, large}) {
    canvas.Painter().setFont(font);
    for (const QString& text : {QString("WWW"), QString("1000"), QString("0.5"), QString()}) {
      // Asked twice: the second answer comes from memory.
      const int expected = QFontMetrics(font, &bitmap.Image()).horizontalAdvance(text);
      EXPECT_EQ(canvas.TextWidth(text), expected)
          << font.toString().toStdString() << " " << text.toStdString();
      EXPECT_EQ(canvas.TextWidth(text), expected);
    }
  }
}

// Text wholly outside the clip region is not drawn at all; whatever the angle
// and wherever the clip lies, the pixels are those of the text drawn and clipped.
TEST_F(LPCanvasTest, ClippedTextLeavesThePixelsOfTheTextDrawnAndClipped) {
  // Draws "Wg1000" at (300, 300), either clipped by the canvas or drawn whole and then blackened
  // outside the clip; the two images must be equal.
  const auto draw = [](const QRegion& clip, int angle, bool clipped) {
    TVLBasicBitmap target;
    target.SetSize(400, 400);
    target.Image().fill(Qt::black);
    {
      TLPCanvas canvas(target.Image());
      canvas.SetFontColor(clWhite);
      canvas.SetFontAngle(angle);
      if (clipped) canvas.SelectClipRgn(clip);
      canvas.TextOut(300, 300, "Wg1000");
    }
    if (!clipped) {
      // The same clip applied afterwards: everything outside it black again.
      QImage& image = target.Image();
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (!clip.contains(QPoint(x, y))) image.setPixel(x, y, 0xFF000000u);
    }
    return target.Image().copy();
  };
  // Far away; beside the text; above it (where the text turned by 90 degrees
  // runs); below it (turned by 270); the text's start alone; everything.
  const QRegion clips[] = {QRegion(0, 0, 20, 20),    QRegion(200, 250, 60, 100),
                           QRegion(295, 220, 40, 70), QRegion(270, 310, 30, 60),
                           QRegion(300, 300, 2, 2),   QRegion(0, 0, 400, 400)};
  // Angles are in tenths of a degree: 0, 90 and 270 degrees.
  for (const int angle : {0, 900, 2700}) {
    for (const QRegion& clip : clips) {
      EXPECT_EQ(draw(clip, angle, true), draw(clip, angle, false))
          << angle << " " << clip.boundingRect().x() << "," << clip.boundingRect().y();
    }
  }
}

}  // namespace
}  // namespace vx::chart
