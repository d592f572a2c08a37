#pragma once
// The waterfall's axis views: the time axis (XAxis) counts history lines, the
// frequency axis (YAxis) counts the values of a line and labels them in hertz
// (SLWaterfallAxisModel.h holds their arithmetic). In horizontal layout the
// time axis runs along the bottom and the frequency axis up the left side; in
// vertical layout the time axis runs down the left side and the frequency
// axis along the top. Both share the display's lock.

#include <optional>
#include <string>

#include "platform/chart/SLDisplayFont.h"
#include "platform/chart/SLDisplayZoom.h"
#include "platform/chart/SLTrackingOptionalAxis.h"
#include "waterfall/SLWaterfallAxisModel.h"

namespace vx {

class TSLBasicWaterfall;

// What both axes share: the look, the labels and the drawing of the ticks.
class TSLWaterfallAxis : public chart::TSLTrackingOptionalAxis, public chart::ISLZoomableAxis {
 public:
  TSLWaterfallAxis(TSLBasicWaterfall& waterfall, TSLWaterfallAxisModel& model, bool timeAxis);

  chart::TSLDisplayFont& Font() { return FFont; }
  // Decimals of the tick labels (chosen from the range width unless fixed).
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  // The caption's own text; empty for the automatic one.
  const std::string& AxisLabelText() const { return FAxisLabelText; }
  void SetAxisLabelText(std::string value);
  bool AxisLabelVisible() const { return FAxisLabelVisible; }
  void SetAxisLabelVisible(bool value);

  std::optional<chart::TSLViewAlign> LayoutAlign() const override;
  bool IsVertical() const override;
  chart::TSize DefaultRect() override;
  double RangeWidth(bool logarithmic) override;
  const chart::TSLDisplayFont& AxisFont() override { return FFont; }
  int LabelExtent() override;
  std::string GetTickText(double value) override;
  // The framework's step, widened to at least one index between ticks.
  double Step() override;
  void Draw(chart::TSLDrawPart part, chart::TLPCanvas& canvas, bool vertical,
            bool printing) override;
  void DrawEx(chart::TSLDrawPart part, chart::TLPCanvas& canvas, bool vertical) override;

  // The caption beside the axis.
  virtual std::string GetAxisLabelText() = 0;
  void Publish(runtime::PropertyTable& table) override;

  // ---- zoom, pan and the pointer (SLWaterfallAxesNavigation.cpp) ----
  // The zoom in shown units, for the zoom history.
  bool IsZoomed() const override;
  double ZoomedMin() const override;
  double ZoomedMax() const override;
  void ApplyZoom(double min, double max, bool fromHistory) override;
  void LeaveZoom() override;
  // Zooms to a range in shown units, or in index units (lines, values of a line).
  void ZoomTo(double min, double max);
  void ZoomToData(double min, double max);
  // Narrows (positive) or widens (negative) the shown range at each end by
  // `value` steps of a tenth of its span, each step at least 2 indices.
  void ZoomBy(double value);
  // While zoomed: the zoom `from` (shown at the press) moved so that the
  // data follow the pointer from `press` to `current`.
  void Pan(const TSLValueRange& from, chart::TPoint press, chart::TPoint current);
  // Whether values grow rightwards (or downwards) along the axis.
  bool Ascending() const;
  // A left press on the axis is the axis's: a drag pans it (an undoable zoom
  // change), a click on its caption edits it.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool& handled, int x,
                 int y) override;
  void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  // A pan along the axis stays where it went.
  void MouseDragAbandoned() override;
  // The tracking mark at the pointer while it is over the data view.
  void DrawOverlay(chart::TLPCanvas& canvas) override;
  // The shown range when the left button went down on the axis.
  TSLValueRange MouseZoomStart() const { return {FMouseZoomMin, FMouseZoomMax}; }

 protected:
  TSLBasicWaterfall& waterfall_;

 private:
  // The wider tick text of the shown range's two ends.
  int LabelWidth();
  // The ticks (and with `line` the axis line) of the shown range.
  void DrawAxis(chart::TLPCanvas& canvas, bool line);
  void DrawCaption(chart::TLPCanvas& canvas);
  // Reports a pan along the axis since the press.
  void ReportPan();

  TSLWaterfallAxisModel& model_;
  const bool time_axis_;
  chart::TSLDisplayFont FFont;
  int FPrecision;
  std::string FAxisLabelText;
  bool FAxisLabelVisible = true;
  bool FLeftMouseDown = false;
  bool FPanned = false;  // since the press
  chart::TPoint FMouseDownPoint;
  double FMouseZoomMin = 0;
  double FMouseZoomMax = 0;
  // The caption's strip at the outer edge of the axis.
  chart::TRect CaptionRect() const;
};

class TSLWaterfallXAxis : public TSLWaterfallAxis {
 public:
  explicit TSLWaterfallXAxis(TSLBasicWaterfall& waterfall);

  TSLWaterfallTimeAxisModel& Model() { return FModel; }
  const TSLWaterfallTimeAxisModel& Model() const { return FModel; }
  std::int32_t Samples() const { return FModel.Samples(); }
  // The history depth; 0 is stored as 1024.
  void SetSamples(std::int32_t value);
  // Newest line at the left (top) instead of the right (bottom); rebuilds the picture.
  bool Reversed() const { return FReversed; }
  void SetReversed(bool value);

  std::string GetAxisLabelText() override;
  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLWaterfallTimeAxisModel FModel;
  bool FReversed = false;
};

class TSLWaterfallYAxis : public TSLWaterfallAxis {
 public:
  explicit TSLWaterfallYAxis(TSLBasicWaterfall& waterfall);

  TSLWaterfallFrequencyAxisModel& Model() { return FModel; }
  const TSLWaterfallFrequencyAxisModel& Model() const { return FModel; }
  std::int32_t Samples() const { return FModel.Samples(); }
  // The values of a line, from the history's oldest line; 0 is stored as 512.
  void SetSamples(std::int32_t value);
  TSLDisplayAxisTicksMode TicksMode() const { return FModel.TicksMode; }
  void SetTicksMode(TSLDisplayAxisTicksMode value);

  std::string GetAxisLabelText() override;
  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLWaterfallFrequencyAxisModel FModel;
};

}  // namespace vx
