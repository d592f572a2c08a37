/*
 * Checks the waterfall's two axis models. The time axis counts history lines, and the frequency
 * axis maps bin indices to frequencies taken from a source. Both hold a zoom within their data,
 * and the time axis also raises steps so that they move whole lines. A fake source lets each test
 * change the sample rate, the kind of stream and design mode between calls, and the frequency
 * axis's answers follow those changes.
 */
#include "waterfall/SLWaterfallAxisModel.h"

#include <gtest/gtest.h>

#include "waterfall/SLWaterfallFrequency.h"

namespace vx {
namespace {

TEST(WaterfallTimeAxis, SamplesGiveTheDataRangeAndTheTicksInLineIndices) {
  TSLWaterfallTimeAxisModel axis;
  EXPECT_EQ(axis.Samples(), 512);
  axis.SetSamples(0);
  EXPECT_EQ(axis.Samples(), 1024);
  // A negative depth keeps one line, as the line store does: a picture and ticks.
  axis.SetSamples(-5);
  EXPECT_EQ(axis.Samples(), 1);
  EXPECT_EQ(axis.GetViewMax(), 0);
  EXPECT_EQ(axis.ScaleFull().Max, 0);
  axis.SetSamples(4096);
  EXPECT_EQ(axis.GetViewMin(), 0);
  EXPECT_EQ(axis.GetViewMax(), 4095);
  EXPECT_EQ(axis.ScaleFull().Min, 0);
  EXPECT_EQ(axis.ScaleFull().Max, 4095);
  EXPECT_EQ(axis.ScaleToLine(100), 100);

  // With both ends fixed, the offset mode adds Min.Value to the data end, so 1024 becomes 1034.
  axis.Max.AutoScale = false;  // the data end from Max
  axis.Min.AutoScale = false;
  axis.Min.Value = 10;
  EXPECT_EQ(axis.GetDataMax(), 1024);
  axis.Max.Mode = TSLMaxAxisMode::mamOffset;
  EXPECT_EQ(axis.GetDataMax(), 1034);
}

// ZoomTo holds both ends within the lines. Zooming in stops once the span is two lines or less, or
// below a set low limit. Zooming out stops when every line shows or a set high limit forbids it.
TEST(WaterfallTimeAxis, AZoomShowsItsLinesAndStopsZoomingInAtTwoLines) {
  TSLWaterfallTimeAxisModel axis;
  axis.SetSamples(4096);
  axis.ZoomTo(-50, 1000);
  EXPECT_EQ(axis.GetViewMin(), 0);  // held within the lines
  EXPECT_EQ(axis.GetViewMax(), 1000);
  EXPECT_TRUE(axis.CanZoomIn());
  EXPECT_TRUE(axis.CanZoomOut());
  axis.ZoomTo(4000, 5000);
  EXPECT_EQ(axis.GetViewMax(), 4095);
  axis.ZoomTo(0, 4095);
  EXPECT_FALSE(axis.CanZoomOut());  // every line is visible

  axis.ZoomTo(10, 11.5);  // 1.5 lines
  EXPECT_FALSE(axis.CanZoomIn());
  axis.ZoomTo(10, 12);  // exactly 2 lines: no further in
  EXPECT_FALSE(axis.CanZoomIn());
  axis.ZoomTo(10, 13);
  EXPECT_TRUE(axis.CanZoomIn());
  axis.ZoomLimits.Low = {true, 5};
  EXPECT_FALSE(axis.CanZoomIn());  // the span 3 is below the limit
  axis.ZoomLimits.High = {true, 2};
  EXPECT_FALSE(axis.CanZoomOut());
  axis.ResetZoom();
  EXPECT_EQ(axis.GetViewMin(), 0);
  EXPECT_EQ(axis.GetViewMax(), 4095);
}

// 101 samples give 100 line intervals shown as 0 to 10, so one line is 0.1. A smaller tick step is
// raised to 0.1, and a zoom step of ±0.05 also becomes ±0.1.
TEST(WaterfallTimeAxis, StepsMoveAtLeastOneLineBetweenTicksAndTwoLinesPerZoomStep) {
  TSLWaterfallTimeAxisModel axis;
  axis.SetSamples(101);
  axis.Max.Tick = {false, 10};  // 100 lines shown as 0 … 10: a line is 0.1
  EXPECT_DOUBLE_EQ(axis.AdjustStep(0.05), 0.1);
  EXPECT_DOUBLE_EQ(axis.AdjustStep(0.5), 0.5);
  EXPECT_DOUBLE_EQ(axis.AdjustZoomStep(2, 0.05), 0.1);    // 1 line becomes 2
  EXPECT_DOUBLE_EQ(axis.AdjustZoomStep(2, -0.05), -0.1);
  EXPECT_DOUBLE_EQ(axis.AdjustZoomStep(2, 1), 1);
  EXPECT_DOUBLE_EQ(axis.DataToScaleTick(50), 5);
}

// A frequency source whose answers are plain fields, so each test can switch the rate, the kind of
// data and design mode.
class FakeSource : public ISLWaterfallFrequencySource {
 public:
  double GetSampleRate() override { return rate; }
  double GetMinFrequency() override { return 0; }
  // The top frequency comes from MaxFrequencyInUnits for the current rate.
  double GetMaxFrequency() override { return MaxFrequencyInUnits(rate); }
  bool GetFrequencyDomain() override { return spectrum; }
  bool GetIntensityDomain() override { return intensity; }
  bool IsDesigning() override { return designing; }

  double rate = 44100;
  bool spectrum = true;
  bool intensity = false;
  bool designing = false;
};

class FrequencyAxis : public testing::Test {
 protected:
  FakeSource source;
  TSLWaterfallFrequencyAxisModel axis{source};
};

// SetSamples reports whether the count changed, and 0 restores 512 here. 128 samples give bins 0
// to 127 spread over 0 to 22.05 kHz, half of 44100 Hz, so bin 127 and 22.05 map onto each other.
TEST_F(FrequencyAxis, ASpectrumIsLabelledInKilohertzFromValueZeroToTheLast) {
  EXPECT_EQ(axis.Samples(), 512);
  EXPECT_TRUE(axis.SetSamples(128));
  EXPECT_FALSE(axis.SetSamples(128));
  EXPECT_TRUE(axis.SetSamples(0));
  EXPECT_EQ(axis.Samples(), 512);
  axis.SetSamples(128);
  EXPECT_EQ(axis.GetAxisLabelText(), "kHz");
  EXPECT_EQ(axis.ScaleFull().Min, 0);
  EXPECT_DOUBLE_EQ(axis.ScaleFull().Max, 22.05);
  EXPECT_EQ(axis.DataFull().Max, 127);
  EXPECT_EQ(axis.BinSpan(), 127);
  EXPECT_DOUBLE_EQ(axis.ScaleToBin(22.05), 127);
  EXPECT_DOUBLE_EQ(axis.DataToScale(127), 22.05);
  EXPECT_EQ(axis.GetZoomedDataMin(), 0);
  EXPECT_EQ(axis.GetZoomedDataMax(), 127);
}

// In automatic mode the label follows the source: Samples, then Intensity. Frequency tick mode
// says kHz even while designing, while automatic mode then says Y Axis. A set AxisLabelText
// overrides all of them. At 3e9 the frequency label becomes Hz (E-9).
TEST_F(FrequencyAxis, AStreamThatIsNoSpectrumIsLabelledInValueIndices) {
  axis.SetSamples(128);
  source.spectrum = false;
  EXPECT_EQ(axis.GetAxisLabelText(), "Samples");
  EXPECT_EQ(axis.ScaleFull().Max, 127);
  source.intensity = true;
  EXPECT_EQ(axis.GetAxisLabelText(), "Intensity");
  axis.TicksMode = TSLDisplayAxisTicksMode::atmFrequency;
  EXPECT_EQ(axis.GetAxisLabelText(), "kHz");
  source.designing = true;
  EXPECT_EQ(axis.GetAxisLabelText(), "kHz");  // only the automatic mode says what it is
  axis.TicksMode = TSLDisplayAxisTicksMode::atmAuto;
  EXPECT_EQ(axis.GetAxisLabelText(), "Y Axis");
  axis.AxisLabelText = "Bins";
  EXPECT_EQ(axis.GetAxisLabelText(), "Bins");
  source.rate = 3e9;
  axis.AxisLabelText.clear();
  axis.TicksMode = TSLDisplayAxisTicksMode::atmFrequency;
  EXPECT_EQ(axis.GetAxisLabelText(), "Hz (E-9)");
}

// Manual ticks take the top of the scale from Max.Tick. Fixed ends count in bins: 63.6 rounds to
// 64 and 2.5 to 2, a span of 62. The scale still shows 63.6 at the top and the minimum frequency 0
// at the bottom.
TEST_F(FrequencyAxis, ManualTicksAndFixedEndsOverrideTheFrequencies) {
  axis.SetSamples(128);
  axis.TicksMode = TSLDisplayAxisTicksMode::atmManual;
  EXPECT_EQ(axis.ScaleFull().Max, 500);  // Max.Tick's default
  axis.TicksMode = TSLDisplayAxisTicksMode::atmAuto;
  axis.Max.AutoScale = false;
  axis.Max.Value = 63.6;
  axis.Min.AutoScale = false;
  axis.Min.Value = 2.5;  // rounds to 2 (halves to even)
  EXPECT_EQ(axis.ScaleFull().Max, 63.6);
  EXPECT_EQ(axis.BinSpan(), 64 - 2);
  EXPECT_EQ(axis.ScaleFull().Min, 0);  // the minimum frequency
}

// 11.025 is half of 22.05, so the zoom ends at bin 63.5 of 127. The low end is held at bin 0 and
// the high end at 127, and only a zoom covering every bin stops zooming out.
TEST_F(FrequencyAxis, AZoomIsHeldWithinTheValuesAndStopsZoomingOutWhenAllShows) {
  axis.SetSamples(128);
  axis.ZoomTo(-1, 11.025);
  EXPECT_EQ(axis.GetZoomedDataMin(), 0);
  EXPECT_DOUBLE_EQ(axis.GetZoomedDataMax(), 63.5);
  EXPECT_TRUE(axis.CanZoomOut());
  axis.ZoomTo(5, 30);
  EXPECT_EQ(axis.GetZoomedDataMax(), 127);
  EXPECT_TRUE(axis.CanZoomOut());
  axis.ZoomTo(-1, 30);
  EXPECT_FALSE(axis.CanZoomOut());
}

}  // namespace
}  // namespace vx
