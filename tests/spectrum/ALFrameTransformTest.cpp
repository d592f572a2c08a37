/*
 * Tests TALFrameTransform, which turns a frame of 2^order samples into a line of 2^(order-1)
 * magnitudes with bin 0 cleared, optionally in decibels. Tests also cover DominantBin and
 * BinToFrequency. LineOf runs Line on a frame and copies the result into a vector. The lines are
 * checked against a sine placed on one bin and against a direct transform from the testing header,
 * for each scaling. Further checks cover a constant frame, the decibel modes, and DominantBin as a
 * scan for the first strict maximum, including ties, infinities and NaNs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "SpectrumTesting.h"
#include "spectrum/ALFrameTransform.h"

namespace vx {
namespace {

using testing_spectrum::DirectMagnitudes;
using testing_spectrum::SineOnBin;

std::vector<double> LineOf(TALFrameTransform& transform, const std::vector<double>& frame,
                           TALdBMode mode = TALdBMode::adbNone) {
  const IPtr<TSLRealBuffer> line = transform.Line(frame.data(), mode);
  return std::vector<double>(line->Read(), line->Read() + line->GetSize());
}

struct Scaling {
  TSLFourierNormalization normalization;
  double factor;  // of the transform of 256 samples
};
// fnNormalize divides by N = 256 and fnNormalizeSqrt by sqrt(256) = 16.
constexpr Scaling kScalings[] = {{TSLFourierNormalization::fnNone, 1.0},
                                 {TSLFourierNormalization::fnNormalize, 1.0 / 256},
                                 {TSLFourierNormalization::fnNormalizeSqrt, 1.0 / 16}};

TEST(ALFrameTransform, ASineOnBinSixPeaksThereWithTheMagnitudeOfEachScaling) {
  const std::vector<double> frame = SineOnBin(256, 6, 1000.0);
  for (const Scaling& s : kScalings) {
    // Order 8 means 256 samples in and 128 bins out.
    TALFrameTransform transform(8, s.normalization);
    ASSERT_TRUE(transform.Ready());
    const std::vector<double> line = LineOf(transform, frame);
    ASSERT_EQ(line.size(), 128u);
    const double peak = 1000.0 * 128 * s.factor;  // amplitude × N/2, scaled
    // The tolerance is relative to the peak, at 1e-13.
    EXPECT_NEAR(line[6], peak, peak * 1e-13);
    for (std::size_t k = 0; k < line.size(); ++k) {
      if (k == 6) continue;
      EXPECT_NEAR(line[k], 0, peak * 1e-13) << k;
    }
    const std::uint32_t bin = DominantBin(line.data(), 128);
    EXPECT_EQ(bin, 6u);
    // Bin 6 of 128 across 22050 Hz is 6 × 172.265625 = 1033.59375 Hz.
    EXPECT_EQ(BinToFrequency(bin, 44100 / 2.0, 128), 1033.59375);
  }
}

TEST(ALFrameTransform, LinesMatchADirectTransformWithBinZeroCleared) {
  // A fixed seed keeps the random frame the same on every run.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  std::vector<double> frame(256);
  for (double& x : frame) x = sample(random);
  for (const Scaling& s : kScalings) {
    TALFrameTransform transform(8, s.normalization);
    const std::vector<double> line = LineOf(transform, frame);
    std::vector<double> expected = DirectMagnitudes(frame.data(), 256, s.factor);
    // The transform clears bin 0, so the direct result's DC term is cleared before comparing.
    expected[0] = 0;
    // Tolerances scale with the largest expected magnitude.
    const double largest = *std::max_element(expected.begin(), expected.end());
    for (std::size_t k = 0; k < line.size(); ++k) {
      EXPECT_NEAR(line[k], expected[k], largest * 1e-13) << k;
    }
  }
}

TEST(ALFrameTransform, AConstantFrameGivesALineOfZeros) {
  TALFrameTransform transform(8, TSLFourierNormalization::fnNormalize);
  // A constant frame has energy only in bin 0, which is cleared, so every bin is 0 and the first
  // of these equal maxima, bin 0, dominates.
  const std::vector<double> line = LineOf(transform, std::vector<double>(256, 1234.0));
  EXPECT_EQ(line, std::vector<double>(128, 0.0));
  EXPECT_EQ(DominantBin(line.data(), 128), 0u);
}

TEST(ALFrameTransform, DecibelsAreTenOrTwentyTimesTheLogarithmAndTheMostNegativeDoubleForZero) {
  // A cosine of amplitude 200 on bin 2 of 8 samples, not scaled: 800 at bin 2, 0 elsewhere.
  const std::vector<double> frame = {200, 0, -200, 0, 200, 0, -200, 0};
  // Order 3 means 8 samples and 4 bins.
  TALFrameTransform transform(3, TSLFourierNormalization::fnNone);
  const std::vector<double> power = LineOf(transform, frame, TALdBMode::adbPower);
  const std::vector<double> amplitude = LineOf(transform, frame, TALdBMode::adbAmplitude);
  EXPECT_EQ(LineOf(transform, frame)[2], 800);
  // In both decibel modes bin 0 stays 0 and is not converted.
  EXPECT_EQ(power[0], 0);
  EXPECT_EQ(amplitude[0], 0);
  // 10 × log10(800) is about 29.03 and 20 × log10(800) about 58.06.
  EXPECT_DOUBLE_EQ(power[2], 10 * std::log10(800.0));
  EXPECT_DOUBLE_EQ(amplitude[2], 20 * std::log10(800.0));
  for (std::size_t k : {1, 3}) {
    EXPECT_EQ(power[k], kNoDecibels);
    EXPECT_EQ(amplitude[k], kNoDecibels);
  }
}

TEST(ALFrameTransform, InDecibelsAFrameOfMagnitudesBelowOneHasItsDominantBinAtZero) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> sample(-0.5, 0.5);
  std::vector<double> frame(256);
  for (double& x : frame) x = sample(random);
  TALFrameTransform transform(8, TSLFourierNormalization::fnNormalize);
  const std::vector<double> line = LineOf(transform, frame, TALdBMode::adbPower);
  // Samples within ±0.5 scaled by 1/256 keep each magnitude at most 0.5, so every converted bin is
  // negative while bin 0 stays 0.
  EXPECT_TRUE(std::all_of(line.begin() + 1, line.end(), [](double v) { return v < 0; }));
  EXPECT_EQ(DominantBin(line.data(), 128), 0u);
}

TEST(ALFrameTransform, TheDominantBinIsTheFirstOfEqualMaxima) {
  struct Case {
    std::vector<double> line;
    std::uint32_t bin;
  };
  // Ties go to the first index, and negative values lose to bin 0's 0.
  for (const Case& c : {Case{{0, 0, 0, 0}, 0}, Case{{0, 5, 5, 5}, 1}, Case{{0, 1, 7, 7}, 2},
                        Case{{0, -3, -2, -2}, 0}, Case{{0, 1, 3, 2}, 2}}) {
    EXPECT_EQ(DominantBin(c.line.data(), 4), c.bin);
  }
}

// Against the scan as stated, on lines of every short length and of 128 bins:
// few distinct values (many ties), signed zeros, infinities and NaNs, which
// never win but may stand first.
TEST(ALFrameTransform, TheDominantBinIsThatOfTheScanWhateverTheValues) {
  // The strict > keeps the first of equal maxima, and any comparison with NaN is false, so a NaN
  // at index 0 stays the answer.
  const auto scan = [](const std::vector<double>& line) {
    std::uint32_t best = 0;
    for (std::uint32_t i = 1; i < line.size(); ++i)
      if (line[i] > line[best]) best = i;
    return best;
  };
  const double kInf = std::numeric_limits<double>::infinity();
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {0.0, -0.0, 1.0, 2.0, -1.0, kInf, -kInf, kNaN, 3.5, 3.5};
  std::mt19937 random(5);
  std::uniform_int_distribution<int> pick(0, 9);
  std::uniform_int_distribution<int> rare(0, 30);
  for (int round = 0; round < 4000; ++round) {
    // Even rounds cycle through lengths 1 to 21; odd rounds use 128 bins.
    const std::size_t length = round % 2 == 0 ? 1 + round % 21 : 128;
    std::vector<double> line(length);
    // About one value in 31 comes from the special values; the rest are thirds from 0 to 3, so
    // ties are common.
    for (double& v : line) v = rare(random) == 0 ? values[pick(random)] : pick(random) / 3.0;
    ASSERT_EQ(DominantBin(line.data(), static_cast<std::uint32_t>(length)), scan(line))
        << "round " << round;
  }
}

}  // namespace
}  // namespace vx
