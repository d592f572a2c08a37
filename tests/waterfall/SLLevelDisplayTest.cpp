/*
 * Exercises the level view of a chart display through a small test display whose data view takes
 * whatever space the level strip leaves. The fixture feeds the view through callbacks for the
 * range ends and for the value under the pointer, and it rebuilds the view's colour cache on every
 * recalculation of the display. The tests check the defaults and both colour mappings:
 * ValueToColor in TColor order and ValueToColorGBR in pixel order, under the palette, grey and
 * stops. They also check the strip's thickness and its drawing, read back from grabbed images, as
 * well as pointer tracking and the caption button.
 */
#include "waterfall/SLLevelDisplay.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Persistent.h"
#include "support/QtTestApplication.h"
#include "waterfall/SLLevelColorMap.h"

namespace vx {
namespace {

using namespace chart;

// The rectangle the aligned views leave.
class DataView : public TSLDisplayView {
 public:
  using TSLDisplayView::TSLDisplayView;
  // Returning no alignment keeps this view out of the aligned layout, so it gets the rectangle the
  // aligned views leave.
  std::optional<TSLViewAlign> LayoutAlign() const override { return std::nullopt; }
};

// Counts full redraws and records channel clicks, so tests can see what the level view asked of
// its display.
class LevelTestDisplay : public TSLDataDisplay {
 public:
  // The data view is a member built with this display, so it lives exactly as long as the display
  // does.
  explicit LevelTestDisplay(runtime::TComponent* owner) : TSLDataDisplay(owner), data(*this) {}
  TSLDisplayView* GetDataView() override { return &data; }
  // Counted before the base redraw, so tests can check that a change redraws once and that a
  // repeated setting does not redraw again.
  void ForceFullRedraw() override {
    ++fullRedraws;
    TSLDataDisplay::ForceFullRedraw();
  }
  // Records the index and does not pass the click on.
  void DoColorChannelClick(int index) override { channelClicks.push_back(index); }
  // As the waterfall does, the owner rebuilds the scale's colour cache whenever it recalculates.
  void InvalidateRecalc() override {
    if (onRecalc) onRecalc();
    TSLDataDisplay::InvalidateRecalc();
  }

  // Set by the fixture after the view exists and cleared before the view goes.
  std::function<void()> onRecalc;
  DataView data;
  int fullRedraws = 0;
  std::vector<int> channelClicks;
};

// Supplies the button settings that the base view reads through GetButtonSettings.
class TestLevelView : public TSLDisplayLevelView {
 public:
  using TSLDisplayLevelView::TSLDisplayLevelView;
  TSLViewButtonSettings& GetButtonSettings() override { return button; }
  // Initialised after the base class, so Display() already refers to the owning display, and the
  // settings share that display's lock pointer.
  TSLViewButtonSettings button{&Display(), Display().LockPtr()};
};

class SLLevelDisplayTest : public testing::Test {
 protected:
  // A 200 × 121 widget with no title puts the strip on the right and leaves 180 × 121 to the data
  // view. The three callbacks read min, max and valueUnderPointer at call time, and the last one
  // records every position it is asked about.
  void SetUp() override {
    test::EnsureQtApplication();
    display.reset(runtime::NewComponent<LevelTestDisplay>(nullptr));
    display->Title().SetVisible(false);
    display->Widget()->resize(200, 121);
    view = std::make_unique<TestLevelView>(
        *display, [this] { return min; }, [this] { return max; },
        [this](int x, int y) {
          asked.push_back({x, y});
          return valueUnderPointer;
        });
    // Wired only after the view exists, since the hook dereferences it.
    display->onRecalc = [this] { view->UpdateColorCache(); };
  }
  // The hook is cleared before the view is reset because it calls into the view; a recalculation
  // during teardown would otherwise reach a destroyed view.
  void TearDown() override {
    display->onRecalc = nullptr;
    view.reset();
  }

  // Renders the whole widget, which also lays the views out; tests read pixels and DrawRect after
  // it.
  QImage Grab() { return display->Widget()->grab().toImage(); }
  // Drops the alpha byte, so pixels compare directly with ColorToPixel values.
  static std::uint32_t PixelAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
  }
  // Counts matching pixels in the half-open rectangle from Left and Top up to, but not including,
  // Right and Bottom.
  static int CountPixels(const QImage& image, const TRect& r, std::uint32_t pixel) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += PixelAt(image, x, y) == pixel;
    return n;
  }

  // Read by the callbacks each time, so a test can change the range or the value under the pointer
  // between calls.
  double min = 0, max = 1000, valueUnderPointer = 0;
  std::vector<TPoint> asked;
  runtime::ComponentPtr<LevelTestDisplay> display;
  std::unique_ptr<TestLevelView> view;
};

TEST_F(SLLevelDisplayTest, Defaults) {
  EXPECT_EQ(view->Align(), TSLViewAlign::vaRight);
  EXPECT_EQ(view->BarWidth(), 14);
  EXPECT_FALSE(view->GrayScale());
  EXPECT_EQ(view->Colors().Count(), 0);
  EXPECT_EQ(view->CurrentLevelValue(), -10000000.0);
  EXPECT_TRUE(view->TrackCursor());
  EXPECT_EQ(view->TrackColor(), clRed);
  TSLLevelAxis& axis = view->Axis();
  EXPECT_EQ(axis.Color(), clWhite);
  EXPECT_EQ(axis.Font().Name(), "Arial");
  EXPECT_EQ(axis.Font().Size(), 8);
  EXPECT_EQ(axis.Font().Color(), clWhite);
  EXPECT_EQ(axis.Precision(), 3);
  EXPECT_FALSE(axis.FixedPrecision());
  EXPECT_TRUE(axis.Visible());
  EXPECT_EQ(axis.ScaleMode(), TSLScaleMode::smLinear);
  EXPECT_TRUE(axis.Autoscale());
  EXPECT_EQ(axis.Min(), 0);
  EXPECT_EQ(axis.Max(), 1000);
  EXPECT_EQ(view->LevelLabel().Text(), "Levels");
  EXPECT_TRUE(view->LevelLabel().Visible());
  EXPECT_TRUE(view->LevelLabel().Font().Bold());
  EXPECT_EQ(view->LevelLabel().Font().Size(), 10);
}

// Values beyond either end are clamped, not rejected.
TEST_F(SLLevelDisplayTest, PrecisionIsKeptWithinZeroToEighteen) {
  view->Axis().SetPrecision(25);
  EXPECT_EQ(view->Axis().Precision(), 18);
  view->Axis().SetPrecision(-1);
  EXPECT_EQ(view->Axis().Precision(), 0);
}

// With no stops both mappings go through the palette. ValueToColor gives TColor order, and
// ValueToColorGBR gives the same colour with red and blue swapped.
TEST_F(SLLevelDisplayTest, WithoutStopsBothMappingsUseThePalette) {
  EXPECT_EQ(view->ValueToColor(0, 1000), 0);
  EXPECT_EQ(view->ValueToColor(1000, 1000), 0x8000FF);
  EXPECT_EQ(view->ValueToColorGBR(1000, 1000), 0xFF0080);
  EXPECT_EQ(view->ValueToColor(500, 1000), 0x3FFF00);  // index 704
  EXPECT_EQ(view->ValueToColorGBR(500, 1000), 0x00FF3F);
  EXPECT_EQ(view->ValueToColor(123, 0), 0x3FFF00);  // a range of width 0: index 704
}

// Grey overrides the two stops in both mappings. Setting grey to the value it already has causes
// no second full redraw.
TEST_F(SLLevelDisplayTest, GreyScaleServesBothMappingsAndRedrawsOnChange) {
  view->Colors().Add();
  view->Colors().Add();
  const int redraws = display->fullRedraws;
  view->SetGrayScale(true);
  EXPECT_EQ(display->fullRedraws, redraws + 1);
  view->SetGrayScale(true);
  EXPECT_EQ(display->fullRedraws, redraws + 1);
  EXPECT_EQ(view->ValueToColor(1000, 1000), 0xFFFFFF);
  EXPECT_EQ(view->ValueToColorGBR(1000, 1000), 0xFFFFFF);
  EXPECT_EQ(view->ValueToColor(0, 1000), 0);
  EXPECT_EQ(view->ValueToColorGBR(0, 1000), 0);
}

// Each new stop takes the candidate used least so far, in this order. After fourteen stops every
// candidate is used once, so the order starts again at black and then blue.
TEST_F(SLLevelDisplayTest, NewStopsTakeTheLeastUsedCandidate) {
  const TColor expected[] = {clBlack, clBlue, clLime,   clYellow, clRed, clAqua, clCream, clOlive,
                             clWhite, clSilver, clPurple, clFuchsia, clTeal, clNavy, clBlack,
                             clBlue};
  for (const TColor color : expected) EXPECT_EQ(view->Colors().Add().Color(), color);
  // Counting leaves the asking stop out and compares stored values.
  TSLLevelDisplayColors& colors = view->Colors();
  // With nullptr every stop counts, and black was given twice. Passing stop 0, which is one of
  // them, leaves that stop out.
  EXPECT_EQ(colors.GetCountOfColor(nullptr, clBlack), 2);
  EXPECT_EQ(colors.GetCountOfColor(&colors[0], clBlack), 1);
}

// Red to blue meets half way at red 127 and blue 128, 0x80007F in TColor order. A third stop moves
// blue to the middle of the range and lime to its end.
TEST_F(SLLevelDisplayTest, TwoOrMoreStopsColourBothMappings) {
  view->Colors().Add().SetColor(clRed);
  view->Colors().Add().SetColor(clBlue);
  EXPECT_EQ(view->ValueToColor(500, 1000), 0x80007F);
  EXPECT_EQ(view->ValueToColorGBR(500, 1000), 0x7F0080);
  EXPECT_EQ(view->ValueToColor(1000, 1000), clBlue);
  view->Colors().Add().SetColor(clLime);
  EXPECT_EQ(view->ValueToColor(1000, 1000), clLime);
  EXPECT_EQ(view->ValueToColor(500, 1000), clBlue);
  EXPECT_EQ(view->ValueToColorGBR(1000, 1000), ColorToPixel(clLime));
}

// With one stop, ValueToColor shades that stop from black, but ValueToColorGBR stays on the
// palette, whose top is 0xFF0080 in pixel order.
TEST_F(SLLevelDisplayTest, OneStopShadesValueToColorButLeavesPixelsOnThePalette) {
  view->Colors().Add().SetColor(0x4080FF);
  EXPECT_EQ(view->ValueToColor(1000, 1000), 0x4080FF);
  EXPECT_EQ(view->ValueToColor(0, 1000), 0);
  EXPECT_EQ(view->ValueToColorGBR(1000, 1000), 0xFF0080);
}

// A system colour stop is resolved to the GetSysColor value when the colour cache is built, so
// both mappings give the resolved colour at the bottom of a range of 1.
TEST_F(SLLevelDisplayTest, SystemColourStopsResolveWhenTheCacheIsRebuilt) {
  view->Colors().Add().SetColor(clBtnFace);
  view->Colors().Add().SetColor(clWhite);
  EXPECT_EQ(view->ValueToColor(0, 1), GetSysColor(15));
  EXPECT_EQ(view->ValueToColorGBR(0, 1), ColorToPixel(GetSysColor(15)));
  EXPECT_EQ(TSLBasicLevelDisplayLevelView::ResolveColorValue(clWindowText), GetSysColor(8));
  EXPECT_EQ(TSLBasicLevelDisplayLevelView::ResolveColorValue(0x123456), 0x123456);
}

// Changing a stop, deleting one, copying a list and clearing each rebuild the colour cache, so the
// next mapping sees the change at once. The change and the deletion are also counted as one full
// redraw each.
TEST_F(SLLevelDisplayTest, ChangingStopsRebuildsTheCacheAndRedraws) {
  view->Colors().Add().SetColor(clRed);
  view->Colors().Add().SetColor(clBlue);
  int redraws = display->fullRedraws;
  view->Colors()[1].SetColor(clLime);
  EXPECT_EQ(display->fullRedraws, redraws + 1);
  EXPECT_EQ(view->ValueToColor(1000, 1000), clLime);

  redraws = display->fullRedraws;
  view->Colors().Delete(1);
  EXPECT_EQ(display->fullRedraws, redraws + 1);
  EXPECT_EQ(view->ValueToColorGBR(1000, 1000), 0xFF0080);  // one stop: the palette
  EXPECT_EQ(view->ValueToColor(1000, 1000), clRed);        // one stop: its shade

  // A second view whose callbacks are all null is enough to hold a stop list. After its colours
  // are copied it is destroyed, and the first view still has its own two stops.
  auto other = std::make_unique<TestLevelView>(*display, nullptr, nullptr, nullptr);
  other->Colors().Add().SetColor(clWhite);
  other->Colors().Add().SetColor(clBlack);
  view->SetColors(other->Colors());
  other.reset();
  ASSERT_EQ(view->Colors().Count(), 2);
  EXPECT_EQ(view->ValueToColor(0, 1000), clWhite);
  view->Colors().Clear();
  EXPECT_EQ(view->ValueToColor(1000, 1000), 0x8000FF);
}

// The number of decimals follows the range: 0 to 1000 needs none, a zero-width range at 5 gets
// one, and 0 to 0.5 gets three. With fixed precision the set precision is used, so 0.26 becomes
// 0.3.
TEST_F(SLLevelDisplayTest, TickTextsTakeTheirDecimalsFromTheRange) {
  EXPECT_EQ(view->GetTickText(500), "500");
  min = max = 5;
  EXPECT_EQ(view->GetTickText(5), "5.0");
  min = 0;
  max = 0.5;
  EXPECT_EQ(view->GetTickText(0.25), "0.250");
  view->Axis().SetFixedPrecision(true);
  view->Axis().SetPrecision(1);
  EXPECT_EQ(view->GetTickText(0.26), "0.3");
}

// The handler receives the default text and may change it. Text set through SetTickText inside the
// handler wins over the label the handler assigns, here for every value.
TEST_F(SLLevelDisplayTest, CustomLabelsReplaceTheTickText) {
  view->Axis().SetOnCustomLabel([](TSLDisplayView&, double value, std::string& label) {
    label += value > 100 ? " high" : " low";
  });
  EXPECT_EQ(view->GetTickText(500), "500 high");
  view->Axis().SetOnCustomLabel([this](TSLDisplayView& sender, double, std::string& label) {
    EXPECT_EQ(&sender, view.get());
    label = "ignored";
    view->Axis().SetTickText("fixed");
  });
  EXPECT_EQ(view->GetTickText(500), "fixed");
  EXPECT_EQ(view->GetTickText(0), "fixed");
}

// Vertical strips report a width and −1 for the height, and horizontal strips the reverse. With
// neither axis nor label the thickness is the 14-pixel bar plus 4 plus 2. With the axis, a
// horizontal strip is 18 + the text height + 2, and a vertical strip is 18 + the wider of the
// labels for "0" and "1000" + 9. A visible label adds its text height + 2, and a 30-pixel bar
// raises the 18 to 34.
TEST_F(SLLevelDisplayTest, ThicknessFollowsBarAxisAndLabel) {
  view->Axis().SetVisible(false);
  view->LevelLabel().SetVisible(false);
  EXPECT_EQ(view->DefaultRect(), (TSize{14 + 4 + 2, -1}));
  view->SetAlign(TSLViewAlign::vaTop);
  EXPECT_EQ(view->DefaultRect(), (TSize{-1, 20}));

  view->Axis().SetVisible(true);
  const int axisHeight = display->TextHeight(view->Axis().Font());
  EXPECT_EQ(view->DefaultRect(), (TSize{-1, 18 + axisHeight + 2}));
  view->SetAlign(TSLViewAlign::vaLeft);
  const int wider = std::max(display->TextWidth(view->Axis().Font(), "1000"),
                             display->TextWidth(view->Axis().Font(), "0"));
  EXPECT_EQ(view->DefaultRect(), (TSize{18 + wider + 9, -1}));
  view->LevelLabel().SetVisible(true);
  const int labelHeight = display->TextHeight(view->LevelLabel().Font());
  EXPECT_EQ(view->DefaultRect(), (TSize{18 + wider + 9 + labelHeight + 2, -1}));
  view->SetBarWidth(30);
  EXPECT_EQ(view->DefaultRect(), (TSize{34 + wider + 9 + labelHeight + 2, -1}));
}

// With the axis and label hidden, the strip is 20 wide beside the 180-pixel data view. Row i shows
// value length − i of a range of length 120, so the top row is the palette's top and the bottom
// row is black. The bar fills columns 2 to 15 of the strip, with a black column on each side.
TEST_F(SLLevelDisplayTest, TheBarShowsTheMappingTopDownBesideTheDataView) {
  view->Axis().SetVisible(false);
  view->LevelLabel().SetVisible(false);
  const QImage image = Grab();
  const TRect data = display->DataRect();
  EXPECT_EQ(data, (TRect{0, 0, 180, 121}));
  const int length = data.Height() - 1;
  const int left = view->DrawRect().Left;
  for (int i = 0; i <= length; ++i) {
    const std::uint32_t pixel = ColorToPixel(view->ValueToColor(length - i, length));
    EXPECT_EQ(PixelAt(image, left + 1, i), 0u) << i;
    EXPECT_EQ(PixelAt(image, left + 2, i), pixel) << i;
    EXPECT_EQ(PixelAt(image, left + 15, i), pixel) << i;
    EXPECT_EQ(PixelAt(image, left + 16, i), 0u) << i;
  }
  EXPECT_EQ(PixelAt(image, left + 2, 0), 0xFF0080u);  // the top of the range
  EXPECT_EQ(PixelAt(image, left + 2, 120), 0u);       // the bottom
}

// At the top the strip is 20 high, so the data view starts at y 20. Column x shows value x of a
// range of 199, running left to right. The bar is 14 rows tall and ends two rows inside the edge
// that faces the data.
TEST_F(SLLevelDisplayTest, AHorizontalBarRunsFromTheBottomOfTheRangeOnTheLeft) {
  view->Axis().SetVisible(false);
  view->LevelLabel().SetVisible(false);
  view->SetAlign(TSLViewAlign::vaTop);
  const QImage image = Grab();
  const TRect data = display->DataRect();
  EXPECT_EQ(data, (TRect{0, 20, 200, 121}));
  const int row = view->DrawRect().Bottom - 1 - 2;  // two inside the edge facing the data
  EXPECT_EQ(PixelAt(image, 0, row), 0u);
  EXPECT_EQ(PixelAt(image, 199, row), 0xFF0080u);
  EXPECT_EQ(PixelAt(image, 100, row), ColorToPixel(view->ValueToColor(100, 199)));
  EXPECT_EQ(PixelAt(image, 100, row - 13), ColorToPixel(view->ValueToColor(100, 199)));
  EXPECT_EQ(PixelAt(image, 100, row - 14), 0u);
}

// A data view one pixel high gives a range of length 0, and no bar is drawn, so the whole row
// stays black.
TEST_F(SLLevelDisplayTest, ADataViewOnePixelHighGetsNoBar) {
  view->Axis().SetVisible(false);
  view->LevelLabel().SetVisible(false);
  display->Widget()->resize(200, 1);
  const QImage image = Grab();
  EXPECT_EQ(display->DataRect().Height(), 1);
  for (int x = 0; x < 200; ++x) ASSERT_EQ(PixelAt(image, x, 0), 0u) << x;
}

// The axis line is drawn in the axis colour over the full height, in the column just past the bar,
// and tick labels appear to its right.
TEST_F(SLLevelDisplayTest, TheAxisDrawsItsLineAndLabelsBesideTheBar) {
  view->LevelLabel().SetVisible(false);
  view->Axis().SetColor(clYellow);
  const QImage image = Grab();
  const int line = view->DrawRect().Left + 16;
  for (int y = 0; y < 121; ++y) EXPECT_EQ(PixelAt(image, line, y), 0xFFFF00u) << y;
  int lit = 0;
  for (int x = line + 5; x < 200; ++x)
    for (int y = 0; y < 121; ++y) lit += PixelAt(image, x, y) != 0;
  EXPECT_GT(lit, 0);  // tick labels
  EXPECT_GT(view->Step(), 0);
}

TEST_F(SLLevelDisplayTest, TheTrackingLineFollowsTheValueUnderThePointer) {
  view->Axis().SetVisible(false);
  view->LevelLabel().SetVisible(false);
  Grab();  // lays the views out
  valueUnderPointer = 500;
  // A move inside the data view asks the callback once, with the same coordinates, and takes its
  // answer as the current level.
  display->MouseMove({}, 50, 60);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (TPoint{50, 60}));
  EXPECT_EQ(view->CurrentLevelValue(), 500);
  const QImage image = Grab();
  // Row 120 - Round(0.5 × 120) = 60; the line runs from FTrackSize (16) to 4
  // pixels inside, so only column 16 shows beside the bar.
  const int column = view->DrawRect().Left + 16;
  EXPECT_EQ(PixelAt(image, column, 60), 0xFF0000u);
  EXPECT_EQ(PixelAt(image, column, 59), 0u);
  EXPECT_EQ(PixelAt(image, column, 61), 0u);

  // Outside the data view nothing is asked and the value stays.
  display->MouseMove({}, 190, 60);
  EXPECT_EQ(asked.size(), 1u);
  const QImage gone = Grab();
  EXPECT_EQ(PixelAt(gone, column, 60), 0u);  // the pointer left the data view

  // After the picture scrolled the value under the last inside position is read again.
  display->MouseMove({}, 40, 30);
  valueUnderPointer = 250;
  // MainViewScrolled asks again at the last position inside the data view and takes the new
  // answer.
  view->MainViewScrolled(false);
  EXPECT_EQ(view->CurrentLevelValue(), 250);
  EXPECT_EQ(asked.back(), (TPoint{40, 30}));
  // With tracking off, a scroll leaves the current level as it was.
  view->SetTrackCursor(false);
  valueUnderPointer = 1;
  view->MainViewScrolled(false);
  EXPECT_EQ(view->CurrentLevelValue(), 250);
}

// The caption is a button only while its settings are enabled. Hovering shows it and swaps the
// cursor, and a left press calls OnClick. The display's channel click follows unless the handler
// sets handled.
TEST_F(SLLevelDisplayTest, TheCaptionActsAsAButtonOnlyWhileEnabled) {
  Grab();
  // The caption stands upright in the strip's outer part, centred on the data view.
  const TRect strip = view->DrawRect();
  // Five pixels inside the strip's right edge, at the data view's mid-height, lands on the
  // caption.
  const int x = strip.Right - 5, y = 60;
  int clicks = 0;
  bool handleIt = false;
  view->button.OnClick = [&](TSLDisplayView& sender, bool& handled) {
    EXPECT_EQ(&sender, view.get());
    ++clicks;
    handled = handleIt;
  };

  // While disabled, hovering shows nothing and a press gives no click.
  view->button.SetEnabled(false);
  display->MouseMove({}, x, y);
  EXPECT_FALSE(view->LabelButtonShown());
  display->MouseDown(Qt::LeftButton, {}, x, y);
  EXPECT_EQ(clicks, 0);

  view->button.SetEnabled(true);
  display->MouseMove({}, x, y);
  EXPECT_TRUE(view->LabelButtonShown());
  EXPECT_TRUE(display->CursorReplaced());
  EXPECT_EQ(display->CurrentCursor(), Qt::PointingHandCursor);
  // The shown button is painted with a green face, 0x008000 in pixel order.
  EXPECT_GT(CountPixels(Grab(), strip, 0x008000u), 0);  // the green button face
  // Only the left button presses it.
  display->MouseDown(Qt::RightButton, {}, x, y);
  EXPECT_EQ(clicks, 0);
  display->MouseDown(Qt::LeftButton, {}, x, y);
  EXPECT_TRUE(view->LabelButtonDown());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(display->channelClicks, (std::vector<int>{display->GetColorChannelIndex(*view)}));
  display->MouseUp(Qt::LeftButton, {}, x, y);
  EXPECT_FALSE(view->LabelButtonDown());
  // Once the handler marks the click handled, the display's channel click is skipped.
  handleIt = true;
  display->MouseDown(Qt::LeftButton, {}, x, y);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(display->channelClicks.size(), 1u);

  // Moving off the caption hides it and gives the cursor back. Leaving the widget clears both the
  // shown and the pressed state.
  display->MouseMove({}, 50, 50);
  EXPECT_FALSE(view->LabelButtonShown());
  EXPECT_FALSE(display->CursorReplaced());
  display->MouseMove({}, x, y);
  display->MouseLeave();
  EXPECT_FALSE(view->LabelButtonShown());
  EXPECT_FALSE(view->LabelButtonDown());
  EXPECT_EQ(CountPixels(Grab(), strip, 0x008000u), 0);
}

// Properties are set from strings by their dotted published path: numbers, booleans as True or
// False, and enumerations by name. Axis.ScaleMode shows through the view's own ScaleMode.
TEST_F(SLLevelDisplayTest, PublishedPropertiesAreSetByName) {
  runtime::SetPublished(*view, "Axis.Min", "5");
  runtime::SetPublished(*view, "Axis.Max", "750");
  runtime::SetPublished(*view, "Axis.Autoscale", "False");
  runtime::SetPublished(*view, "Axis.ScaleMode", "smLogarithmic");
  runtime::SetPublished(*view, "LevelLabel.Text", "Niveaux");
  runtime::SetPublished(*view, "GrayScale", "True");
  runtime::SetPublished(*view, "BarWidth", "20");
  EXPECT_EQ(view->Axis().Min(), 5);
  EXPECT_EQ(view->Axis().Max(), 750);
  EXPECT_FALSE(view->Axis().Autoscale());
  EXPECT_EQ(view->ScaleMode(), TSLScaleMode::smLogarithmic);
  EXPECT_EQ(view->LevelLabel().Text(), "Niveaux");
  EXPECT_TRUE(view->GrayScale());
  EXPECT_EQ(view->BarWidth(), 20);
}

}  // namespace
}  // namespace vx
