// Zoom, pan, the pointer and the tracking mark of the waterfall's axes.

#include <algorithm>
#include <cstdlib>

#include "platform/chart/LPCanvas.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallAxes.h"

namespace vx {

namespace {

constexpr int kClickDistance = 5;  // pixels a press may move and still be a click
constexpr int kTrackSize = 6;      // length of the tracking mark across the axis

}  // namespace

bool TSLWaterfallAxis::IsZoomed() const {
  return model_.Zoomed();
}
double TSLWaterfallAxis::ZoomedMin() const {
  return model_.ZoomMin();
}
double TSLWaterfallAxis::ZoomedMax() const {
  return model_.ZoomMax();
}

// Zooms from the history are applied like any other zoom.
void TSLWaterfallAxis::ApplyZoom(double min, double max, bool) {
  ZoomTo(min, max);
}

void TSLWaterfallAxis::LeaveZoom() {
  model_.ResetZoom();
  // Zoom changes alter the shown range, so the waterfall recalculates before redrawing.
  waterfall_.InvalidateRecalc();
}

void TSLWaterfallAxis::ZoomTo(double min, double max) {
  // Ends may come in either order: ZoomTo(80, 20) shows 20..80.
  model_.ZoomTo(std::min(min, max), std::max(min, max));
  waterfall_.InvalidateRecalc();
}

void TSLWaterfallAxis::ZoomToData(double min, double max) {
  // Index units are turned into shown units first.
  ZoomTo(model_.DataToScaleTick(min), model_.DataToScaleTick(max));
}

void TSLWaterfallAxis::ZoomBy(double value) {
  if (value == 0) return;
  const TSLValueRange shown = model_.ScaleZoomed();
  // With 0..100 shown and value 1, a step of 10 from the model gives 10..90. Value −1 gives
  // −10..110, which covers the full range and leaves the zoom.
  const double step = model_.AdjustZoomStep(value, shown.Span() / 10);
  const double min = shown.Min + value * step;
  const double max = shown.Max - value * step;
  // A narrowing that would make the ends meet or cross does nothing.
  if (!(min < max)) return;
  const TSLValueRange full = model_.ScaleFull();
  if (min <= full.Min && max >= full.Max) {
    LeaveZoom();
  } else {
    // The ends of the full range are ordered before clamping, so the zoom stays inside it either
    // way round.
    ZoomTo(std::max(min, std::min(full.Min, full.Max)),
           std::min(max, std::max(full.Min, full.Max)));
  }
}

bool TSLWaterfallAxis::Ascending() const {
  return time_axis_ ? !waterfall_.XAxis().Reversed() : waterfall_.GetIsVertical();
}

void TSLWaterfallAxis::Pan(const TSLValueRange& from, chart::TPoint press, chart::TPoint current) {
  if (!model_.Zoomed()) return;
  const chart::TRect data = waterfall_.DataRect();
  const bool vertical = IsVertical();
  const int length = vertical ? data.Height() : data.Width();
  if (length <= 0) return;
  const int moved = vertical ? current.Y - press.Y : current.X - press.X;
  // The value under the pointer stays: the range moves against the pointer's move.
  const double perPixel = from.Span() / length * (Ascending() ? 1 : -1);
  const double delta = -moved * perPixel;
  model_.ZoomTo(from.Min + delta, from.Max + delta);
  waterfall_.InvalidateRecalc();
}

chart::TRect TSLWaterfallAxis::CaptionRect() const {
  const chart::TRect& own = DrawRect();
  // A hidden caption gives an empty strip.
  if (!FAxisLabelVisible) return {};
  // The strip is one text line plus 2 px at the axis's outer edge.
  const int height = waterfall_.TextHeight(FFont) + 2;
  switch (*LayoutAlign()) {
    case chart::TSLViewAlign::vaLeft:
      return {own.Left, own.Top, own.Left + height, own.Bottom};
    case chart::TSLViewAlign::vaRight:
      return {own.Right - height, own.Top, own.Right, own.Bottom};
    case chart::TSLViewAlign::vaTop:
      return {own.Left, own.Top, own.Right, own.Top + height};
    case chart::TSLViewAlign::vaBottom:
      return {own.Left, own.Bottom - height, own.Right, own.Bottom};
  }
  return {};
}

void TSLWaterfallAxis::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool& handled,
                                 int x, int y) {
  chart::TSLTrackingOptionalAxis::MouseDown(button, shift, handled, x, y);
  // Presses the base class handled, other buttons and presses outside the axis are left alone.
  if (handled || button != Qt::LeftButton || !DrawRect().Contains(x, y)) return;
  handled = true;
  FLeftMouseDown = true;
  FPanned = false;
  FMouseDownPoint = {x, y};
  // Where the zoom stood, for a pan along the axis.
  if (time_axis_) {
    const TSLWaterfallTimeAxisModel& time = waterfall_.XAxis().Model();
    FMouseZoomMin = time.DataToScaleTick(time.GetViewMin());
    FMouseZoomMax = time.DataToScaleTick(time.GetViewMax());
  } else {
    const TSLValueRange shown = model_.ScaleZoomed();
    FMouseZoomMin = shown.Min;
    FMouseZoomMax = shown.Max;
  }
}

void TSLWaterfallAxis::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  chart::TSLTrackingOptionalAxis::MouseMove(shift, x, y);
  // Moves pan only while the left button is down on the axis and it is zoomed.
  if (!FLeftMouseDown || !model_.Zoomed()) return;
  if (!FPanned) {
    // The zoom before the pan is pushed once per press, making the drag undoable.
    waterfall_.PushZoom();
    FPanned = true;
  }
  Pan(MouseZoomStart(), FMouseDownPoint, {x, y});
}

void TSLWaterfallAxis::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  chart::TSLTrackingOptionalAxis::MouseUp(button, shift, x, y);
  if (button != Qt::LeftButton || !FLeftMouseDown) return;
  FLeftMouseDown = false;
  ReportPan();
  // A press that moved less than 5 px in both directions counts as a click, and a click on the
  // caption opens the axis editor.
  const bool click = std::abs(x - FMouseDownPoint.X) < kClickDistance &&
                     std::abs(y - FMouseDownPoint.Y) < kClickDistance;
  if (click && CaptionRect().Contains(x, y)) waterfall_.EditAxis(waterfall_.GetAxisIndex(*this));
}

void TSLWaterfallAxis::MouseDragAbandoned() {
  if (!FLeftMouseDown) return;
  FLeftMouseDown = false;
  ReportPan();
}

void TSLWaterfallAxis::ReportPan() {
  if (!FPanned) return;
  // The current ranges with this axis's pair swapped for the values at the press are reported as
  // the ranges before the pan.
  chart::TSLZoomRanges previous = waterfall_.ZoomRanges();
  (time_axis_ ? previous.XMin : previous.YMin) = FMouseZoomMin;
  (time_axis_ ? previous.XMax : previous.YMax) = FMouseZoomMax;
  waterfall_.ReportZoom(chart::TSLZoomOperation::zoZoom, previous);
}

void TSLWaterfallAxis::DrawOverlay(chart::TLPCanvas& canvas) {
  const chart::TPoint mouse = waterfall_.MousePos();
  const chart::TRect data = waterfall_.DataRect();
  // The mark shows only when tracking is on and the pointer is inside the data view.
  if (!TrackCursor() || !waterfall_.MouseInDisplay() || !data.Contains(mouse)) return;
  const chart::TRect& own = DrawRect();
  const chart::TSLViewAlign side = *LayoutAlign();
  const bool vertical = IsVertical();
  const int position = vertical ? mouse.Y : mouse.X;
  // From the edge that faces the data view outwards.
  switch (side) {
    case chart::TSLViewAlign::vaLeft:
      DrawTrackLine(canvas, position, own.Right - kTrackSize, own.Right);
      break;
    case chart::TSLViewAlign::vaRight:
      DrawTrackLine(canvas, position, own.Left, own.Left + kTrackSize);
      break;
    case chart::TSLViewAlign::vaTop:
      DrawTrackLine(canvas, position, own.Bottom - kTrackSize, own.Bottom);
      break;
    case chart::TSLViewAlign::vaBottom:
      DrawTrackLine(canvas, position, own.Top, own.Top + kTrackSize);
      break;
  }
}

}  // namespace vx
