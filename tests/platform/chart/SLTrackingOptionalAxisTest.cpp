/*
 * Tests TSLTrackingOptionalAxis through TestAxis, which supplies a settable range, scale mode and
 * label extent, fixes every label's text, and records each value it is asked to label. TestAxis
 * also counts LabelSpacing calls, so the tests can tell when Step reuses its cached result and
 * when it recomputes it. The fixture makes sure a Qt application exists, creates a display, and
 * fills a 120 by 120 bitmap with black so that lime ticks and red or blue track lines can be found
 * pixel by pixel. DrawTicks and DrawTrackLine are protected in the base class and made public
 * here.
 */
#include "platform/chart/SLTrackingOptionalAxis.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/chart/SLDisplayFont.h"
#include "platform/chart/VLBasicBitmap.h"
#include "support/QtTestApplication.h"

namespace vx::chart {
namespace {

// An axis over a settable range that records the values it was asked to label.
class TestAxis : public TSLTrackingOptionalAxis {
 public:
  TestAxis(TSLDataDisplay& display, TSLViewAlign align)
      : TSLTrackingOptionalAxis(display, align), font_(&display, display.LockPtr()) {}

  TSLScaleMode ScaleMode() const override { return mode; }
  double RangeWidth(bool logarithmic) override {
    // Linear mode measures the range directly; logarithmic mode measures it between the SignedLog
    // of each end.
    return logarithmic ? SignedLog(max) - SignedLog(min) : max - min;
  }
  const TSLDisplayFont& AxisFont() override { return font_; }
  int LabelExtent() override { return extent; }
  int LabelSpacing() override {
    ++spacingCalls;
    return TSLTrackingOptionalAxis::LabelSpacing();
  }
  std::string GetTickText(double value) override {
    labelled.push_back(value);
    // Every label has the same text, so the label layout is the same whatever the value; only the
    // recorded values are checked.
    return "8";
  }
  using TSLTrackingOptionalAxis::DrawTicks;
  using TSLTrackingOptionalAxis::DrawTrackLine;

  TSLScaleMode mode = TSLScaleMode::smLinear;
  double min = 0, max = 100;
  int extent = 10, spacingCalls = 0;
  std::vector<double> labelled;

 private:
  TSLDisplayFont font_;
};

class SLTrackingOptionalAxisTest : public testing::Test {
 protected:
  void SetUp() override {
    test::EnsureQtApplication();
    display.reset(runtime::NewComponent<TSLDataDisplay>(nullptr));
    bitmap.SetSize(120, 120);
    bitmap.Image().fill(Qt::black);
  }
  runtime::ComponentPtr<TSLDataDisplay> display;
  TVLBasicBitmap bitmap;
};

TEST_F(SLTrackingOptionalAxisTest, Defaults) {
  TestAxis axis(*display, TSLViewAlign::vaRight);
  EXPECT_TRUE(axis.TrackCursor());
  EXPECT_EQ(axis.TrackColor(), clRed);
  EXPECT_TRUE(axis.IsVertical());
  axis.SetAlign(TSLViewAlign::vaBottom);
  EXPECT_FALSE(axis.IsVertical());
  axis.extent = 3;
  // With extent 3 the spacing stays at 20; with extent 30 it grows to 34, 4 px more than the
  // label.
  EXPECT_EQ(axis.LabelSpacing(), 20);
  axis.extent = 30;
  EXPECT_EQ(axis.LabelSpacing(), 34);
}

TEST_F(SLTrackingOptionalAxisTest, TheStepIsKeptUntilModeRangeOrLengthChangeOrItIsInvalidated) {
  TestAxis axis(*display, TSLViewAlign::vaRight);
  axis.SetDrawRect({0, 0, 40, 100});
  EXPECT_EQ(axis.Step(), 20);  // 100 units over 100 px, 20 px apart
  EXPECT_EQ(axis.Step(), 20);
  // One LabelSpacing call for two Step calls shows the second call reused the cached step.
  EXPECT_EQ(axis.spacingCalls, 1);
  axis.max = 1000;
  // A range of 1000 over 100 px with ticks 20 px apart gives a step of 200 units.
  EXPECT_EQ(axis.Step(), 200);
  axis.SetDrawRect({0, 0, 40, 400});
  // The same 1000 units over 400 px puts 20 px at 50 units.
  EXPECT_EQ(axis.Step(), 50);
  axis.mode = TSLScaleMode::smLogDecascale;
  EXPECT_EQ(axis.Step(), 1);
  // Changing the range, the length and the mode each forced a recompute: one first call plus three
  // gives 4.
  EXPECT_EQ(axis.spacingCalls, 4);
  // Nothing changed here, so only InvalidateStep makes the next Step ask for the spacing again.
  axis.InvalidateStep();
  axis.Step();
  EXPECT_EQ(axis.spacingCalls, 5);
}

TEST_F(SLTrackingOptionalAxisTest, VerticalTicksSitAtTheirValuesAndCrowdedLabelsAreLeftOut) {
  TestAxis axis(*display, TSLViewAlign::vaRight);
  axis.SetDrawRect({0, 0, 60, 100});  // a step of 20 with the default spacing
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetPenColor(clLime);
    // Values 0 … 100 from row 105 upwards, one pixel each; ticks right of column 10.
    axis.DrawTicks(canvas, {.Min = 0, .Max = 100, .PixelsPerUnit = 1, .Offset = 105,
                            .LabelExtent = 30, .Line = true, .Base = 10, .Direction = 1});
  }
  for (int row = 0; row < 120; ++row) {
    // Value v is drawn at row 105 - v, so ticks fall at rows 105, 85, … 5, one for each value from
    // 0 to 100 in steps of 20.
    const bool tick = row <= 105 && row >= 5 && (105 - row) % 20 == 0;
    EXPECT_EQ(bitmap.Pixel(10, row) == 0x00FF00u, tick) << row;
    if (tick) {
      EXPECT_EQ(bitmap.Pixel(13, row), 0x00FF00u) << row;
      EXPECT_NE(bitmap.Pixel(14, row), 0x00FF00u) << row;  // four pixels long
    }
  }
  // Labels 30 px tall do not fit on ticks 20 px apart, so only every other tick gets one: 0, 40
  // and 80. Another at 100 would be only 20 px past 80.
  EXPECT_EQ(axis.labelled, (std::vector<double>{0, 40, 80}));
}

TEST_F(SLTrackingOptionalAxisTest, HorizontalTicksGoTheOtherWayWhenAsked) {
  TestAxis axis(*display, TSLViewAlign::vaTop);
  axis.SetDrawRect({0, 0, 100, 40});
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetPenColor(clLime);
    // Values 0 … 100 from column 5 rightwards; ticks upwards from row 50.
    axis.DrawTicks(canvas, {.Min = 0, .Max = 100, .PixelsPerUnit = -1, .Offset = 5,
                            .LabelExtent = 10, .Line = true, .Base = 50, .Direction = -1});
  }
  for (int column = 0; column < 120; ++column) {
    const bool tick = column >= 5 && column <= 105 && (column - 5) % 20 == 0;
    EXPECT_EQ(bitmap.Pixel(column, 50) == 0x00FF00u, tick) << column;
    if (tick) {
      EXPECT_EQ(bitmap.Pixel(column, 47), 0x00FF00u) << column;
    }
  }
  // Labels 10 px wide fit within 20 px, so every tick is labelled.
  EXPECT_EQ(axis.labelled, (std::vector<double>{0, 20, 40, 60, 80, 100}));
}

TEST_F(SLTrackingOptionalAxisTest, LabelsOnlyWithoutTheLineAndLogarithmicLabelsShowValues) {
  TestAxis axis(*display, TSLViewAlign::vaRight);
  axis.SetDrawRect({0, 0, 60, 90});
  axis.mode = TSLScaleMode::smLogDecascale;
  axis.max = 999;  // three decades over 90 px: a step of one decade
  {
    TLPCanvas canvas(bitmap.Image());
    canvas.SetPenColor(clLime);
    // With Line false no tick is drawn, yet labels are still placed.
    axis.DrawTicks(canvas, {.Min = 0, .Max = 3, .PixelsPerUnit = 30, .Offset = 100,
                            .LabelExtent = 10, .Line = false, .Base = 10, .Direction = 1});
  }
  for (int row = 0; row < 120; ++row) EXPECT_NE(bitmap.Pixel(10, row), 0x00FF00u) << row;
  ASSERT_EQ(axis.labelled.size(), 4u);
  const double expected[] = {0, 9, 99, 999};
  // Label positions run 0 to 3 in log units, but the recorded values are 0, 9, 99 and 999, the
  // values on the axis rather than the exponents; NEAR allows for rounding in that conversion.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(axis.labelled[i], expected[i], 1e-9);
}

TEST_F(SLTrackingOptionalAxisTest, TheTrackLineRunsAcrossTheAxisInTrackColor) {
  TestAxis vertical(*display, TSLViewAlign::vaRight);
  TestAxis horizontal(*display, TSLViewAlign::vaBottom);
  horizontal.SetTrackColor(clBlue);
  {
    TLPCanvas canvas(bitmap.Image());
    vertical.DrawTrackLine(canvas, 30, 20, 4);  // row 30, columns 20 down to 5
    // The vertical axis keeps the default red, and only the horizontal one was set to blue. Its
    // line runs down column 70 over rows 100 to 109.
    horizontal.DrawTrackLine(canvas, 70, 100, 110);
  }
  for (int x = 0; x < 120; ++x) EXPECT_EQ(bitmap.Pixel(x, 30) == 0xFF0000u, x >= 5 && x <= 20);
  for (int y = 0; y < 120; ++y) EXPECT_EQ(bitmap.Pixel(70, y) == 0x0000FFu, y >= 100 && y < 110);
}

}  // namespace
}  // namespace vx::chart
