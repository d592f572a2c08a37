#pragma once
// The base of axis views that follow the pointer: a strip beside the data view
// that shows a value range with ticks and tick labels and can mark the value
// under the pointer with a tracking line. A concrete axis supplies its range,
// font, label measures and tick texts; the base chooses the tick step, caches
// it, and draws the ticks of a vertical or a horizontal axis.

#include <limits>
#include <string>

#include "platform/chart/ChartScale.h"
#include "platform/chart/SLDisplayView.h"

namespace vx::chart {

class TSLDisplayFont;

// Where and how DrawTicks puts the ticks of one pass.
struct TSLTickDrawing {
  // The range shown, in axis units (SignedLog of the values in the logarithmic modes).
  double Min = 0;
  double Max = 0;
  // A value v lies at Offset − v × PixelsPerUnit along the axis (display pixels).
  double PixelsPerUnit = 1;
  double Offset = 0;
  // The size of one label along the axis; a label closer than that to the last
  // one drawn is left out.
  int LabelExtent = 0;
  // Tick marks as well as labels; without, the labels only.
  bool Line = true;
  // Across the axis: where the tick marks start, and the side the marks and
  // labels go to (+1 right or down, -1 left or up).
  int Base = 0;
  int Direction = 1;
  // Along the axis, labels are moved to lie wholly within LabelFrom …
  // LabelTo − 1 (display pixels), so that a label at an end is not cut off.
  int LabelFrom = std::numeric_limits<int>::min();
  int LabelTo = std::numeric_limits<int>::max();
};

class TSLTrackingOptionalAxis : public TSLDisplayView {
 public:
  TSLTrackingOptionalAxis(TSLDataDisplay& display, TSLViewAlign align);

  // A line marks the value under the pointer while it is over the data view.
  bool TrackCursor() const { return FTrackCursor; }
  void SetTrackCursor(bool value);
  TColor TrackColor() const { return FTrackColor; }
  void SetTrackColor(TColor value);

  // What the concrete axis answers.
  virtual TSLScaleMode ScaleMode() const { return TSLScaleMode::smLinear; }
  // True for an axis that runs up and down (a strip on the left or right).
  virtual bool IsVertical() const;
  // Pixels along the axis.
  virtual int AxisLength() const;
  // The width of the range shown, in SignedLog units when `logarithmic`.
  virtual double RangeWidth(bool logarithmic) = 0;
  virtual const TSLDisplayFont& AxisFont() = 0;
  // The size of a tick label along the axis, and the least distance of ticks.
  virtual int LabelExtent() = 0;
  virtual int LabelSpacing();
  virtual std::string GetTickText(double value) = 0;

  // The tick step, computed again only when the scale mode, the range width or
  // the axis length changed or the step was invalidated.
  virtual double Step();
  virtual void InvalidateStep() { step_valid_ = false; }

  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Computes and caches the step unless the cached one still holds; true when
  // it computed a new one.
  bool UpdateStep();
  // Draws the tick marks and labels from the first multiple of Step() at or
  // above ticks.Min up to ticks.Max, in the axis font with a transparent
  // background. Labels show the value, turned back from SignedLog in the
  // logarithmic modes.
  void DrawTicks(TLPCanvas& canvas, const TSLTickDrawing& ticks);
  // The tracking line at `position` along the axis, from `from` to `to` across
  // it (`to` left out), in TrackColor.
  void DrawTrackLine(TLPCanvas& canvas, int position, int from, int to);

  double FStep = 1;

 private:
  bool FTrackCursor = true;
  TColor FTrackColor = clRed;
  bool step_valid_ = false;
  TSLScaleMode step_mode_ = TSLScaleMode::smLinear;
  double step_range_ = 0;
  int step_length_ = 0;
};

}  // namespace vx::chart
