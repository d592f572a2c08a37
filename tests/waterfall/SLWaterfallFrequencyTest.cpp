/*
 * Checks how a sample rate picks its frequency unit: the exponent k is log10(rate) / 3 truncated
 * towards zero, the largest frequency is half the rate over 1000^k, and the text names that unit.
 * For 44100, log10 gives 4.64, so k is 1, and 22050 / 1000 is 22.05.
 */
#include "waterfall/SLWaterfallFrequency.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(WaterfallFrequency, TheUnitFollowsThousandsOfTheRateTruncatedTowardsZero) {
  struct Case {
    double rate;
    int k;
    double maxFrequency;
    const char* unit;
  };
  const Case cases[] = {
      {44100, 1, 22.05, "kHz"},
      {10000, 1, 5.0, "kHz"},
      {100, 0, 50.0, "Hz"},
      {8000000, 2, 4.0, "Mhz"},
      {3e9, 3, 1.5, "Hz (E-9)"},
      {0.005, 0, 0.0025, "Hz"},  // log10 gives −2.3; Trunc(−0.77) is 0
      {0.0005, -1, 0.25, "mHz"},
      {2e-7, -2, 0.1, "Hz (E6)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrequencyUnitExponent(c.rate), c.k) << c.rate;
    EXPECT_DOUBLE_EQ(MaxFrequencyInUnits(c.rate), c.maxFrequency) << c.rate;
    EXPECT_EQ(FrequencyUnitText(c.rate), c.unit) << c.rate;
  }
}

TEST(WaterfallFrequency, ARateWithoutALogarithmIsShownInHertz) {
  for (double rate : {0.0, -44100.0}) {
    EXPECT_EQ(FrequencyUnitExponent(rate), 0);
    EXPECT_EQ(FrequencyUnitText(rate), "Hz");
  }
  EXPECT_EQ(MaxFrequencyInUnits(0), 0);
}

}  // namespace
}  // namespace vx
