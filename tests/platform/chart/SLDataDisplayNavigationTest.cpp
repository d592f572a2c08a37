/*
 * Tests TSLDataDisplay's navigation through a subclass whose two FakeAxis members hold their zoom
 * as plain numbers. It covers undo and redo lists fed by PushZoom, zoom-out, and OnZoom reports
 * that carry the ranges shown before each change. It also covers the auto-hiding tool bar and its
 * buttons, zooming settings set by published name, and printing to a PDF file. The fixture makes
 * sure the Qt application exists before the display is created, and collects every OnZoom call in
 * order.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <vector>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/chart/SLDisplayZoom.h"
#include "platform/runtime/Persistent.h"
#include "support/QtTestApplication.h"

namespace vx::chart {
namespace {

// An axis whose zoom is a plain pair of numbers.
class FakeAxis : public ISLZoomableAxis {
 public:
  bool IsZoomed() const override { return zoomed; }
  double ZoomedMin() const override { return min; }
  double ZoomedMax() const override { return max; }
  // fromHistory is recorded so tests can tell a zoom restored by undo or redo from one made by the
  // user.
  void ApplyZoom(double a, double b, bool fromHistory) override {
    zoomed = true;
    min = a;
    max = b;
    lastFromHistory = fromHistory;
  }
  // Only the flag is cleared; min and max keep the last zoom, which the range getters then ignore.
  void LeaveZoom() override { zoomed = false; }

  bool zoomed = false;
  double min = 0, max = 100;
  bool lastFromHistory = false;
};

// A display with two such axes; the shown range is the zoom or 0 … 100.
class ZoomingDisplay : public TSLDataDisplay {
 public:
  using TSLDataDisplay::TSLDataDisplay;

  // Hands both axes to the display; the undo test sees them rezoomed through ApplyZoom with
  // fromHistory set.
  TSLAxisZoomList CreateZoomList() override {
    TSLAxisZoomList list;
    list.Add(x);
    list.Add(y);
    return list;
  }
  // An unzoomed axis reports 0 … 100, which is what a report's previous range holds after undoing
  // back to no zoom.
  double GetZoomXMin() override { return x.zoomed ? x.min : 0; }
  double GetZoomXMax() override { return x.zoomed ? x.max : 100; }
  double GetZoomYMin() override { return y.zoomed ? y.min : 0; }
  double GetZoomYMax() override { return y.zoomed ? y.max : 100; }
  bool CanZoomOut() const override { return x.zoomed || y.zoomed; }
  void ResetZoom() override {
    x.zoomed = false;
    y.zoomed = false;
  }
  // A zoom as the display's users make it: the zoom before goes onto the undo list.
  void Zoom(double a, double b) {
    // Pushing before applying stores the zoom shown before; pushed afterwards, the list would hold
    // the new zoom and undo would change nothing.
    PushZoom();
    x.ApplyZoom(a, b, false);
    y.ApplyZoom(a, b, false);
  }
  void PaintToCanvasRgn(TVLBasicBitmap& bitmap, TLPCanvas& canvas, bool printing,
                        const QRegion& region) override {
    // Records Hold() for a printing paint and -1 for a screen paint, so the print test can see
    // that exactly one paint printed and with hold off.
    printedHold.push_back(printing ? Hold() : -1);
    // Thrown after recording and before drawing, to show that Print leaves printing even when the
    // paint fails.
    if (printing && failPrinting) throw std::runtime_error("no paper");
    TSLDataDisplay::PaintToCanvasRgn(bitmap, canvas, printing, region);
  }

  FakeAxis x, y;
  std::vector<int> printedHold;
  bool failPrinting = false;
};

struct Report {
  TSLZoomOperation operation;
  TSLZoomRanges previous;
};

class Navigation : public testing::Test {
 protected:
  Navigation() {
    display->Widget()->resize(200, 150);
    // Each report is copied, so tests can check its operation and previous ranges afterwards.
    display->OnZoom = [this](TSLDataDisplay&, TSLZoomOperation op, const TSLZoomRanges& prev) {
      reports.push_back({op, prev});
    };
  }

  // The comma expression runs EnsureQtApplication before the display below is made, because
  // members are initialised in declaration order.
  const bool application_ = (test::EnsureQtApplication(), true);
  runtime::ComponentPtr<ZoomingDisplay> display{runtime::NewComponent<ZoomingDisplay>(nullptr)};
  std::vector<Report> reports;
};

TEST_F(Navigation, UndoGivesBackTheZoomBeforeAndRedoRepeatsIt) {
  display->Zoom(10, 20);
  display->Zoom(12, 14);
  ASSERT_TRUE(display->CanZoomUndo());
  EXPECT_FALSE(display->CanZoomRedo());

  display->ZoomUndo();
  EXPECT_TRUE(display->x.zoomed);
  EXPECT_EQ(display->x.min, 10);
  EXPECT_EQ(display->x.max, 20);
  EXPECT_TRUE(display->x.lastFromHistory);
  display->ZoomUndo();
  EXPECT_FALSE(display->x.zoomed);
  EXPECT_FALSE(display->CanZoomUndo());

  display->ZoomRedo();
  EXPECT_EQ(display->x.min, 10);
  display->ZoomRedo();
  EXPECT_EQ(display->y.min, 12);
  EXPECT_EQ(display->y.max, 14);
  EXPECT_FALSE(display->CanZoomRedo());

  // Two undos and two redos; each carries the ranges shown just before it: 12, then 10, then 0
  // (nothing zoomed) for the first redo.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].operation, TSLZoomOperation::zoUndo);
  EXPECT_EQ(reports[0].previous.XMin, 12);  // the ranges shown before the undo
  EXPECT_EQ(reports[1].previous.XMin, 10);
  EXPECT_EQ(reports[2].operation, TSLZoomOperation::zoRedo);
  EXPECT_EQ(reports[2].previous.XMin, 0);
}

TEST_F(Navigation, ANewZoomEmptiesTheRedoList) {
  display->Zoom(10, 20);
  display->ZoomUndo();
  ASSERT_TRUE(display->CanZoomRedo());
  display->Zoom(30, 40);
  EXPECT_FALSE(display->CanZoomRedo());
  display->ZoomRedo();  // nothing to redo: nothing changes, nothing is reported
  EXPECT_EQ(display->x.min, 30);
  // Only the undo was reported; Zoom itself raises no OnZoom.
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(Navigation, ZoomOutShowsEverythingAndCanBeUndone) {
  display->ZoomOut();  // nothing zoomed: nothing happens
  EXPECT_TRUE(reports.empty());
  display->Zoom(10, 20);
  display->ZoomOut();
  EXPECT_FALSE(display->x.zoomed);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].operation, TSLZoomOperation::zoReset);
  // The previous range is the 10 … 20 zoom that the reset took away.
  EXPECT_EQ(reports[0].previous.XMax, 20);
  // Zoom-out went onto the undo list, so undo brings 10 … 20 back.
  display->ZoomUndo();
  EXPECT_TRUE(display->x.zoomed);
  EXPECT_EQ(display->x.max, 20);
}

TEST_F(Navigation, TheToolBarShowsWithThePointerAndItsButtonsAct) {
  TSLDisplayToolBar& bar = display->ToolBar();
  EXPECT_TRUE(bar.Visible());
  EXPECT_TRUE(bar.AutoHide());
  EXPECT_FALSE(bar.Shown());  // the pointer is elsewhere
  // With auto-hide on, a pointer move over the display shows the bar; Hide lasts only until the
  // next move.
  display->MouseMove({}, 5, 5);
  EXPECT_TRUE(bar.Shown());
  bar.Hide();
  EXPECT_FALSE(bar.Shown());
  display->MouseMove({}, 6, 5);
  EXPECT_TRUE(bar.Shown());

  display->Zoom(10, 20);
  const TRect zoomOut = bar.ButtonRect(TSLToolButton::tbZoomOut);
  const TRect undo = bar.ButtonRect(TSLToolButton::tbUndo);
  EXPECT_LT(zoomOut.Right, undo.Left);
  // A press 2 px inside a button's rectangle acts as that button: first zoom out, then undo the
  // zoom-out.
  display->MouseDown(Qt::LeftButton, {}, zoomOut.Left + 2, zoomOut.Top + 2);
  EXPECT_FALSE(display->x.zoomed);
  display->MouseDown(Qt::LeftButton, {}, undo.Left + 2, undo.Top + 2);
  EXPECT_TRUE(display->x.zoomed);

  bar.SetAutoHide(false);
  // With auto-hide off the bar stays after the pointer leaves; SetVisible(false) hides it all the
  // same.
  display->MouseLeave();
  EXPECT_TRUE(bar.Shown());
  bar.SetVisible(false);
  EXPECT_FALSE(bar.Shown());
}

TEST_F(Navigation, ZoomingSettingsHaveTheirDefaultsAndAreStoredByName) {
  TSLDisplayZooming& zooming = display->Zooming();
  EXPECT_TRUE(zooming.HoldOnZoom());
  EXPECT_FALSE(zooming.HoldOnPan());
  EXPECT_TRUE(zooming.MouseZoom());
  EXPECT_EQ(zooming.Mode(), TSLZoomMode::zmBoth);
  EXPECT_EQ(display->NavigateMode(), TSLNavigateMode::nmZoom);
  // Names are dotted paths into sub-objects; enums are given by their identifiers and booleans as
  // "True" or "False".
  runtime::SetPublished(*display, "Zooming.HoldOnPan", "True");
  runtime::SetPublished(*display, "Zooming.Mode", "zmXAxis");
  runtime::SetPublished(*display, "NavigateMode", "nmPan");
  runtime::SetPublished(*display, "ToolBar.AutoHide", "False");
  EXPECT_TRUE(zooming.HoldOnPan());
  EXPECT_EQ(zooming.Mode(), TSLZoomMode::zmXAxis);
  EXPECT_EQ(display->NavigateMode(), TSLNavigateMode::nmPan);
  EXPECT_FALSE(display->ToolBar().AutoHide());
}

TEST_F(Navigation, PrintingDrawsTheDisplayIntoAPdfFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("display.pdf");
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  display->Print(printer);
  // Exactly one paint, and it was a printing one with Hold off.
  EXPECT_EQ(display->printedHold, std::vector<int>{0});  // drawn once, for printing
  EXPECT_FALSE(display->IsPrinting());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(4) == "%PDF");
}

TEST_F(Navigation, APrinterThatCannotBeDrawnOnRaisesAndPrintingEnds) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  // A file in a folder that does not exist cannot be drawn on: Print raises EPrintError and still
  // clears the printing state.
  printer.setOutputFileName("/nonexistent-folder/display.pdf");
  EXPECT_THROW(display->Print(printer), EPrintError);
  EXPECT_FALSE(display->IsPrinting());

  QTemporaryDir dir;
  printer.setOutputFileName(dir.filePath("display.pdf"));
  display->failPrinting = true;
  // The paint's own exception leaves Print unchanged, and printing still ends.
  EXPECT_THROW(display->Print(printer), std::runtime_error);
  EXPECT_FALSE(display->IsPrinting());
}

}  // namespace
}  // namespace vx::chart
