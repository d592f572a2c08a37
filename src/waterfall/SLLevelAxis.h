#pragma once
// The value axis of the level scale: its look (colour, font, visibility), the
// decimals of its tick labels, its scale mode, and (TSLLevelAxis) the level
// range the waterfall reads when it does not scale automatically. The axis
// shares the display's lock, so every change makes the display lay out again.

#include <functional>
#include <string>

#include "platform/chart/ChartScale.h"
#include "platform/chart/SLDisplayFont.h"
#include "platform/runtime/LockPersistent.h"

namespace vx {

namespace chart {
class TSLDisplayView;
}

class TSLBasicLevelAxis : public runtime::TLockPersistent {
 public:
  TSLBasicLevelAxis(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock);

  chart::TColor Color() const { return FColor; }
  void SetColor(chart::TColor value);
  chart::TSLDisplayFont& Font() { return FFont; }
  // Decimals of the tick labels, within 0 … 18 (see GetRangeDecimalDigits).
  int Precision() const { return FPrecision; }
  void SetPrecision(int value);
  bool FixedPrecision() const { return FFixedPrecision; }
  void SetFixedPrecision(bool value);
  // The axis line, ticks and tick labels.
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  chart::TSLScaleMode ScaleMode() const { return FScaleMode; }
  void SetScaleMode(chart::TSLScaleMode value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  chart::TColor FColor = chart::clWhite;
  chart::TSLDisplayFont FFont;
  int FPrecision = 3;
  bool FFixedPrecision = false;
  bool FVisible = true;
  chart::TSLScaleMode FScaleMode = chart::TSLScaleMode::smLinear;
};

// A tick label about to be shown: the handler may change `axisLabel`, or set
// the axis's TickText, which then wins.
using TSLCustomAxisLabelEvent =
    std::function<void(chart::TSLDisplayView& sender, double sampleValue, std::string& axisLabel)>;

class TSLLevelAxis : public TSLBasicLevelAxis {
 public:
  using TSLBasicLevelAxis::TSLBasicLevelAxis;

  // With Autoscale the waterfall spans its lines' running minimum and maximum
  // (once it holds a line); otherwise Min … Max.
  bool Autoscale() const { return FAutoscale; }
  void SetAutoscale(bool value);
  double Min() const { return FMin; }
  void SetMin(double value);
  double Max() const { return FMax; }
  void SetMax(double value);

  const TSLCustomAxisLabelEvent& OnCustomLabel() const { return FOnCustomLabel; }
  void SetOnCustomLabel(TSLCustomAxisLabelEvent value);
  // Replaces the text of the label being formatted (for OnCustomLabel handlers).
  void SetTickText(const std::string& value);

  // `text` as OnCustomLabel leaves it for `value` (unchanged without a handler).
  std::string CustomLabel(chart::TSLDisplayView& sender, double value, std::string text);

  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FAutoscale = true;
  double FMin = 0;
  double FMax = 1000;
  TSLCustomAxisLabelEvent FOnCustomLabel;
  bool FNewText = false;
  std::string FNewTickText;
};

}  // namespace vx
