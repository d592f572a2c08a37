#pragma once
// The value model of the waterfall's two axes. Each axis has a data range in
// index units (history lines, or values of a line) and a tick scale in the
// units it shows; positions map linearly between the two. While zoomed, the
// zoom [ZoomMin, ZoomMax] is in shown units.
//
// The time axis counts history lines (0 … Samples − 1, labelled in line
// indices by default); the frequency axis counts the values of a line and, in
// frequency mode, labels them 0 … half the sample rate in units of 10^(3k) Hz.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vx {

// One end of an axis: the data end in index units (automatic or Value) and the
// tick end in shown units (automatic or Tick.Value).
struct TSLAxisTick {
  bool AutoScale = true;
  double Value = 0;
};
struct TSLAxisValue {
  bool AutoScale = true;
  double Value = 0;
  TSLAxisTick Tick;
};
// The upper end's Value is the end itself, or its distance from the lower end.
enum class TSLMaxAxisMode { mamValue, mamOffset };
struct TSLMaxAxisValue : TSLAxisValue {
  TSLMaxAxisMode Mode = TSLMaxAxisMode::mamValue;
};

// Limits of the zoomed span in shown units: no zoom in below Low, no zoom out
// beyond High, each when enabled.
struct TSLZoomLimit {
  bool Enabled = false;
  double Value = 0;
};
struct TSLZoomRange {
  TSLZoomLimit Low;
  TSLZoomLimit High;
};

struct TSLValueRange {
  double Min = 0;
  double Max = 0;
  double Span() const { return Max - Min; }
};

class TSLWaterfallAxisModel {
 public:
  virtual ~TSLWaterfallAxisModel() = default;

  TSLAxisValue Min;
  TSLMaxAxisValue Max;
  TSLZoomRange ZoomLimits;

  bool Zoomed() const { return FZoomed; }
  double ZoomMin() const { return FZoomMin; }
  double ZoomMax() const { return FZoomMax; }
  void ZoomTo(double min, double max);
  void ResetZoom() { FZoomed = false; }

  // The full data range (index units) and tick scale (shown units).
  TSLValueRange DataFull() const { return {DataFullMin(), GetDataMax()}; }
  TSLValueRange ScaleFull() const { return {TickMin(), TickMax()}; }
  // The shown range: the zoom while zoomed, else the full scale.
  TSLValueRange ScaleZoomed() const;
  virtual double GetDataMax() const = 0;

  // Spans between the two units: x unchanged when the divisor's range is empty.
  double ScaleToData(double x) const;
  virtual double DataToScale(double x) const;
  // A data position as a shown value.
  double DataToScaleTick(double x) const;

  // The tick step `step` (shown units), widened to at least one index apart.
  double AdjustStep(double step) const;
  // A zoom or pan step: Factor × Step moves at least 2 indices; answers the new Step.
  double AdjustZoomStep(double factor, double step) const;
  // No zoom in below the Low limit, no zoom out beyond the High limit.
  virtual bool CanZoomIn() const;
  virtual bool CanZoomOut() const;

 protected:
  // 0 with Min.AutoScale, else Min.Value.
  double DataFullMin() const { return Min.AutoScale ? 0 : Min.Value; }
  virtual double TickMin() const = 0;
  virtual double TickMax() const = 0;

  bool FZoomed = false;
  double FZoomMin = -1;
  double FZoomMax = 1;
};

// The time axis: history lines, oldest at index 0.
class TSLWaterfallTimeAxisModel : public TSLWaterfallAxisModel {
 public:
  TSLWaterfallTimeAxisModel() { Max.Value = 1024; }

  // The history depth; 0 is stored as 1024, a negative depth as 1 (the line
  // store keeps at least one line). Read on any thread (the input queue's cap).
  std::int32_t Samples() const { return FSamples; }
  void SetSamples(std::int32_t value) { FSamples = value == 0 ? 1024 : std::max(value, 1); }

  double GetDataMax() const override;
  // The visible lines.
  double GetViewMin() const;
  double GetViewMax() const;
  // A shown value as a line position.
  double ScaleToLine(double x) const;
  // Not to 2 lines or fewer; not out once every line is visible.
  bool CanZoomIn() const override;
  bool CanZoomOut() const override;

 protected:
  double TickMin() const override;
  double TickMax() const override;

 private:
  std::atomic<std::int32_t> FSamples{512};
};

enum class TSLDisplayAxisTicksMode {
  atmAuto,
  atmAxis,
  atmBufferSamples,
  atmFrequency,
  atmIntensity,
  atmTime,
  atmManual
};
std::span<const std::string_view> EnumNames(TSLDisplayAxisTicksMode);

// What the frequency axis asks of its display.
class ISLWaterfallFrequencySource {
 public:
  virtual double GetSampleRate() = 0;
  virtual double GetMinFrequency() = 0;
  virtual double GetMaxFrequency() = 0;
  virtual bool GetFrequencyDomain() = 0;
  virtual bool GetIntensityDomain() = 0;
  virtual bool IsDesigning() { return false; }

 protected:
  ~ISLWaterfallFrequencySource() = default;
};

// The frequency axis: the values of a line.
class TSLWaterfallFrequencyAxisModel : public TSLWaterfallAxisModel {
 public:
  explicit TSLWaterfallFrequencyAxisModel(ISLWaterfallFrequencySource& source) : source_(source) {
    Max.Tick.Value = 500;
  }

  // Values per line; 512 until the first line; 0 is stored as 512. Set by the
  // line store on the thread that moves lines, read while painting.
  std::int32_t Samples() const { return FSamples; }
  // True when the value changed.
  bool SetSamples(std::int32_t value);
  TSLDisplayAxisTicksMode TicksMode = TSLDisplayAxisTicksMode::atmAuto;
  // The caption's own text; empty for the automatic one.
  std::string AxisLabelText;

  bool FrequencyMode() const;
  bool IntensityMode() const;
  double GetDataMax() const override;
  double DataToScale(double x) const override;
  // The value indices covered.
  double BinSpan() const;
  // A shown value as a value index.
  double ScaleToBin(double x) const;
  // The visible value indices.
  double GetZoomedDataMin() const;
  double GetZoomedDataMax() const;
  // Not out once the full scale is visible.
  bool CanZoomOut() const override;
  std::string GetAxisLabelText() const;

 protected:
  double TickMin() const override;
  double TickMax() const override;

 private:
  ISLWaterfallFrequencySource& source_;
  std::atomic<std::int32_t> FSamples{512};
};

}  // namespace vx
