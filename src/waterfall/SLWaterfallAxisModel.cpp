/*
 * Computes the ranges, index conversions and zoom checks of the waterfall's time and frequency
 * axes. The base class keeps the zoom window in shown units. It converts spans between index units
 * and shown units by the ratio of the full data span to the full scale span, and leaves a value
 * unchanged when the divisor span is zero. Subclasses supply the data maximum and the tick ends.
 * The time axis maps shown values onto history line positions, while the frequency axis measures
 * spans in rounded bins and asks its frequency source for the frequency range, the domain and the
 * sample rate used in the caption.
 */
#include "waterfall/SLWaterfallAxisModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/rtl/Conversions.h"
#include "waterfall/SLWaterfallFrequency.h"

namespace vx {

// ---- both axes ----

void TSLWaterfallAxisModel::ZoomTo(double min, double max) {
  // The ends are stored as given, neither ordered nor clamped; GetViewMin/GetViewMax and
  // GetZoomedDataMin/GetZoomedDataMax clamp them when read.
  FZoomed = true;
  FZoomMin = min;
  FZoomMax = max;
}

TSLValueRange TSLWaterfallAxisModel::ScaleZoomed() const {
  return FZoomed ? TSLValueRange{FZoomMin, FZoomMax} : ScaleFull();
}

// Converts a span, not a position: with scale 0..500 and data 0..511, a span of 100 gives 100 ×
// 511 / 500 = 102.2 indices.
double TSLWaterfallAxisModel::ScaleToData(double x) const {
  const double scale = ScaleFull().Span();
  return scale == 0 ? x : x * DataFull().Span() / scale;
}

double TSLWaterfallAxisModel::DataToScale(double x) const {
  const double data = DataFull().Span();
  return data == 0 ? x : x * ScaleFull().Span() / data;
}

// Moves the position to the data origin, converts that span and adds the scale minimum: data
// 0..1023, scale 0..10 and position 511.5 give 511.5 × 10 / 1023 = 5.
double TSLWaterfallAxisModel::DataToScaleTick(double x) const {
  return DataToScale(x - DataFull().Min) + ScaleFull().Min;
}

double TSLWaterfallAxisModel::AdjustStep(double step) const {
  // A step covering less than one index is replaced by the shown span of one index: with scale
  // 0..1 over data 0..1023, a step of 0.0005 is 0.51 indices, so it becomes 1/1023.
  return ScaleToData(step) < 1 ? DataToScale(1) : step;
}

double TSLWaterfallAxisModel::AdjustZoomStep(double factor, double step) const {
  // The product is pushed out to at least 2 indices in its own direction, then divided back so
  // that the caller's factor × step moves that far; a step of exactly 0 indices stays 0.
  double s = factor * step;
  const double m = ScaleToData(s);
  if (m > 0 && m < 2) s = DataToScale(2);
  if (m < 0 && m > -2) s = DataToScale(-2);
  return s / factor;
}

bool TSLWaterfallAxisModel::CanZoomIn() const {
  // A zoomed span equal to the Low limit already blocks zooming in.
  return !(ZoomLimits.Low.Enabled && ScaleZoomed().Span() <= ZoomLimits.Low.Value);
}

bool TSLWaterfallAxisModel::CanZoomOut() const {
  return !(ZoomLimits.High.Enabled && ScaleZoomed().Span() >= ZoomLimits.High.Value);
}

// ---- the time axis ----

double TSLWaterfallTimeAxisModel::GetDataMax() const {
  // Automatic: the last line index, so 1024 lines give 1023; in offset mode Value counts from the
  // lower data end.
  if (Max.AutoScale) return FSamples - 1;
  return Max.Mode == TSLMaxAxisMode::mamValue ? Max.Value : DataFullMin() + Max.Value;
}

double TSLWaterfallTimeAxisModel::TickMin() const {
  return Min.Tick.AutoScale ? DataFullMin() : Min.Tick.Value;
}

double TSLWaterfallTimeAxisModel::TickMax() const {
  return Max.Tick.AutoScale ? GetDataMax() : Max.Tick.Value;
}

double TSLWaterfallTimeAxisModel::ScaleToLine(double x) const {
  const TSLValueRange scale = ScaleFull();
  if (scale.Span() == 0) return 0;
  // Linear map onto 0..FSamples − 1 shifted by the data minimum: scale 0..10, 1024 lines and x = 5
  // give 0.5 × 1023 = 511.5.
  return (x - scale.Min) / scale.Span() * (FSamples - 1) + DataFullMin();
}

double TSLWaterfallTimeAxisModel::GetViewMin() const {
  // The first visible line is never below 0, and the last never beyond the last line.
  return FZoomed ? std::max(ScaleToLine(FZoomMin), 0.0) : 0;
}

double TSLWaterfallTimeAxisModel::GetViewMax() const {
  const double last = FSamples > 0 ? FSamples - 1 : GetDataMax();
  return FZoomed ? std::min(ScaleToLine(FZoomMax), last) : last;
}

bool TSLWaterfallTimeAxisModel::CanZoomIn() const {
  if (!TSLWaterfallAxisModel::CanZoomIn()) return false;
  // Zooming in stops once the zoom window covers 2 lines or fewer.
  return !(FZoomed && ScaleToLine(FZoomMax) - ScaleToLine(FZoomMin) <= 2);
}

bool TSLWaterfallTimeAxisModel::CanZoomOut() const {
  if (!TSLWaterfallAxisModel::CanZoomOut()) return false;
  // The zoom ends are compared directly with 0 and FSamples − 1.
  return !(0 >= FZoomMin && FSamples - 1 <= FZoomMax);
}

// ---- the frequency axis ----

std::span<const std::string_view> EnumNames(TSLDisplayAxisTicksMode) {
  // Entries follow the enum's declaration order, so the enum value indexes its name.
  static constexpr std::array<std::string_view, 7> kNames = {
      "atmAuto", "atmAxis", "atmBufferSamples", "atmFrequency", "atmIntensity", "atmTime",
      "atmManual"};
  return kNames;
}

bool TSLWaterfallFrequencyAxisModel::SetSamples(std::int32_t value) {
  // 0 is stored as 512; the answer lets the caller react only to a real change.
  const std::int32_t stored = value == 0 ? 512 : value;
  if (stored == FSamples) return false;
  FSamples = stored;
  return true;
}

bool TSLWaterfallFrequencyAxisModel::FrequencyMode() const {
  // Frequency mode is the explicit atmFrequency, or atmAuto while the source reports the frequency
  // domain; IntensityMode follows the same rule for intensity.
  return TicksMode == TSLDisplayAxisTicksMode::atmFrequency ||
         (TicksMode == TSLDisplayAxisTicksMode::atmAuto && source_.GetFrequencyDomain());
}

bool TSLWaterfallFrequencyAxisModel::IntensityMode() const {
  return TicksMode == TSLDisplayAxisTicksMode::atmIntensity ||
         (TicksMode == TSLDisplayAxisTicksMode::atmAuto && source_.GetIntensityDomain());
}

double TSLWaterfallFrequencyAxisModel::GetDataMax() const {
  return Max.AutoScale ? FSamples - 1 : Max.Value;
}

double TSLWaterfallFrequencyAxisModel::BinSpan() const {
  const double low = Min.AutoScale ? 0 : Round(Min.Value);
  // Bins between the rounded ends: automatic ends with 512 values give 511, and a manual Min of 10
  // gives 501.
  return Max.AutoScale ? FSamples - low - 1 : Round(Max.Value) - low;
}

double TSLWaterfallFrequencyAxisModel::DataToScale(double x) const {
  const double bins = BinSpan();
  // Uses the rounded BinSpan in place of the base class's data span.
  return bins == 0 ? x : x / bins * ScaleFull().Span();
}

double TSLWaterfallFrequencyAxisModel::ScaleToBin(double x) const {
  const TSLValueRange scale = ScaleFull();
  if (scale.Span() == 0) return 0;
  // With scale 0..500 and 511 bins, x = 250 gives 255.5 plus the data minimum.
  return BinSpan() * (x - scale.Min) / scale.Span() + DataFullMin();
}

double TSLWaterfallFrequencyAxisModel::GetZoomedDataMin() const {
  return FZoomed ? std::max(ScaleToBin(FZoomMin), DataFullMin()) : DataFullMin();
}

double TSLWaterfallFrequencyAxisModel::GetZoomedDataMax() const {
  if (!FZoomed) return GetDataMax();
  return std::min(ScaleToBin(FZoomMax), GetDataMax());
}

double TSLWaterfallFrequencyAxisModel::TickMin() const {
  // Manual mode or a manual tick end takes the tick value; otherwise frequency mode takes the
  // source's frequency end, and any other mode takes the index end.
  if (TicksMode == TSLDisplayAxisTicksMode::atmManual || !Min.Tick.AutoScale) {
    return Min.Tick.Value;
  }
  return FrequencyMode() ? source_.GetMinFrequency() : DataFullMin();
}

double TSLWaterfallFrequencyAxisModel::TickMax() const {
  if (TicksMode == TSLDisplayAxisTicksMode::atmManual || !Max.Tick.AutoScale) {
    return Max.Tick.Value;
  }
  // A fixed data maximum becomes the tick maximum itself.
  if (!Max.AutoScale) return Max.Value;
  return FrequencyMode() ? source_.GetMaxFrequency() : GetDataMax();
}

bool TSLWaterfallFrequencyAxisModel::CanZoomOut() const {
  if (!TSLWaterfallAxisModel::CanZoomOut()) return false;
  const TSLValueRange scale = ScaleFull();
  // Both zoom ends are compared with the full scale in shown units.
  return !(scale.Min >= FZoomMin && scale.Max <= FZoomMax);
}

std::string TSLWaterfallFrequencyAxisModel::GetAxisLabelText() const {
  // Precedence: own text, then the design-time placeholder in automatic mode, then frequency units
  // from the sample rate, then Intensity, then Samples.
  if (!AxisLabelText.empty()) return AxisLabelText;
  if (TicksMode == TSLDisplayAxisTicksMode::atmAuto && source_.IsDesigning()) return "Y Axis";
  if (FrequencyMode()) return FrequencyUnitText(source_.GetSampleRate());
  if (IntensityMode()) return "Intensity";
  return "Samples";
}

}  // namespace vx
