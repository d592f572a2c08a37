#pragma once
// The level scale: the strip beside the waterfall picture that maps values to
// colours and shows that mapping as a colour bar with a value axis, a line at
// the value under the pointer, and a caption that can act as a button.
//
//   TSLBasicLevelDisplayLevelView  colour mapping, stops, bar, tracking, button
//   TSLAxisDisplayLevelView        + the level axis (range, ticks, scale mode)
//   TSLDisplayLevelView            + the caption
//
// The view lives in a display and shares its lock: setters lock the display,
// and all drawing and pointer handling run on the user-interface thread while
// the display paints or handles its widget's events. The level range comes
// from the owner through two functions, the value under a point of the data
// view through a third.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/chart/SLTrackingOptionalAxis.h"
#include "platform/chart/SLViewButtonSettings.h"
#include "waterfall/SLLevelAxis.h"
#include "waterfall/SLLevelDisplayColors.h"
#include "waterfall/SLLevelDisplayLabel.h"
#include "waterfall/SLLevelPixelMap.h"

namespace vx {

using TSLLevelFunc = std::function<double()>;
using TSLGetValueAtFunc = std::function<double(int x, int y)>;

class TSLBasicLevelDisplayLevelView : public chart::TSLTrackingOptionalAxis {
 public:
  TSLBasicLevelDisplayLevelView(chart::TSLDataDisplay& display, TSLLevelFunc minFunc,
                                TSLLevelFunc maxFunc, TSLGetValueAtFunc getValueAtFunc);

  // Colour mapping of an offset `value` from the lower end of the level range,
  // within 0 … `maxValue` (the range's width, not 0): as $00BBGGRR, and as the
  // waterfall's pixel 00RRGGBB. Grey scale, the stops (two or more), or the
  // built-in palette; a single stop gives ValueToColor a shade of it but leaves
  // ValueToColorGBR on the palette. ValueToColorGBR reads the cache as it is.
  chart::TColor ValueToColor(double value, double maxValue);
  virtual chart::TColor ValueToColorGBR(double value, double maxValue);
  // The built-in palette; a `maxValue` of 0 gives the middle of it.
  virtual chart::TColor ValueToPaletteColor(double value, double maxValue);
  // ValueToColorGBR for whole lines: the colouring as it stands now.
  TSLLevelPixelMap PixelMap() const;

  bool GrayScale() const { return FGrayScale; }
  void SetGrayScale(bool value);
  int BarWidth() const { return FBarWidth; }
  void SetBarWidth(int value);
  TSLLevelDisplayColors& Colors() { return FColors; }
  void SetColors(const TSLLevelDisplayColors& value) { FColors.AssignColors(value); }

  // Rebuilds the cache of the stops resolved to RGB.
  void UpdateColorCache();
  static chart::TColor ResolveColorValue(chart::TColor value);
  // Redraws every line of the picture and the scale in the current colours.
  void ColorsChanged();

  // The value under the pointer (-10000000 until it first moved over the data view).
  double CurrentLevelValue() const { return FCurrentLevelValue; }
  // After the picture scrolled or lines changed: reads the value under the
  // last pointer position again; with `forceInvalidate` also repaints the
  // strip, when the level range differs from the one it was drawn with.
  void MainViewScrolled(bool forceInvalidate);
  // Tracks whether (x, y) is over the caption acting as a button.
  void ButtonHitTest(int x, int y, bool forceInvalidate);
  bool LabelButtonShown() const { return FLabelButtonShown; }
  bool LabelButtonDown() const { return FLabelButtonDown; }

  virtual chart::TSLViewButtonSettings& GetButtonSettings() = 0;
  virtual TSLBasicLevelAxis& GetLevelAxis() = 0;
  virtual std::string GetLevelLabelText() = 0;

  // The chart framework's view operations.
  chart::TSize DefaultRect() override;
  void Draw(chart::TSLDrawPart part, chart::TLPCanvas& canvas, bool vertical,
            bool printing) override;
  void DrawEx(chart::TSLDrawPart part, chart::TLPCanvas& canvas, bool vertical) override;
  double RangeWidth(bool logarithmic) override;
  const chart::TSLDisplayFont& AxisFont() override { return GetLevelAxis().Font(); }
  int LabelExtent() override;
  std::string GetTickText(double value) override;
  double Step() override;
  void MouseMove(Qt::KeyboardModifiers shift, int x, int y) override;
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool& handled, int x,
                 int y) override;
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
  void MouseLeave() override;

  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Set by the view that creates the caption; null while there is none.
  TSLBasicLevelDisplayLabel* FLevelLabel = nullptr;

 private:
  // A position `distance` pixels inside the edge that faces the data view,
  // counted towards the outer edge.
  int Inside(int distance) const;
  // +1 when the strip grows right or down from the data view, -1 otherwise.
  int Outward() const;
  bool LabelVisible() const { return FLevelLabel != nullptr && FLevelLabel->Visible(); }
  // The width of the wider tick text of the range's two ends.
  int WiderTickText();
  // The caption's rectangle as drawn: text width + 1 along it, "Xg" high across.
  chart::TRect LabelRect();
  // The level range through the range functions, in SignedLog units when asked.
  double RangeMin(bool logarithmic) const;
  double RangeMax(bool logarithmic) const;
  void DrawTracking(chart::TLPCanvas& canvas, bool printing, int length);
  void DrawBar(chart::TLPCanvas& canvas, int length);
  void DrawLevelAxis(chart::TLPCanvas& canvas, bool withLine);
  void DrawLabel(chart::TLPCanvas& canvas, bool printing);

  int FBarWidth = 14;
  bool FGrayScale = false;
  TSLLevelFunc FMinFunc;
  TSLLevelFunc FMaxFunc;
  TSLGetValueAtFunc FGetValueAtFunc;
  chart::TPoint FOldMousePos{-1, -1};
  double FCurrentLevelValue = -10000000.0;
  // The level range at the last drawing of the strip on screen; none before it.
  std::optional<std::pair<double, double>> FDrawnRange;
  int FTrackSize = 0;
  TSLLevelDisplayColors FColors;
  bool FLabelButtonShown = false;
  bool FLabelButtonDown = false;
  chart::TColor FMouseOverBorderColor = chart::clLime;
  chart::TColor FMouseOverButtonColor = chart::clGreen;
  chart::TColor FMouseDownBorderColor = chart::clYellow;
  chart::TColor FMouseDownButtonColor = chart::clOlive;
  std::vector<chart::TColor> FCachedColors;
  bool FColorCacheValid = false;
};

class TSLAxisDisplayLevelView : public TSLBasicLevelDisplayLevelView {
 public:
  TSLAxisDisplayLevelView(chart::TSLDataDisplay& display, TSLLevelFunc minFunc,
                          TSLLevelFunc maxFunc, TSLGetValueAtFunc getValueAtFunc);

  TSLLevelAxis& Axis() { return FAxis; }
  void SetAxis(TSLLevelAxis& value) { FAxis.Assign(value); }

  TSLBasicLevelAxis& GetLevelAxis() override { return FAxis; }
  chart::TSLScaleMode ScaleMode() const override { return FAxis.ScaleMode(); }
  void InvalidateStep() override;
  std::string GetTickText(double value) override;

  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLLevelAxis FAxis;
};

class TSLDisplayLevelView : public TSLAxisDisplayLevelView {
 public:
  TSLDisplayLevelView(chart::TSLDataDisplay& display, TSLLevelFunc minFunc, TSLLevelFunc maxFunc,
                      TSLGetValueAtFunc getValueAtFunc);

  TSLLevelDisplayLabel& LevelLabel() { return FLabel; }
  void SetLevelLabel(TSLLevelDisplayLabel& value) { FLabel.Assign(value); }

  std::string GetLevelLabelText() override { return FLabel.Text(); }

  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLLevelDisplayLabel FLabel;
};

}  // namespace vx
