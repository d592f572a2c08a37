/*
 * Tests TSLDataDisplay's layout, painting, pointer handling, zoom rectangle, hold, refresh timer,
 * cursors and published properties. RecordingView stands in for a view: an aligned one takes a
 * strip of given thickness on its side, and an unaligned one takes the data rect that remains. It
 * fills its rectangle with its colour, marks its top-left corner in the overlay and counts the
 * calls the display makes. TestDisplay counts pending-data checks, refreshes, paints and overlay
 * paints, gathers the painted regions and can make a paint throw. Tests that need real paint
 * events show the widget and run the event loop; the others use Grab, which paints on demand.
 */
#include "platform/chart/SLDataDisplay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDisplayView.h"
#include "platform/runtime/Persistent.h"
#include "support/QtTestApplication.h"

namespace vx::chart {
namespace {

// A view of a fixed thickness that records what the display asks of it and
// fills its rectangle with its own colour.
class RecordingView : public TSLDisplayView {
 public:
  // Without an alignment the base still gets vaTop, but LayoutAlign reports none, so the display
  // gives this view the data rect instead of a strip.
  RecordingView(TSLDataDisplay& display, std::optional<TSLViewAlign> align, int thickness,
                TColor color)
      : TSLDisplayView(display, align.value_or(TSLViewAlign::vaTop)),
        aligned_(align.has_value()),
        thickness_(thickness),
        color_(color) {}

  std::optional<TSLViewAlign> LayoutAlign() const override {
    return aligned_ ? TSLDisplayView::LayoutAlign() : std::nullopt;
  }
  // -1 leaves that dimension to the layout: left and right views set only their width, top and
  // bottom views only their height.
  TSize DefaultRect() override {
    if (!aligned_) return {-1, -1};
    const bool across = Align() == TSLViewAlign::vaLeft || Align() == TSLViewAlign::vaRight;
    return across ? TSize{thickness_, -1} : TSize{-1, thickness_};
  }
  void Draw(TSLDrawPart, TLPCanvas& canvas, bool, bool) override {
    ++draws;
    // std::exchange clears the flag, so only the next drawing invalidates and the repaints do not
    // go on forever.
    if (std::exchange(invalidateWhenDrawn, false)) Display().Invalidate();
    canvas.SetBrushColor(color_);
    canvas.FillRect(DrawRect());
  }
  void DrawEx(TSLDrawPart, TLPCanvas&, bool) override { ++drawExes; }
  // One white pixel at the corner; the layout test finds it at (15, 10).
  void DrawOverlay(TLPCanvas& canvas) override {
    ++overlays;
    canvas.SetPixel(DrawRect().Left, DrawRect().Top, clWhite);
  }
  void MouseMove(Qt::KeyboardModifiers, int x, int y) override { lastMove = {x, y}; }
  // Records whether an earlier view already claimed the press, then adds its own claim; the flag
  // passes from view to view in order.
  void MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, bool& handled, int, int) override {
    sawHandled = handled;
    handled = handled || claims;
    ++presses;
  }
  void MouseLeave() override { ++leaves; }
  void MouseDragAbandoned() override { ++abandons; }

  int draws = 0, drawExes = 0, overlays = 0, presses = 0, leaves = 0, abandons = 0;
  bool claims = false, sawHandled = false;
  // The next drawing invalidates the display, as a paint that changes what it drew does.
  bool invalidateWhenDrawn = false;
  TPoint lastMove{-1, -1};

 private:
  bool aligned_;
  int thickness_;
  TColor color_;
};

class TestDisplay : public TSLDataDisplay {
 public:
  using TSLDataDisplay::TSLDataDisplay;
  using TSLDataDisplay::FNeedsRecalc;

  bool ProcessPendingData() override {
    ++pendingCalls;
    return pendingAnswer;
  }
  void RefreshView() override {
    ++refreshes;
    TSLDataDisplay::RefreshView();
  }
  void PaintToCanvasRgn(TVLBasicBitmap& bitmap, TLPCanvas& canvas, bool printing,
                        const QRegion& region) override {
    ++paints;
    painted += region;
    TSLDataDisplay::PaintToCanvasRgn(bitmap, canvas, printing, region);
    // Throws after the base paint has filled the back buffer, so the overlay is skipped but the
    // picture exists.
    if (failPaint) throw std::runtime_error("paint");
  }
  void PaintOverlay(const QRegion& region, bool printing) override {
    ++overlayPaints;
    TSLDataDisplay::PaintOverlay(region, printing);
  }

  int pendingCalls = 0, refreshes = 0, paints = 0, overlayPaints = 0;
  bool pendingAnswer = false, failPaint = false;
  QRegion painted;  // every region painted so far
};

class SLDataDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    display.reset(runtime::NewComponent<TestDisplay>(nullptr));
    display->Widget()->resize(200, 100);
  }
  QImage Grab() { return display->Widget()->grab().toImage(); }
  static std::uint32_t PixelAt(const QImage& image, int x, int y) {
    // Drops the alpha byte, leaving 00RRGGBB.
    return image.pixel(x, y) & 0xFFFFFFu;
  }
  // Runs the event loop until `done` or a generous limit.
  template <class Pred>
  static void ProcessEventsUntil(Pred done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }

  runtime::ComponentPtr<TestDisplay> display;
};

TEST_F(SLDataDisplayTest, Defaults) {
  EXPECT_EQ(display->RefreshInterval(), 100u);
  EXPECT_EQ(display->Color(), clBlack);
  EXPECT_FALSE(display->Hold());
  EXPECT_FALSE(display->ShowFocus());
  EXPECT_EQ(display->Title().Text(), "Title");
  EXPECT_TRUE(display->Title().Visible());
  EXPECT_EQ(display->ViewCount(), 1);
  // At first the title is the only view, at index 0.
  EXPECT_EQ(&display->View(0), &display->Title());
  EXPECT_EQ(display->Cursor(), Qt::ArrowCursor);
}

TEST_F(SLDataDisplayTest, ViewsTakeStripsInListOrderAndTheRestIsTheDataRect) {
  display->Title().SetVisible(false);
  RecordingView top(*display, TSLViewAlign::vaTop, 10, clRed);
  RecordingView right(*display, TSLViewAlign::vaRight, 30, clLime);
  RecordingView bottom(*display, TSLViewAlign::vaBottom, 20, clBlue);
  RecordingView left(*display, TSLViewAlign::vaLeft, 15, clYellow);
  RecordingView data(*display, std::nullopt, 0, clWhite);
  EXPECT_EQ(display->ViewCount(), 6);

  // Worked on 200×100, in creation order: top takes y 0 … 10 across the full width; right takes x
  // 170 … 200 below it; bottom takes y 80 … 100 of the remaining 170 px; left takes x 0 … 15
  // between them, leaving {15, 10, 170, 80}.
  EXPECT_EQ(display->DataRect(), (TRect{15, 10, 170, 80}));
  EXPECT_EQ(top.DrawRect(), (TRect{0, 0, 200, 10}));
  EXPECT_EQ(right.DrawRect(), (TRect{170, 10, 200, 100}));
  EXPECT_EQ(bottom.DrawRect(), (TRect{0, 80, 170, 100}));
  EXPECT_EQ(left.DrawRect(), (TRect{0, 10, 15, 80}));
  EXPECT_EQ(data.DrawRect(), (TRect{15, 10, 170, 80}));

  const QImage image = Grab();
  EXPECT_EQ(PixelAt(image, 100, 5), 0xFF0000u);   // red strip on top
  EXPECT_EQ(PixelAt(image, 185, 50), 0x00FF00u);  // lime on the right
  EXPECT_EQ(PixelAt(image, 50, 90), 0x0000FFu);   // blue at the bottom
  EXPECT_EQ(PixelAt(image, 5, 50), 0xFFFF00u);    // yellow on the left
  EXPECT_EQ(PixelAt(image, 100, 50), 0xFFFFFFu);  // the data view
  EXPECT_EQ(PixelAt(image, 15, 10), 0xFFFFFFu);   // overlay mark at the data view's corner
  EXPECT_GE(data.overlays, 1);

  // A hidden view gives its strip back.
  right.SetVisible(false);
  // Hiding sets FNeedsRecalc; DataRect then recomputes without the right strip.
  EXPECT_TRUE(display->FNeedsRecalc);
  EXPECT_EQ(display->DataRect(), (TRect{15, 10, 200, 80}));
}

TEST_F(SLDataDisplayTest, PaintFillsTheBackgroundWithColourAndDrawsTheTitle) {
  display->SetColor(0x204060);
  display->Title().SetText("");
  QImage image = Grab();
  // 0x204060 in $00BBGGRR reads back from the image as 0x604020; the grid samples cover the whole
  // widget.
  for (int y = 0; y < 100; y += 33)
    for (int x = 0; x < 200; x += 39) EXPECT_EQ(PixelAt(image, x, y), 0x604020u);

  display->Title().SetText("WWWW");
  image = Grab();
  // The title's height depends on its font; the data rect starts right below it.
  const int height = display->Title().DrawRect().Height();
  EXPECT_GT(height, 0);
  int lit = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 200; ++x) lit += PixelAt(image, x, y) != 0x604020u;
  EXPECT_GT(lit, 0);
  EXPECT_EQ(display->DataRect(), (TRect{0, height, 200, 100}));
}

TEST_F(SLDataDisplayTest, AFailingPaintSkipsTheOverlayAndStillShowsTheBackBuffer) {
  RecordingView data(*display, std::nullopt, 0, clLime);
  display->failPaint = true;
  const QImage image = Grab();
  // One paint and no overlay: the throw skipped PaintOverlay, yet the grab shows the lime the view
  // drew into the back buffer before it.
  EXPECT_EQ(display->paints, 1);
  EXPECT_EQ(display->overlayPaints, 0);
  EXPECT_EQ(PixelAt(image, 100, 60), 0x00FF00u);
}

TEST_F(SLDataDisplayTest, ViewsOutsideTheUpdateRegionAreAskedForTheirTicksOnly) {
  RecordingView data(*display, std::nullopt, 0, clLime);
  // The pointer off the display: its entering would repaint the whole display for the tool bar.
  QCursor::setPos(-100, -100);
  display->Widget()->show();
  ProcessEventsUntil([&] { return display->paints > 0; });
  const int draws = data.draws, drawExes = data.drawExes;
  // Only the title's strip is updated, so the data view outside it gets DrawEx and no Draw.
  display->Title().Invalidate();
  ProcessEventsUntil([&] { return data.drawExes > drawExes; });
  EXPECT_EQ(data.draws, draws);
  EXPECT_EQ(data.drawExes, drawExes + 1);
}

TEST_F(SLDataDisplayTest, PointerEventsReachEveryVisibleViewInOrder) {
  RecordingView first(*display, TSLViewAlign::vaLeft, 10, clRed);
  RecordingView second(*display, TSLViewAlign::vaRight, 10, clRed);
  RecordingView hidden(*display, TSLViewAlign::vaRight, 10, clRed);
  hidden.SetVisible(false);
  // The coordinates reach each visible view unchanged; the hidden view keeps its initial (-1, -1).
  display->MouseMove({}, 12, 34);
  EXPECT_TRUE(display->MouseInDisplay());
  EXPECT_EQ(display->MousePos(), (TPoint{12, 34}));
  EXPECT_EQ(first.lastMove, (TPoint{12, 34}));
  EXPECT_EQ(second.lastMove, (TPoint{12, 34}));
  EXPECT_EQ(hidden.lastMove, (TPoint{-1, -1}));

  first.claims = true;
  // handled starts false for the first view; the second sees the first view's claim.
  display->MouseDown(Qt::LeftButton, {}, 1, 1);
  EXPECT_FALSE(first.sawHandled);
  EXPECT_TRUE(second.sawHandled);  // the later view sees the claim
  EXPECT_EQ(hidden.presses, 0);

  display->MouseLeave();
  EXPECT_FALSE(display->MouseInDisplay());
  EXPECT_EQ(first.leaves, 1);
  EXPECT_EQ(second.leaves, 1);
}

// The pixels of the outline of `r` (right and bottom exclusive).
bool OnOutline(const TRect& r, int x, int y) {
  // The top and left rows are Top and Left; the bottom and right ones are Bottom - 1 and Right -
  // 1.
  const bool across = x >= r.Left && x < r.Right && (y == r.Top || y == r.Bottom - 1);
  const bool along = y >= r.Top && y < r.Bottom && (x == r.Left || x == r.Right - 1);
  return across || along;
}

TEST_F(SLDataDisplayTest, TheZoomRectangleIsDrawnOverThePictureWithinTheDataViewAndGoesWhenHidden) {
  display->Title().SetVisible(false);
  RecordingView left(*display, TSLViewAlign::vaLeft, 20, clRed);
  RecordingView data(*display, std::nullopt, 0, clLime);
  ASSERT_EQ(display->DataRect(), (TRect{20, 0, 200, 100}));
  const QImage before = Grab();

  // From the press to the pointer either way round, both included; it
  // reaches over the left view, where nothing of it is drawn.
  display->ShowZoomRectangle({60, 70}, {5, 20});
  const TRect band{5, 20, 61, 71};
  EXPECT_EQ(display->ZoomRectangle(), band);
  const QImage shown = Grab();
  int black = 0, white = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint32_t pixel = PixelAt(shown, x, y);
      // Outline pixels left of x 20 fall on the left view and must stay red, as every pixel off
      // the outline stays as it was.
      if (x >= 20 && OnOutline(band, x, y)) {
        EXPECT_TRUE(pixel == 0 || pixel == 0xFFFFFFu) << x << ", " << y;
        black += pixel == 0;
        white += pixel == 0xFFFFFFu;
      } else {
        EXPECT_EQ(pixel, PixelAt(before, x, y)) << x << ", " << y;
      }
    }
  }
  // Dashes of both colours all round: it shows on a white or a black picture.
  EXPECT_GT(black, 60);
  EXPECT_GT(white, 60);

  display->HideZoomRectangle();
  EXPECT_EQ(display->ZoomRectangle(), TRect{});
  // After hiding, the grab matches the one taken before the rectangle was shown.
  EXPECT_EQ(Grab(), before);
}

TEST_F(SLDataDisplayTest, MovingOrHidingTheZoomRectangleRepaintsWhereItWasAndWhereItGoes) {
  RecordingView data(*display, std::nullopt, 0, clLime);
  display->Widget()->show();
  ProcessEventsUntil([&] { return display->paints > 0; });
  // Drains the paint events left over from showing, so they are not counted below.
  QCoreApplication::processEvents();
  // Clears the gathered region, makes the change and waits for at least one new paint, then
  // returns everything painted since.
  auto paintedAfter = [&](const std::function<void()>& change) {
    display->painted = QRegion();
    const int paints = display->paints;
    change();
    ProcessEventsUntil([&] { return display->paints > paints; });
    return display->painted;
  };
  auto covers = [](const QRegion& painted, const TRect& r) {
    // r is covered when nothing of it remains after subtracting the painted region.
    return QRegion(r.ToQRect()).subtracted(painted).isEmpty();
  };
  const TRect first{10, 10, 101, 61};
  const QRegion shown = paintedAfter([&] { display->ShowZoomRectangle({10, 10}, {100, 60}); });
  EXPECT_TRUE(covers(shown, first));
  const TRect second{30, 20, 51, 41};
  const QRegion moved = paintedAfter([&] { display->ShowZoomRectangle({30, 20}, {50, 40}); });
  // The move repaints both the old and the new rectangle, so no outline is left behind where the
  // rectangle was.
  EXPECT_TRUE(covers(moved, first));
  EXPECT_TRUE(covers(moved, second));
  EXPECT_TRUE(covers(paintedAfter([&] { display->HideZoomRectangle(); }), second));
  EXPECT_EQ(display->ZoomRectangle(), TRect{});
}

TEST_F(SLDataDisplayTest, EscapeTheFocusLostOrAMoveWithoutTheButtonAbandonTheDrag) {
  RecordingView data(*display, std::nullopt, 0, clLime);
  QWidget& widget = *display->Widget();
  struct Case {
    const char* what;
    std::function<void()> send;
    bool abandons;
  };
  auto key = [&](Qt::Key k) {
    QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier);
    // sendEvent delivers at once, so the effect can be checked straight after.
    QCoreApplication::sendEvent(&widget, &event);
  };
  auto move = [&](Qt::MouseButtons buttons) {
    const QPointF at(50, 50);
    QMouseEvent event(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  };
  const Case cases[] = {
      {"Escape", [&] { key(Qt::Key_Escape); }, true},
      {"another key", [&] { key(Qt::Key_A); }, false},
      {"focus lost",
       [&] {
         QFocusEvent event(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
         QCoreApplication::sendEvent(&widget, &event);
       },
       true},
      {"a move without the button", [&] { move(Qt::NoButton); }, true},
      {"a move with the left button", [&] { move(Qt::LeftButton); }, false},
      {"a move with the right button only", [&] { move(Qt::RightButton); }, true},
  };
  // Each case starts with a new rectangle; abandoning calls MouseDragAbandoned on the view once
  // and empties the rectangle. A move with only the right button down counts as one without the
  // left button.
  for (const Case& c : cases) {
    display->ShowZoomRectangle({30, 30}, {80, 70});
    const int abandons = data.abandons;
    c.send();
    EXPECT_EQ(data.abandons, abandons + (c.abandons ? 1 : 0)) << c.what;
    EXPECT_EQ(display->ZoomRectangle().IsEmpty(), c.abandons) << c.what;
  }
}

TEST_F(SLDataDisplayTest, HoldAppliesPendingDataOnlyWhenItChanges) {
  display->SetHold(true);
  EXPECT_TRUE(display->Hold());
  // Setting hold checks the pending data once; setting the same value again does not; switching
  // back checks again.
  EXPECT_EQ(display->pendingCalls, 1);
  display->SetHold(true);
  EXPECT_EQ(display->pendingCalls, 1);
  display->SetHold(false);
  EXPECT_EQ(display->pendingCalls, 2);
}

TEST_F(SLDataDisplayTest, RefreshRepaintsWhenDataIsPendingOrARefreshWasRequested) {
  display->Widget()->show();
  ProcessEventsUntil([&] { return display->paints > 0; });
  QCoreApplication::processEvents();
  const int paints = display->paints;

  // RefreshView repaints only when ProcessPendingData answers true or a refresh was requested.
  display->RefreshView();  // nothing pending: no repaint
  QCoreApplication::processEvents();
  EXPECT_EQ(display->paints, paints);

  display->pendingAnswer = true;
  display->RefreshView();
  ProcessEventsUntil([&] { return display->paints > paints; });
  EXPECT_EQ(display->paints, paints + 1);

  display->pendingAnswer = false;
  display->RequestRefresh();
  // The request makes this refresh repaint though ProcessPendingData answers false.
  display->RefreshView();
  ProcessEventsUntil([&] { return display->paints > paints + 1; });
  EXPECT_EQ(display->paints, paints + 2);
}

// While the refresh timer runs, what a paint invalidated of its own widget
// waits for the next tick instead of costing a paint at once.
TEST_F(SLDataDisplayTest, APaintThatInvalidatesItsOwnWidgetIsShownByTheNextRefresh) {
  RecordingView data(*display, std::nullopt, 0, clLime);
  // A very long interval keeps the timer running without its ticks reaching the test; the
  // RefreshView calls below stand in for them.
  display->SetRefreshInterval(1000000);  // running; the test gives the ticks
  display->Widget()->show();
  ProcessEventsUntil([&] { return display->paints > 0; });
  QCoreApplication::processEvents();
  const int paints = display->paints;

  data.invalidateWhenDrawn = true;
  display->Invalidate();
  // The view invalidates during this paint, yet five more event rounds bring no second paint: it
  // waits for the refresh.
  ProcessEventsUntil([&] { return display->paints > paints; });
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(display->paints, paints + 1);
  display->RefreshView();
  ProcessEventsUntil([&] { return display->paints > paints + 1; });
  EXPECT_EQ(display->paints, paints + 2);
  // The explicit call is the only refresh; no timer tick came.
  EXPECT_EQ(display->refreshes, 1);
  display->RefreshView();  // shown: nothing more
  QCoreApplication::processEvents();
  EXPECT_EQ(display->paints, paints + 2);

  // Without the timer the paint follows at once.
  display->SetRefreshInterval(0);
  ProcessEventsUntil([&] { return display->paints > paints + 2; });
  QCoreApplication::processEvents();
  const int stopped = display->paints;
  data.invalidateWhenDrawn = true;
  display->Invalidate();
  // With the timer stopped, the invalidation made during the paint brings a second paint straight
  // away.
  ProcessEventsUntil([&] { return display->paints >= stopped + 2; });
  EXPECT_EQ(display->paints, stopped + 2);
}

TEST_F(SLDataDisplayTest, TheRefreshTimerTicksEveryRefreshIntervalAndRaisesOnRefreshAfterIt) {
  int raised = 0;
  display->OnRefresh = [&](TSLDataDisplay& sender) {
    EXPECT_EQ(&sender, display.get());
    // The override counts the refresh before the base raises OnRefresh, so each call sees its own
    // tick counted.
    EXPECT_EQ(display->refreshes, ++raised);
  };
  display->SetRefreshInterval(5);
  ProcessEventsUntil([&] { return display->refreshes >= 3; });
  EXPECT_GE(display->refreshes, 3);
  EXPECT_EQ(raised, display->refreshes);
  display->SetRefreshInterval(0);  // stops the timer
  const int refreshes = display->refreshes;
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(display->refreshes, refreshes);
}

TEST_F(SLDataDisplayTest, ReplacedCursorsComeBackToTheDisplaysOwn) {
  display->SetCursor(Qt::CrossCursor);
  EXPECT_EQ(display->CurrentCursor(), Qt::CrossCursor);
  // While replaced, SetCursor changes only the display's own cursor, which RestoreCursor then
  // shows.
  display->ReplaceCursor(Qt::PointingHandCursor);
  EXPECT_TRUE(display->CursorReplaced());
  EXPECT_EQ(display->CurrentCursor(), Qt::PointingHandCursor);
  display->SetCursor(Qt::IBeamCursor);  // stays replaced
  EXPECT_EQ(display->CurrentCursor(), Qt::PointingHandCursor);
  display->RestoreCursor();
  EXPECT_FALSE(display->CursorReplaced());
  EXPECT_EQ(display->CurrentCursor(), Qt::IBeamCursor);
}

TEST_F(SLDataDisplayTest, PublishedPropertiesAreSetByName) {
  // Values are given as strings and converted to the property's type; dotted names reach
  // sub-objects.
  runtime::SetPublished(*display, "Title.Text", "Waterfall");
  runtime::SetPublished(*display, "RefreshInterval", "250");
  runtime::SetPublished(*display, "Title.Font.Size", "12");
  runtime::SetPublished(*display, "Title.Align", "vaBottom");
  EXPECT_EQ(display->Title().Text(), "Waterfall");
  EXPECT_EQ(display->RefreshInterval(), 250u);
  EXPECT_EQ(display->Title().Font().Size(), 12);
  EXPECT_EQ(display->Title().Align(), TSLViewAlign::vaBottom);
}

TEST_F(SLDataDisplayTest, ADisplayWhoseWidgetWentPaintsNothingAndSurvives) {
  // After the widget is deleted, Widget() gives null and PlotWidth 0, and the calls below must not
  // crash.
  delete display->Widget();
  EXPECT_EQ(display->Widget(), nullptr);
  EXPECT_EQ(display->PlotWidth(), 0);
  display->Invalidate();
  display->SetRefreshInterval(7);
  display->MouseMove({}, 1, 1);
}

}  // namespace
}  // namespace vx::chart
