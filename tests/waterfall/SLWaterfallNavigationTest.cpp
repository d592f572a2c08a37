/*
 * Drives the waterfall's navigation through pointer, key and focus events, then checks the shown
 * time and value ranges, the zoom reports, the held picture and the painted pixels. A pixel
 * mapping turns values into pixels and back for each layout, and the tests use it to work out what
 * a drag should zoom to. Zooms, pans and axis drags each report one operation with the ranges
 * shown before it, and undo and redo step through these. Abandoned drags, the tool bar, the
 * tracking marks and the zoom list are checked against the same fixture.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <functional>
#include <vector>

#include "WaterfallTesting.h"
#include "support/EventLoopSpin.h"
#include "waterfall/SLWaterfallPixelMapping.h"

namespace vx {
namespace {

using chart::TPoint;
using chart::TSLRealPoint;
using chart::TSLZoomOperation;

class Navigation : public testing::Test, protected testing_waterfall::WaterfallFixture {
 protected:
  // Feeds 50 lines into a 100-line axis and paints once, so before any zoom the time axis shows 0
  // … 99 and the values 0 … 10.
  Navigation() {
    waterfall->XAxis().SetSamples(100);  // time 0 … 99
    Feed(50);                            // values 0 … 10
    Paint();
    // Records each zoom operation, in call order, with the ranges shown before it.
    waterfall->OnZoom = [this](chart::TSLDataDisplay&, TSLZoomOperation op,
                               const chart::TSLZoomRanges& previous) {
      reports.push_back({op, previous});
    };
  }
  // The range the time axis shows now, after any zoom or pan.
  TSLValueRange TimeShown() { return waterfall->XAxis().Model().ScaleZoomed(); }
  TSLValueRange FrequencyShown() { return waterfall->YAxis().Model().ScaleZoomed(); }

  struct Report {
    TSLZoomOperation operation;
    chart::TSLZoomRanges previous;
  };
  std::vector<Report> reports;

  // The ways a drag is abandoned, as the widget gets them.
  struct Abandonment {
    const char* what;
    std::function<void(QWidget&)> send;
  };
  // Three ways a drag ends without a release: the Escape key, the focus lost, and a move that
  // arrives with no button down.
  static std::vector<Abandonment> Abandonments() {
    return {
        {"Escape",
         [](QWidget& w) {
           QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
           QCoreApplication::sendEvent(&w, &event);
         }},
        {"the focus lost",
         [](QWidget& w) {
           QFocusEvent event(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
           QCoreApplication::sendEvent(&w, &event);
         }},
        {"the release lost",
         [](QWidget& w) {
           // A move with no button held tells the widget the button went up where it could not
           // see, so the drag ends as abandoned.
           const QPointF at(5, 5);
           QMouseEvent event(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
           QCoreApplication::sendEvent(&w, &event);
         }},
    };
  }
};

TEST(PixelMapping, ValuesAndPixelsMapBothWaysInEveryLayout) {
  struct Case {
    bool vertical, reversed;
    TSLRealPoint value;
    TPoint pixel;
  };
  // A view 100 × 50 pixels at (10, 20); time 0 … 10, frequency 0 … 5.
  const Case cases[] = {
      {false, false, {0, 0}, {10, 70}},  // oldest line at the left, low values at the bottom
      {false, false, {10, 5}, {110, 20}},
      {false, true, {0, 0}, {110, 70}},  // reversed: oldest line at the right
      {true, false, {0, 0}, {10, 20}},   // vertical: oldest line at the top, low values left
      {true, false, {10, 5}, {110, 70}},
      {true, true, {2, 1}, {30, 60}},  // reversed: time counted from the bottom
  };
  for (const Case& c : cases) {
    // The rectangle is left 10, top 20, right 110, bottom 70. Laid across, time 0 … 10 takes 10
    // pixels a line and values 0 … 5 take 10 pixels each. In the last case, vertical and reversed,
    // time 2 lies 2 × 5 = 10 pixels up from the bottom at 60, and value 1 lies 1 × 20 = 20 pixels
    // right at 30.
    const TSLWaterfallPixelMapping mapping{
        {10, 20, 110, 70}, {0, 10}, {0, 5}, c.vertical, c.reversed};
    EXPECT_EQ(mapping.ToPixel(c.value), c.pixel);
    // Mapping the pixel back gives the value again, up to rounding.
    EXPECT_NEAR(mapping.ToValue(c.pixel).X, c.value.X, 1e-12);
    EXPECT_NEAR(mapping.ToValue(c.pixel).Y, c.value.Y, 1e-12);
  }
}

TEST_F(Navigation, ADragOfFivePixelsOrMoreZoomsToTheRectangleAndLessIsAClick) {
  struct Case {
    int dx, dy;
    bool timeZoomed, frequencyZoomed;
  };
  // A move of 5 pixels or more along either direction makes a zoom, as {5, -4} shows. An axis the
  // drag has no extent on keeps its range.
  const Case
      cases[] =
          {
              {5, 5, true, true},   {4, 4, false, false}, {-4, 4, false, false},
              {5, -4, true, true},  {40, 30, true, true}, {-30, -40, true, true},
              {12, 0, true, false},  // no height: the frequencies stay as they were
              {0, 12, false, true},
          };
  for (const Case& c : cases) {
    waterfall->ResetZoom();
    const TPoint from = Centre();
    const TPoint to{from.X + c.dx, from.Y + c.dy};
    // The expected range comes from the values under the press and release pixels, taken before
    // the zoom changes the mapping.
    const TSLWaterfallPixelMapping before = waterfall->PixelMapping();
    const TSLRealPoint a = before.ToValue(from);
    const TSLRealPoint b = before.ToValue(to);
    Drag(from, to);
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    // The time axis's Zoomed flag is expected to be set when either axis was zoomed.
    EXPECT_EQ(waterfall->XAxis().Model().Zoomed(), c.timeZoomed || c.frequencyZoomed);
    if (c.timeZoomed) {
      EXPECT_DOUBLE_EQ(TimeShown().Min, std::min(a.X, b.X));
      EXPECT_DOUBLE_EQ(TimeShown().Max, std::max(a.X, b.X));
    }
    if (c.frequencyZoomed) {
      EXPECT_DOUBLE_EQ(FrequencyShown().Min, std::min(a.Y, b.Y));
      EXPECT_DOUBLE_EQ(FrequencyShown().Max, std::max(a.Y, b.Y));
    } else if (c.timeZoomed) {
      // Frequencies left unchanged are the full values 0 … 10.
      EXPECT_DOUBLE_EQ(FrequencyShown().Min, 0);
      EXPECT_DOUBLE_EQ(FrequencyShown().Max, 10);
    }
  }
}

TEST_F(Navigation, AMouseZoomHoldsThePictureWhileDraggedAndAfterwards) {
  const TPoint from = Centre();
  Press(from);
  EXPECT_TRUE(waterfall->GetIsHolding());  // held while the rectangle is dragged
  // GetIsHolding is true during the drag, while Hold, the lasting setting, is still false.
  EXPECT_FALSE(waterfall->Hold());
  Move({from.X + 20, from.Y + 20});
  Release({from.X + 20, from.Y + 20});
  EXPECT_TRUE(waterfall->Hold());  // HoldOnZoom
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().operation, TSLZoomOperation::zoZoom);
  // The report carries the ranges before the zoom: the full time range up to 99.
  EXPECT_EQ(reports.back().previous.XMax, 99);
}

TEST_F(Navigation, TheZoomRectangleShowsWhatAReleaseWouldZoomToAndGoesOnRelease) {
  const TPoint c = Centre();
  Move(c);
  Paint();
  const QImage before = Paint();
  Press(c);
  Move({c.X + 3, c.Y - 4});  // a click so far
  EXPECT_EQ(waterfall->ZoomRectangle(), chart::TRect{});
  Move({c.X + 40, c.Y - 30});
  // The rectangle spans from the press pixel to the pointer pixel, both included, hence the +1 on
  // right and bottom.
  const chart::TRect band{c.X, c.Y - 30, c.X + 41, c.Y + 1};
  EXPECT_EQ(waterfall->ZoomRectangle(), band);

  // Over the picture only the outline changes, in dashes of black and white.
  const QImage shown = Paint();
  const chart::TRect view = View();
  int black = 0, white = 0;
  for (int y = view.Top; y < view.Bottom; ++y) {
    for (int x = view.Left; x < view.Right; ++x) {
      // A pixel is on the outline when it is inside the band but not inside the band shrunk by one
      // on each side.
      const bool outline = band.Contains(x, y) && !band.Inflated(-1, -1).Contains(x, y);
      // Masking drops the alpha, so only the colour is compared.
      const QRgb pixel = shown.pixel(x, y) & 0xFFFFFFu;
      if (outline) {
        EXPECT_TRUE(pixel == 0 || pixel == 0xFFFFFFu) << x << ", " << y;
        black += pixel == 0;
        white += pixel == 0xFFFFFFu;
      } else {
        EXPECT_EQ(pixel, before.pixel(x, y) & 0xFFFFFFu) << x << ", " << y;
      }
    }
  }
  // Both colours must appear often enough to show dashes rather than a solid line.
  EXPECT_GT(black, 40);
  EXPECT_GT(white, 40);

  Move({c.X - 2, c.Y + 4});  // back within the click distance
  EXPECT_EQ(waterfall->ZoomRectangle(), chart::TRect{});
  Move({c.X - 20, c.Y + 25});
  // Dragged down and left, the rectangle is normalized: its left comes from the pointer and its
  // right from the press, each pixel included.
  EXPECT_EQ(waterfall->ZoomRectangle(), (chart::TRect{c.X - 20, c.Y, c.X + 1, c.Y + 26}));
  Release({c.X - 20, c.Y + 25});
  EXPECT_EQ(waterfall->ZoomRectangle(), chart::TRect{});
  EXPECT_TRUE(waterfall->XAxis().Model().Zoomed());

  // A press and release as a click leaves the picture as it was.
  waterfall->ResetZoom();
  Move(c);
  Paint();
  const QImage unzoomed = Paint();
  Press(c);
  Move({c.X + 30, c.Y + 30});
  // Going past the click distance and back within it before the release makes a click, not a zoom.
  Move({c.X + 2, c.Y + 2});
  Release({c.X + 2, c.Y + 2});
  // The pointer goes back to c, so the tracking marks lie where they did in the reference picture.
  Move(c);
  EXPECT_EQ(Paint(), unzoomed);
}

TEST_F(Navigation, AnAbandonedZoomDragZoomsNothingAndNoLongerHoldsThePicture) {
  for (const Abandonment& a : Abandonments()) {
    reports.clear();
    const TPoint c = Centre();
    Press(c);
    Move({c.X + 40, c.Y + 30});
    // Asserts a drag with a shown rectangle and a held picture, so the checks after abandoning
    // have something to end.
    ASSERT_FALSE(waterfall->ZoomRectangle().IsEmpty());
    ASSERT_TRUE(waterfall->GetIsHolding());
    a.send(*waterfall->Widget());
    EXPECT_EQ(waterfall->ZoomRectangle(), chart::TRect{}) << a.what;
    EXPECT_FALSE(waterfall->GetIsHolding()) << a.what;
    // A later move and release must neither redraw the rectangle nor zoom, since the drag is over.
    Move({c.X + 50, c.Y + 40});
    EXPECT_EQ(waterfall->ZoomRectangle(), chart::TRect{}) << a.what;
    Release({c.X + 50, c.Y + 40});
    EXPECT_FALSE(waterfall->XAxis().Model().Zoomed()) << a.what;
    EXPECT_FALSE(waterfall->Hold()) << a.what;
    EXPECT_TRUE(reports.empty()) << a.what;
  }
}

TEST_F(Navigation, AnAbandonedPanStaysWhereItWentAndNoLongerFollowsThePointer) {
  waterfall->Zooming().SetHoldOnZoom(false);
  const chart::TRect axis = waterfall->XAxis().DrawRect();
  // A pan of the data view, and one along the time axis.
  for (const bool alongAxis : {false, true}) {
    for (const Abandonment& a : Abandonments()) {
      // Each round restarts from the same zoom of time 20 … 40 and values 2 … 6.
      waterfall->ZoomTo(20, 40, 2, 6);
      // In zoom mode a press on the time axis still pans, as the axis-drag test below shows. In
      // pan mode the view itself pans.
      waterfall->SetNavigateMode(alongAxis ? chart::TSLNavigateMode::nmZoom
                                           : chart::TSLNavigateMode::nmPan);
      reports.clear();
      const TPoint from = alongAxis ? TPoint{(axis.Left + axis.Right) / 2, axis.Top + 3} : Centre();
      Press(from);
      Move({from.X + 20, from.Y});
      const TSLValueRange panned = TimeShown();
      // The pan must have moved before it is abandoned, or the checks could not tell a kept pan
      // from none.
      ASSERT_NE(panned.Min, 20);
      a.send(*waterfall->Widget());
      SCOPED_TRACE(testing::Message() << a.what << (alongAxis ? " along the axis" : ""));
      ASSERT_EQ(reports.size(), 1u);  // as a release reports it
      EXPECT_EQ(reports[0].previous.XMin, 20);
      Move({from.X + 40, from.Y});
      Release({from.X + 40, from.Y});
      // The later move and release leave the pan where it was abandoned and report nothing more.
      EXPECT_DOUBLE_EQ(TimeShown().Min, panned.Min);
      EXPECT_EQ(reports.size(), 1u);
      // The one report lets undo go back to the zoom before the pan.
      waterfall->ZoomUndo();
      EXPECT_DOUBLE_EQ(TimeShown().Min, 20);
    }
  }
}

TEST_F(Navigation, UndoRestoresThePreviousZoomAndRedoRepeatsIt) {
  const TPoint c = Centre();
  Drag({c.X - 40, c.Y - 30}, {c.X + 40, c.Y + 30});
  const TSLValueRange first = TimeShown();
  Drag({c.X - 10, c.Y - 10}, {c.X + 10, c.Y + 10});
  const TSLValueRange second = TimeShown();
  ASSERT_LT(second.Span(), first.Span());

  // Each undo steps back one zoom: first to the first rectangle, then to no zoom at all, where
  // zooming out is no longer possible.
  waterfall->ZoomUndo();
  EXPECT_DOUBLE_EQ(TimeShown().Min, first.Min);
  EXPECT_DOUBLE_EQ(TimeShown().Max, first.Max);
  waterfall->ZoomUndo();
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());
  EXPECT_FALSE(waterfall->CanZoomOut());
  // Redo repeats the zooms in order, each with a zoRedo report.
  waterfall->ZoomRedo();
  EXPECT_DOUBLE_EQ(TimeShown().Min, first.Min);
  waterfall->ZoomRedo();
  EXPECT_DOUBLE_EQ(TimeShown().Min, second.Min);
  EXPECT_DOUBLE_EQ(TimeShown().Max, second.Max);
  EXPECT_EQ(reports.back().operation, TSLZoomOperation::zoRedo);
}

TEST_F(Navigation, PanFollowsTheDragInEveryLayout) {
  struct Case {
    bool vertical, reversed;
  };
  for (const Case c :
       {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    waterfall->SetVertical(c.vertical);
    waterfall->XAxis().SetReversed(c.reversed);
    Paint();
    waterfall->ZoomTo(20, 40, 2, 6, false);
    waterfall->SetNavigateMode(chart::TSLNavigateMode::nmPan);
    const TPoint from = Centre();
    const TPoint to{from.X + 30, from.Y - 20};
    const TSLRealPoint grabbed = waterfall->PixelToValue(from);
    Press(from);
    // A middle move checks that the pan follows the pointer at every step, not only from press to
    // final point.
    Move({from.X + 10, from.Y});
    Move(to);
    // The data under the pointer moved with it.
    const TSLRealPoint under = waterfall->PixelToValue(to);
    EXPECT_NEAR(under.X, grabbed.X, 1e-9);
    EXPECT_NEAR(under.Y, grabbed.Y, 1e-9);
    // A pan shifts the range but keeps its span of 40 - 20 = 20.
    EXPECT_NEAR(TimeShown().Span(), 20, 1e-9);
    reports.clear();
    Release(to);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].previous.XMin, 20);  // the zoom before the pan
    waterfall->ZoomUndo();
    EXPECT_DOUBLE_EQ(TimeShown().Min, 20);
    // Back to zoom mode, so the next layout starts as the fixture does.
    waterfall->SetNavigateMode(chart::TSLNavigateMode::nmZoom);
  }
}

TEST_F(Navigation, APanHoldsThePictureOnlyWithHoldOnPan) {
  waterfall->Zooming().SetHoldOnZoom(false);
  waterfall->ZoomTo(20, 40, 2, 6);
  waterfall->SetNavigateMode(chart::TSLNavigateMode::nmPan);
  const TPoint c = Centre();
  // With HoldOnZoom off, a pan holds the picture only once HoldOnPan is set.
  Drag(c, {c.X + 10, c.Y});
  EXPECT_FALSE(waterfall->Hold());
  waterfall->Zooming().SetHoldOnPan(true);
  Drag(c, {c.X + 10, c.Y});
  EXPECT_TRUE(waterfall->Hold());
}

TEST_F(Navigation, ZoomToTakesShownUnitsAndZoomToDataIndices) {
  Feed(1);
  // At 44100 samples a second, the values 0 … 10 stand for 0 … 22.05 kHz, 2.205 kHz each.
  waterfall->Data().SetSampleRate(44100);
  waterfall->YAxis().SetTicksMode(TSLDisplayAxisTicksMode::atmFrequency);  // 0 … 22.05 kHz
  // ZoomToData takes value indices: 2 and 4 become 2 × 2.205 = 4.41 and 4 × 2.205 = 8.82 kHz,
  // while time stays in lines.
  waterfall->ZoomToData(10, 20, 2, 4);
  EXPECT_DOUBLE_EQ(waterfall->GetZoomXMin(), 10);
  EXPECT_DOUBLE_EQ(waterfall->GetZoomXMax(), 20);
  EXPECT_NEAR(waterfall->GetZoomYMin(), 4.41, 1e-12);
  EXPECT_NEAR(waterfall->GetZoomYMax(), 8.82, 1e-12);
  // ZoomTo takes the shown units, so 2 … 4 is taken as kHz, as given.
  waterfall->ZoomTo(10, 20, 2, 4);
  EXPECT_DOUBLE_EQ(waterfall->GetZoomYMin(), 2);
  EXPECT_DOUBLE_EQ(waterfall->GetZoomYMax(), 4);
  ASSERT_EQ(reports.size(), 2u);
  // The second report holds the ranges that ZoomToData left.
  EXPECT_NEAR(reports[1].previous.YMin, 4.41, 1e-12);
  waterfall->ResetZoom();
  EXPECT_DOUBLE_EQ(waterfall->GetZoomXMin(), 0);
  EXPECT_DOUBLE_EQ(waterfall->GetZoomYMax(), 22.05);
}

TEST_F(Navigation, ZoomByNarrowsAndWidensByTenthsOfTheSpan) {
  // One tenth of the time span of 99 is 9.9, taken off each end to give 9.9 … 89.1. The values
  // stay as they were.
  waterfall->ZoomBy(1, 0);
  EXPECT_DOUBLE_EQ(TimeShown().Min, 9.9);
  EXPECT_DOUBLE_EQ(TimeShown().Max, 89.1);
  EXPECT_FALSE(waterfall->YAxis().Model().Zoomed());
  waterfall->ZoomBy(0, 1);  // values: a tenth is 1, the least step 2 values
  EXPECT_DOUBLE_EQ(FrequencyShown().Min, 2);
  EXPECT_DOUBLE_EQ(FrequencyShown().Max, 8);
  waterfall->ZoomBy(-5, -5);  // wider than everything: the zoom ends
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());
  EXPECT_FALSE(waterfall->YAxis().Model().Zoomed());
  waterfall->ZoomUndo();
  // Undo brings back the values 2 … 8 that the widening ended.
  EXPECT_DOUBLE_EQ(FrequencyShown().Min, 2);
}

TEST_F(Navigation, TheZoomListHoldsBothAxesAndSkipsOthers) {
  waterfall->ZoomTo(10, 20, 1, 2);
  const chart::TSLAxisZoomList list = waterfall->CreateZoomList();
  // The list holds the time axis, then the value axis, at indices 0 and 1.
  ASSERT_EQ(list.Entries().size(), 2u);
  EXPECT_EQ(list.Entries()[0].Axis, static_cast<chart::ISLZoomableAxis*>(&waterfall->XAxis()));
  EXPECT_EQ(list.Entries()[1].Axis, static_cast<chart::ISLZoomableAxis*>(&waterfall->YAxis()));
  waterfall->ResetZoom();
  // Applying the saved list after a reset restores both ranges.
  waterfall->ApplyZoomList(list, TSLZoomOperation::zoUndo);
  EXPECT_DOUBLE_EQ(TimeShown().Max, 20);
  EXPECT_DOUBLE_EQ(FrequencyShown().Min, 1);
  EXPECT_EQ(waterfall->GetAxisIndex(waterfall->XAxis()), 0);
  EXPECT_EQ(waterfall->GetAxisIndex(waterfall->YAxis()), 1);
}

TEST_F(Navigation, TheAxesDrawTrackingMarksAtThePointer) {
  const TPoint c = Centre();
  const QImage before = Paint();
  Move(c);
  const QImage after = Paint();
  const chart::TRect x = waterfall->XAxis().DrawRect();
  const chart::TRect y = waterfall->YAxis().DrawRect();
  const QRgb red = qRgb(255, 0, 0);
  // Before the pointer enters, the time axis has no red mark at the centre column. After, both
  // axes show one at the pointer's column and row.
  EXPECT_NE(before.pixel(c.X, x.Top + 1), red);
  EXPECT_EQ(after.pixel(c.X, x.Top + 1), red);
  EXPECT_EQ(after.pixel(y.Right - 2, c.Y), red);
}

TEST_F(Navigation, TheZoomModeChoosesTheAxesAMouseZoomChanges) {
  struct Case {
    chart::TSLZoomMode mode;
    bool vertical;
    bool timeZoomed, frequencyZoomed;
  };
  const Case cases[] = {
      {chart::TSLZoomMode::zmXAxis, false, true, false},
      {chart::TSLZoomMode::zmYAxis, false, false, true},
      {chart::TSLZoomMode::zmBoth, true, true, true},
      {chart::TSLZoomMode::zmXAxis, true, true, false},
  };
  for (const Case& c : cases) {
    waterfall->ResetZoom();
    // A vertical layout still zooms by axis, not by screen direction: zmXAxis changes only the
    // time.
    waterfall->SetVertical(c.vertical);
    waterfall->Zooming().SetMode(c.mode);
    Paint();
    const TPoint from = Centre();
    const TPoint to{from.X + 30, from.Y + 20};
    const TSLWaterfallPixelMapping before = waterfall->PixelMapping();
    const TSLRealPoint a = before.ToValue(from);
    const TSLRealPoint b = before.ToValue(to);
    Drag(from, to);
    // 99 and 10 are the unzoomed spans of time and values.
    const bool timeChanged = TimeShown().Span() != 99;
    const bool frequencyChanged = FrequencyShown().Span() != 10;
    EXPECT_EQ(timeChanged, c.timeZoomed);
    EXPECT_EQ(frequencyChanged, c.frequencyZoomed);
    if (c.timeZoomed) {
      EXPECT_DOUBLE_EQ(TimeShown().Min, std::min(a.X, b.X));
      EXPECT_DOUBLE_EQ(TimeShown().Max, std::max(a.X, b.X));
    }
  }
}

TEST_F(Navigation, WithoutMouseZoomADragChangesNothing) {
  // With mouse zoom off, a press neither holds nor zooms, and no report is made.
  waterfall->Zooming().SetMouseZoom(false);
  const TPoint c = Centre();
  Press(c);
  EXPECT_FALSE(waterfall->GetIsHolding());
  Move({c.X + 30, c.Y + 30});
  Release({c.X + 30, c.Y + 30});
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());
  EXPECT_TRUE(reports.empty());
}

TEST_F(Navigation, TheToolBarZoomsOutAndUndoes) {
  waterfall->ZoomTo(20, 40, 2, 6);
  Move(Centre());
  chart::TSLDisplayToolBar& bar = waterfall->ToolBar();
  // The tool bar shows once the pointer is over a zoomed view.
  ASSERT_TRUE(bar.Shown());
  const chart::TRect out = bar.ButtonRect(chart::TSLToolButton::tbZoomOut);
  const chart::TRect undo = bar.ButtonRect(chart::TSLToolButton::tbUndo);
  EXPECT_TRUE(View().Contains(out.Left, out.Top));
  const QImage picture = Paint();
  // The button's corner is painted in the button face colour, so the button is drawn.
  EXPECT_EQ(picture.pixel(out.Left, out.Top), chart::ToQColor(chart::clBtnFace).rgb());
  Press({out.Left + 3, out.Top + 3});
  Release({out.Left + 3, out.Top + 3});
  // Zoom out ends the zoom, and undo then goes back to time 20.
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());
  Press({undo.Left + 3, undo.Top + 3});
  Release({undo.Left + 3, undo.Top + 3});
  EXPECT_DOUBLE_EQ(TimeShown().Min, 20);
}

// What the screen shows of the shown top-level `widget`: what its paints left there.
QImage OnScreen(QWidget& widget) {
  return QGuiApplication::primaryScreen()->grabWindow(widget.winId()).toImage();
}

// A held picture has no refresh paint: entering asks for the paint that
// shows the tool bar, each time the pointer comes back. The platform moves
// the pointer as a user does: leave, enter, then a move.
TEST_F(Navigation, TheToolBarShowsEachTimeThePointerEntersAHeldPicture) {
  QWidget& widget = *waterfall->Widget();
  // ZoomTo holds the picture since HoldOnZoom is on, so no refresh paint comes on its own.
  waterfall->ZoomTo(20, 40, 2, 6);
  ASSERT_TRUE(waterfall->Hold());
  const chart::TRect out = waterfall->ToolBar().ButtonRect(chart::TSLToolButton::tbZoomOut);
  const QRgb face = chart::ToQColor(chart::clBtnFace).rgb();
  const auto buttonShown = [&] { return OnScreen(widget).pixel(out.Left, out.Top) == face; };
  // Starting the pointer far off the window makes its first move there an entry.
  const QPoint away(-100, -100);
  QCursor::setPos(away);
  widget.show();
  // Waits until the window has reached the screen before the pointer state is checked.
  ASSERT_TRUE(testing_support::SpinEventLoopUntil([&] { return !OnScreen(widget).isNull(); }));
  QCoreApplication::processEvents();
  ASSERT_FALSE(waterfall->MouseInDisplay());
  ASSERT_FALSE(buttonShown());

  const QPoint centre = widget.mapToGlobal(QPoint(Centre().X, Centre().Y));
  // Two rounds check that the tool bar shows on each entry, not only on the first.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    QCursor::setPos(centre);
    EXPECT_TRUE(testing_support::SpinEventLoopUntil(buttonShown));
    QCursor::setPos(away);
    EXPECT_TRUE(testing_support::SpinEventLoopUntil([&] { return !buttonShown(); }));
  }
  // Hidden with the pointer in (as the properties dialog hides it), it shows
  // again at the next move.
  QCursor::setPos(centre);
  ASSERT_TRUE(testing_support::SpinEventLoopUntil(buttonShown));
  // Hiding with the pointer still inside removes the button, and a 5-pixel move brings it back.
  waterfall->ToolBar().Hide();
  ASSERT_TRUE(testing_support::SpinEventLoopUntil([&] { return !buttonShown(); }));
  QCursor::setPos(centre + QPoint(5, 5));
  EXPECT_TRUE(testing_support::SpinEventLoopUntil(buttonShown));
  // The entries and moves leave the picture held.
  EXPECT_TRUE(waterfall->Hold());
}

TEST_F(Navigation, ADragAlongAZoomedAxisPansItAndCanBeUndone) {
  waterfall->ZoomTo(20, 40, 2, 6);
  reports.clear();
  const chart::TRect axis = waterfall->XAxis().DrawRect();
  // A point three pixels into the time axis, at its middle.
  const TPoint from{(axis.Left + axis.Right) / 2, axis.Top + 3};
  const TPoint to{from.X + 25, from.Y};
  const double grabbed = waterfall->PixelToValue(from).X;
  Drag(from, to);
  EXPECT_NEAR(waterfall->PixelToValue(to).X, grabbed, 1e-9);  // the time under the pointer
  EXPECT_DOUBLE_EQ(FrequencyShown().Min, 2);                  // the other axis stays
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].previous.XMin, 20);
  waterfall->ZoomUndo();
  // Undo returns to time 20 … 40, as it was before the pan.
  EXPECT_DOUBLE_EQ(TimeShown().Min, 20);
  EXPECT_DOUBLE_EQ(TimeShown().Max, 40);
}

}  // namespace
}  // namespace vx
