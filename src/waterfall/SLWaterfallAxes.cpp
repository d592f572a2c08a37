/*
 * The waterfall's two axes share a base that sizes, labels and draws an axis from its model's
 * zoomed scale range, while the subclasses own their models and add the sample count, reversal,
 * ticks mode and caption default. The layout asks LayoutAlign and DefaultRect, which measure
 * labels through LabelWidth and GetTickText. Draw then paints the background, the axis line with
 * its ticks and the optional caption, and DrawEx paints the ticks only. Each setter writes its
 * field through the display's lock, and Publish exposes the settings by name.
 */
#include "waterfall/SLWaterfallAxes.h"

#include <algorithm>

#include "dataflow/SLRangeValueFormatting.h"
#include "platform/chart/LPCanvas.h"
#include "platform/runtime/PropertyText.h"
#include "platform/runtime/Setters.h"
#include "waterfall/SLWaterfall.h"

namespace vx {

namespace {

constexpr int kTickRoom = 4 + 2;  // tick mark and the gap to its label
// Pixels between the caption and the tick labels; DefaultRect reserves it along with the caption's
// text height.
constexpr int kCaptionGap = 2;

}  // namespace

// ---- both axes ----

TSLWaterfallAxis::TSLWaterfallAxis(TSLBasicWaterfall& waterfall, TSLWaterfallAxisModel& model,
                                   bool timeAxis)
    : chart::TSLTrackingOptionalAxis(waterfall, timeAxis ? chart::TSLViewAlign::vaBottom
                                                         : chart::TSLViewAlign::vaLeft),
      waterfall_(waterfall),
      model_(model),
      time_axis_(timeAxis),
      FFont(&waterfall, waterfall.LockPtr(), {.name = "Arial", .size = 8, .color = chart::clWhite}),
      FPrecision(timeAxis ? 0 : 3) {}

// runtime::Setter writes the field under Lock(); SetReversed uses its result as the condition for
// rebuilding the picture.
void TSLWaterfallAxis::SetPrecision(int value) { runtime::Setter(Lock(), FPrecision, value); }

void TSLWaterfallAxis::SetAxisLabelText(std::string value) {
  runtime::Setter(Lock(), FAxisLabelText, value);
}

void TSLWaterfallAxis::SetAxisLabelVisible(bool value) {
  runtime::Setter(Lock(), FAxisLabelVisible, value);
}

// The time axis is vertical exactly when the waterfall is, the frequency axis exactly when it
// isn't, so comparing the two flags covers both axes.
bool TSLWaterfallAxis::IsVertical() const { return time_axis_ == waterfall_.GetIsVertical(); }

// The constructor's alignment suits horizontal layout; this gives the side for the current layout,
// and it always returns a value, so callers dereference it directly.
std::optional<chart::TSLViewAlign> TSLWaterfallAxis::LayoutAlign() const {
  if (time_axis_) {
    return waterfall_.GetIsVertical() ? chart::TSLViewAlign::vaLeft : chart::TSLViewAlign::vaBottom;
  }
  return waterfall_.GetIsVertical() ? chart::TSLViewAlign::vaTop : chart::TSLViewAlign::vaLeft;
}

// Thickness across the axis is tick room plus the label extent across it, plus a caption line and
// gap when shown, plus 2. For example, a horizontal axis with text height 13 and its caption gives
// 6 + 13 + 13 + 2 + 2 = 36.
chart::TSize TSLWaterfallAxis::DefaultRect() {
  const int textHeight = waterfall_.TextHeight(FFont);
  int across = kTickRoom + (IsVertical() ? LabelWidth() : textHeight);
  if (FAxisLabelVisible) across += textHeight + kCaptionGap;
  return IsVertical() ? chart::TSize{across + 2, -1} : chart::TSize{-1, across + 2};
}

// Only the two ends of the shown range are measured, not the labels between them.
int TSLWaterfallAxis::LabelWidth() {
  const TSLValueRange shown = model_.ScaleZoomed();
  return std::max(waterfall_.TextWidth(FFont, QString::fromStdString(GetTickText(shown.Min))),
                  waterfall_.TextWidth(FFont, QString::fromStdString(GetTickText(shown.Max))));
}

// The logarithmic flag is ignored; the width is the zoomed span.
double TSLWaterfallAxis::RangeWidth(bool) { return model_.ScaleZoomed().Span(); }

// Labels stack along a vertical axis, so their height counts there; along a horizontal one their
// width counts.
int TSLWaterfallAxis::LabelExtent() {
  return IsVertical() ? waterfall_.TextHeight(FFont) : LabelWidth();
}

// The formatting gets the shown range's ends along with FPrecision, so labels follow the current
// zoom.
std::string TSLWaterfallAxis::GetTickText(double value) {
  const TSLValueRange shown = model_.ScaleZoomed();
  return FormatRangedValue(false, FPrecision, false, value, shown.Min, shown.Max);
}

// The model adjusts the framework's step before DrawTicks uses it.
double TSLWaterfallAxis::Step() { return model_.AdjustStep(TSLTrackingOptionalAxis::Step()); }

void TSLWaterfallAxis::Draw(chart::TSLDrawPart, chart::TLPCanvas& canvas, bool, bool) {
  FillBackground(canvas);
  DrawAxis(canvas, true);
  if (FAxisLabelVisible) DrawCaption(canvas);
}

// The second pass draws ticks without the axis line, background or caption.
void TSLWaterfallAxis::DrawEx(chart::TSLDrawPart, chart::TLPCanvas& canvas, bool) {
  DrawAxis(canvas, false);
}

void TSLWaterfallAxis::DrawAxis(chart::TLPCanvas& canvas, bool line) {
  const chart::TRect data = waterfall_.DataRect();
  const chart::TRect& own = DrawRect();
  const TSLValueRange shown = model_.ScaleZoomed();
  const bool vertical = IsVertical();
  const int start = vertical ? data.Top : data.Left;
  const int length = vertical ? data.Height() : data.Width();
  if (length <= 0) return;
  // Time grows to the right and downwards (reversed: towards the oldest end);
  // frequency grows upwards in horizontal layout and to the right in vertical.
  const bool ascending =
      time_axis_ ? !waterfall_.XAxis().Reversed() : waterfall_.GetIsVertical();
  // A zero span would divide by zero, so it counts as one unit.
  const double span = shown.Span() == 0 ? 1 : shown.Span();
  const double perUnit = length / span;
  chart::TSLTickDrawing ticks;
  ticks.Min = shown.Min;
  ticks.Max = shown.Max;
  // The signs fit pixel = Offset − value × PixelsPerUnit. For example, with start 10, length 200
  // and range 0..100 (2 px per unit), ascending gives Offset 10 and PixelsPerUnit −2, so 50 lands
  // at 110; otherwise Offset is 210 and PixelsPerUnit 2, so 0 lands at 210 and 100 at 10.
  ticks.PixelsPerUnit = ascending ? -perUnit : perUnit;
  // The shown range's low end lies at the start (ascending) or at the end.
  ticks.Offset = ascending ? start - shown.Min * perUnit : start + length + shown.Min * perUnit;
  ticks.LabelExtent = LabelExtent();
  ticks.Line = line;
  const chart::TSLViewAlign side = *LayoutAlign();
  // Ticks on bottom and right axes point towards growing coordinates, those on top and left axes
  // the other way.
  const bool outwardsPositive =
      side == chart::TSLViewAlign::vaBottom || side == chart::TSLViewAlign::vaRight;
  ticks.Direction = outwardsPositive ? 1 : -1;
  // Base is the edge facing the data view, where the line and ticks start.
  ticks.Base = vertical ? (outwardsPositive ? own.Left : own.Right - 1)
                        : (outwardsPositive ? own.Top : own.Bottom - 1);
  canvas.SetPenColor(FFont.Color());
  canvas.SetPenWidth(1);
  // The line spans the data rectangle's length, not the axis's own.
  if (line) {
    if (vertical) {
      canvas.MoveTo(ticks.Base, data.Top);
      canvas.LineTo(ticks.Base, data.Bottom);
    } else {
      canvas.MoveTo(data.Left, ticks.Base);
      canvas.LineTo(data.Right, ticks.Base);
    }
  }
  DrawTicks(canvas, ticks);
}

void TSLWaterfallAxis::DrawCaption(chart::TLPCanvas& canvas) {
  const QString text = QString::fromStdString(GetAxisLabelText());
  const chart::TRect data = waterfall_.DataRect();
  const chart::TRect& own = DrawRect();
  canvas.SetFont(FFont);
  canvas.SetBrushStyle(chart::TBrushStyle::bsClear);
  const int width = canvas.TextWidth(text);
  const int height = canvas.TextHeight(text);
  const chart::TSLViewAlign side = *LayoutAlign();
  if (IsVertical()) {
    // The angle is in tenths of a degree. Rotated text runs upwards from its anchor, so the anchor
    // sits half the text width below the centre: with top 0, height 200 and width 60 it is 130,
    // and the text spans 130 to 70.
    canvas.SetFontAngle(900);  // upwards, along the axis
    const int x = side == chart::TSLViewAlign::vaLeft ? own.Left + kCaptionGap
                                                      : own.Right - kCaptionGap - height;
    canvas.TextOut(x, data.Top + (data.Height() + width) / 2, text);
    // The angle is reset so later text on the canvas is drawn level.
    canvas.SetFontAngle(0);
  } else {
    // The caption takes the outer edge: the bottom edge for a bottom axis, otherwise the top.
    const int y = side == chart::TSLViewAlign::vaBottom ? own.Bottom - kCaptionGap - height
                                                        : own.Top + kCaptionGap;
    canvas.TextOut(data.Left + (data.Width() - width) / 2, y, text);
  }
}

// The base properties come first, then the font and the axis's own settings.
void TSLWaterfallAxis::Publish(runtime::PropertyTable& table) {
  TSLTrackingOptionalAxis::Publish(table);
  table.AddObject("Font", FFont);
  table.Add("Precision", this, &TSLWaterfallAxis::Precision, &TSLWaterfallAxis::SetPrecision);
  table.Add("AxisLabel.Text", this, &TSLWaterfallAxis::AxisLabelText,
            &TSLWaterfallAxis::SetAxisLabelText);
  table.Add("AxisLabel.Visible", this, &TSLWaterfallAxis::AxisLabelVisible,
            &TSLWaterfallAxis::SetAxisLabelVisible);
}

// ---- the time axis ----

TSLWaterfallXAxis::TSLWaterfallXAxis(TSLBasicWaterfall& waterfall)
    : TSLWaterfallAxis(waterfall, FModel, true) {}

// The lock is taken here because the model may store something other than the value given (0
// becomes 1024). A change is raised only when the stored count differs, so setting 0 while at 1024
// raises nothing.
void TSLWaterfallXAxis::SetSamples(std::int32_t value) {
  const runtime::LockSection section = Lock().WriteLock();
  if (!section) return;
  const std::int32_t before = FModel.Samples();
  FModel.SetSamples(value);
  if (FModel.Samples() != before) RaiseChange();
}

void TSLWaterfallXAxis::SetReversed(bool value) {
  // Reversing flips the line order of the picture already drawn, so the screen buffer is reset.
  if (runtime::Setter(Lock(), FReversed, value)) waterfall_.ResetScreenBuffer();
}

std::string TSLWaterfallXAxis::GetAxisLabelText() {
  // An empty own text falls back to "Time".
  return AxisLabelText().empty() ? "Time" : AxisLabelText();
}

void TSLWaterfallXAxis::Publish(runtime::PropertyTable& table) {
  TSLWaterfallAxis::Publish(table);
  table.Add("Samples", this, &TSLWaterfallXAxis::Samples, &TSLWaterfallXAxis::SetSamples);
  table.Add("Reversed", this, &TSLWaterfallXAxis::Reversed, &TSLWaterfallXAxis::SetReversed);
}

// ---- the frequency axis ----

TSLWaterfallYAxis::TSLWaterfallYAxis(TSLBasicWaterfall& waterfall)
    : TSLWaterfallAxis(waterfall, FModel, false), FModel(waterfall) {}

void TSLWaterfallYAxis::SetSamples(std::int32_t value) {
  const runtime::LockSection section = Lock().WriteLock();
  // The model is touched only with the lock held; its result decides whether to redraw.
  if (section && FModel.SetSamples(value)) waterfall_.Invalidate();
}

void TSLWaterfallYAxis::SetTicksMode(TSLDisplayAxisTicksMode value) {
  runtime::Setter(Lock(), FModel.TicksMode, value);
}

std::string TSLWaterfallYAxis::GetAxisLabelText() {
  // The model builds the caption, so it first gets the current own text.
  FModel.AxisLabelText = AxisLabelText();
  return FModel.GetAxisLabelText();
}

void TSLWaterfallYAxis::Publish(runtime::PropertyTable& table) {
  TSLWaterfallAxis::Publish(table);
  table.Add("TicksMode", this, &TSLWaterfallYAxis::TicksMode, &TSLWaterfallYAxis::SetTicksMode);
}

}  // namespace vx
