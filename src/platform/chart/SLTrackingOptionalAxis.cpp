/*
 * Implements the axis base: choosing the tick step with a cache keyed on scale mode, range width
 * and axis length, drawing ticks and labels, and drawing the tracking line. Step() refreshes the
 * cache through UpdateStep before each use, so DrawTicks works with a step that matches the
 * current range and length. The label spacing is not in the key, so a change in label size needs
 * InvalidateStep. Labels are thinned so that none lies closer than LabelExtent to the last one
 * drawn, and moved to stay inside the label limits.
 */
#include "platform/chart/SLTrackingOptionalAxis.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDisplayFont.h"
#include "platform/runtime/Setters.h"

namespace vx::chart {

namespace {

constexpr int kTickLength = 4;
constexpr int kLabelGap = 2;      // between a tick mark and its label
constexpr int kMaxTicks = 10000;  // a step far too small for the range draws no more

}  // namespace

TSLTrackingOptionalAxis::TSLTrackingOptionalAxis(TSLDataDisplay& display, TSLViewAlign align)
    : TSLDisplayView(display, align) {}

void TSLTrackingOptionalAxis::SetTrackCursor(bool value) {
  runtime::Setter(Lock(), FTrackCursor, value);
}

void TSLTrackingOptionalAxis::SetTrackColor(TColor value) {
  runtime::Setter(Lock(), FTrackColor, value);
}

bool TSLTrackingOptionalAxis::IsVertical() const {
  return Align() == TSLViewAlign::vaLeft || Align() == TSLViewAlign::vaRight;
}

int TSLTrackingOptionalAxis::AxisLength() const {
  return IsVertical() ? DrawRect().Height() : DrawRect().Width();
}

// Ticks stay at least the label extent plus 4 pixels apart, and never closer than 20: an extent of
// 30 gives 34, an extent of 10 gives 20.
int TSLTrackingOptionalAxis::LabelSpacing() { return std::max(LabelExtent() + 4, 20); }

bool TSLTrackingOptionalAxis::UpdateStep() {
  const TSLScaleMode mode = ScaleMode();
  const double range = RangeWidth(IsLogarithmic(mode));
  const int length = AxisLength();
  if (step_valid_ && mode == step_mode_ && range == step_range_ && length == step_length_) {
    return false;
  }
  FStep = TickStep(range, length, LabelSpacing(), mode);
  step_mode_ = mode;
  step_range_ = range;
  step_length_ = length;
  step_valid_ = true;
  return true;
}

double TSLTrackingOptionalAxis::Step() {
  UpdateStep();
  return FStep;
}

void TSLTrackingOptionalAxis::DrawTicks(TLPCanvas& canvas, const TSLTickDrawing& ticks) {
  const double step = Step();
  // A zero, negative or NaN step, or a reversed or NaN range, draws nothing; the negated tests
  // also fail for NaN.
  if (!(step > 0) || !(ticks.Max >= ticks.Min)) return;
  const bool vertical = IsVertical();
  const bool logarithmic = IsLogarithmic(ScaleMode());
  canvas.SetFont(AxisFont());
  canvas.SetFontAngle(0);
  canvas.SetBrushStyle(TBrushStyle::bsClear);
  const int textHeight = canvas.TextHeight("Xg");
  // Ticks a rounding error beyond either end still count as inside.
  const double slack = step * 1e-9;
  // Index of the first multiple of the step at or above Min: Min 0.25 with step 0.5 gives 1, the
  // tick at 0.5.
  const double first = std::ceil((ticks.Min - slack) / step);
  std::optional<int> lastLabel;
  // Each tick value comes from its index rather than from a running sum, so rounding errors do not
  // add up; kMaxTicks bounds the loop.
  for (int k = 0; k < kMaxTicks; ++k) {
    double v = (first + k) * step;
    if (v > ticks.Max + slack) break;
    // A value within rounding of zero is printed as 0 rather than as a tiny or negative number.
    if (std::abs(v) < slack) v = 0;  // no "-0"
    // Values grow against the pixel direction: Offset 200 and 2 pixels per unit put v = 10 at
    // pixel 180.
    const int pos = static_cast<int>(std::lround(ticks.Offset - v * ticks.PixelsPerUnit));
    const int end = ticks.Base + ticks.Direction * kTickLength;
    if (ticks.Line) {
      if (vertical) {
        canvas.MoveTo(ticks.Base, pos);
        canvas.LineTo(end, pos);
      } else {
        canvas.MoveTo(pos, ticks.Base);
        canvas.LineTo(pos, end);
      }
    }
    // The tick mark of a skipped label has already been drawn; the next label is compared with the
    // last label drawn, not with the last tick.
    if (lastLabel && std::abs(pos - *lastLabel) < ticks.LabelExtent) continue;
    lastLabel = pos;
    const QString text = QString::fromStdString(GetTickText(logarithmic ? SignedExp(v) : v));
    const int width = canvas.TextWidth(text);
    const int gap = ticks.Direction * (kTickLength + kLabelGap);
    // The label's start along the axis, moved inside the label limits.
    auto along = [&ticks](int start, int size) {
      // Clamps the start to LabelFrom … LabelTo − size, with LabelFrom winning when the label does
      // not fit: from 0, to 100, size 30 and start 90 give 70.
      return std::max(std::min(start, ticks.LabelTo - size), ticks.LabelFrom);
    };
    if (vertical) {
      // With Direction −1 the gap is negative and the label must end at it, so it is moved back by
      // its width.
      const int x = ticks.Direction > 0 ? ticks.Base + gap : ticks.Base + gap - width;
      canvas.TextOut(x, along(pos - textHeight / 2, textHeight), text);
    } else {
      const int y = ticks.Direction > 0 ? ticks.Base + gap : ticks.Base + gap - textHeight;
      canvas.TextOut(along(pos - width / 2, width), y, text);
    }
  }
}

void TSLTrackingOptionalAxis::DrawTrackLine(TLPCanvas& canvas, int position, int from, int to) {
  // The canvas keeps this pen colour and width after the call.
  canvas.SetPenColor(FTrackColor);
  canvas.SetPenWidth(1);
  if (IsVertical()) {
    canvas.MoveTo(from, position);
    canvas.LineTo(to, position);
  } else {
    canvas.MoveTo(position, from);
    canvas.LineTo(position, to);
  }
}

void TSLTrackingOptionalAxis::Publish(runtime::PropertyTable& table) {
  TSLDisplayView::Publish(table);
  table.Add("TrackCursor", this, &TSLTrackingOptionalAxis::TrackCursor,
            &TSLTrackingOptionalAxis::SetTrackCursor);
  table.Add("TrackColor", this, &TSLTrackingOptionalAxis::TrackColor,
            &TSLTrackingOptionalAxis::SetTrackColor);
}

}  // namespace vx::chart
