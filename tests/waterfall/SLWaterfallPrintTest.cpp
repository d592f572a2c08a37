// Printing the waterfall: the sheet shows the picture with its markers and
// cursors as the screen does, without what only serves the pointer (the tool
// bar, the hit point, the axes' tracking marks, a rubber band being dragged);
// the screen is as it was afterwards, and lines that came meanwhile are not
// lost.

#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <vector>

#include "support/QtTestApplication.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDataView.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {
namespace {

using chart::TPoint;

// A waterfall that keeps what it drew for the sheet.
class SheetWaterfall : public TSLWaterfall {
 public:
  using TSLWaterfall::TSLWaterfall;
  QImage sheet;

 protected:
  void PaintOverlay(const QRegion& region, bool printing) override {
    TSLWaterfall::PaintOverlay(region, printing);
    if (printing) sheet = BackBuffer().Image().copy();
  }
};

class WaterfallSheet : public testing::Test {
 protected:
  WaterfallSheet() {
    waterfall->Widget()->resize(320, 240);
    waterfall->Levels().Axis().SetAutoscale(false);
    waterfall->XAxis().SetSamples(20);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("waterfall.pdf"));
  }

  // Lines whose value j is 100 × j, so that the levels 0 … 1000 tell them apart.
  void Feed(int count) {
    const std::vector<double> values = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
    for (int k = 0; k < count; ++k) waterfall->Data().AddData(values.data(), 11);
  }
  QImage Paint() { return waterfall->Widget()->grab().toImage(); }
  // The screen picture's own size: the sheet is drawn at the display's size.
  QImage Sheet() {
    waterfall->sheet = {};
    waterfall->Print(printer);
    return waterfall->sheet;
  }

  const bool application_ = (test::EnsureQtApplication(), true);
  runtime::ComponentPtr<SheetWaterfall> waterfall{runtime::NewComponent<SheetWaterfall>(nullptr)};
  QTemporaryDir dir;
  QPrinter printer;
};

TEST_F(WaterfallSheet, TheSheetShowsThePictureMarkersAndCursorsWithoutThePointersAids) {
  Feed(20);
  Paint();
  TSLWaterfallMarkerGroup& group = waterfall->MarkerGroups().Add();
  group.SetPenColor(0x00FF00);
  group.SetBrushColor(0x00FF00);
  chart::TSLDisplayMarker& marker = group.Markers().Add();
  marker.SetX(5);
  marker.SetY(3);
  TSLWaterfallCursor& cursor = waterfall->Cursors().Add();
  cursor.SetX(15);
  cursor.SetY(8);
  const TPoint markerAt = waterfall->ValueToPixel(marker.Position());
  const TPoint cursorAt = waterfall->ValueToPixel({15, 2});  // on its upright line
  const QImage clean = Paint();                              // the pointer is not over the display
  ASSERT_EQ(clean.pixel(markerAt.X, markerAt.Y), qRgb(0, 255, 0));
  ASSERT_EQ(clean.pixel(cursorAt.X, cursorAt.Y), qRgb(255, 255, 0));

  // The pointer over the picture, with the hit point, the tool bar, the
  // tracking marks, and a rubber band being dragged.
  waterfall->Highlighting().MouseHitPoint().SetEnabled(true);
  const chart::TRect view = waterfall->DataRect();
  const TPoint press{view.Left + 40, view.Top + 30};
  const TPoint pointer{view.Left + 120, view.Top + 90};
  waterfall->MouseMove({}, press.X, press.Y);
  waterfall->MouseDown(Qt::LeftButton, {}, press.X, press.Y);
  waterfall->MouseMove({}, pointer.X, pointer.Y);
  const QImage screen = Paint();
  ASSERT_TRUE(waterfall->ToolBar().Shown());
  ASSERT_TRUE(waterfall->DataView().IsHighlighted());
  ASSERT_FALSE(screen == clean);

  const QImage sheet = Sheet();
  EXPECT_EQ(sheet.size(), clean.size());
  EXPECT_TRUE(sheet == clean) << "the sheet differs from the picture without the pointer's aids";
  EXPECT_FALSE(waterfall->Hold());
  EXPECT_TRUE(Paint() == screen) << "the screen differs after printing";

  waterfall->MouseUp(Qt::LeftButton, {}, press.X, press.Y);  // a click: no zoom
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());
}

TEST_F(WaterfallSheet, LinesThatArriveBeforeOrWhilePrintingAreShownAfterIt) {
  Feed(5);
  Paint();
  Feed(3);  // queued, not yet in the picture
  const QImage sheet = Sheet();
  ASSERT_FALSE(sheet.isNull());
  EXPECT_FALSE(waterfall->Hold());
  Paint();
  EXPECT_EQ(waterfall->GetLineCount(), 8);
  Feed(2);
  Paint();
  EXPECT_EQ(waterfall->GetLineCount(), 10);  // the picture moves on
}

TEST_F(WaterfallSheet, AHeldPictureStaysHeldAndItsQueuedLinesWait) {
  Feed(5);
  Paint();
  waterfall->SetHold(true);
  Feed(3);
  Sheet();
  EXPECT_TRUE(waterfall->Hold());
  Paint();
  EXPECT_EQ(waterfall->GetLineCount(), 5);
  waterfall->SetHold(false);
  Paint();
  EXPECT_EQ(waterfall->GetLineCount(), 8);
}

}  // namespace
}  // namespace vx
