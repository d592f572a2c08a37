/*
 * Tests the scale helpers. SignedLog and SignedExp form a sign-keeping logarithm pair, and
 * TickStep picks a tick step from a value range, a pixel length, a minimum pixel spacing and a
 * scale mode.
 */
#include "platform/chart/ChartScale.h"

#include <gtest/gtest.h>

namespace vx::chart {
namespace {

TEST(ChartScale, SignedLogKeepsTheSignAndSignedExpTurnsItBack) {
  EXPECT_EQ(SignedLog(0), 0);
  // The values fit log10 of one more than the magnitude: 9 gives 1 and 999 gives 3, and the sign
  // is put back afterwards.
  EXPECT_DOUBLE_EQ(SignedLog(9), 1);
  EXPECT_DOUBLE_EQ(SignedLog(999), 3);
  EXPECT_DOUBLE_EQ(SignedLog(-9), -1);
  for (const double x : {-1e6, -12.5, -0.25, 0.0, 0.5, 7.0, 1000.0, 4e9}) {
    // The tolerance grows with |x|, so large values such as 4e9 are compared relatively.
    EXPECT_NEAR(SignedExp(SignedLog(x)), x, 1e-9 * (1 + std::abs(x))) << x;
  }
}

TEST(ChartScale, TickStepIsTheLeastOneTwoFiveStepThatKeepsTheSpacing) {
  // Worked case: 1000 units over 500 px with 20 px spacing allows 25 ticks, so a step of at least
  // 40 units; the least 1, 2 or 5 times a power of ten not below 40 is 50. An empty or negative
  // range or a zero length gives step 1.
  struct Case {
    double range;
    int length, spacing;
    TSLScaleMode mode;
    double step;
  } const cases[] = {
      {1000, 500, 20, TSLScaleMode::smLinear, 50},    // 40 units at least
      {1000, 400, 20, TSLScaleMode::smLinear, 50},    // exactly 50
      {1000, 1000, 20, TSLScaleMode::smLinear, 20},   // exactly 20
      {1, 100, 20, TSLScaleMode::smLinear, 0.2},
      {7, 100, 25, TSLScaleMode::smLinear, 2},        // 1.75 at least
      {0.003, 300, 20, TSLScaleMode::smLinear, 0.0002},
      {3, 300, 20, TSLScaleMode::smLogarithmic, 0.2},
      {3, 300, 20, TSLScaleMode::smLogDecascale, 1},  // whole decades
      {30, 100, 20, TSLScaleMode::smLogDecascale, 10},
      {0, 100, 20, TSLScaleMode::smLinear, 1},        // nothing to divide
      {-5, 100, 20, TSLScaleMode::smLinear, 1},
      {100, 0, 20, TSLScaleMode::smLinear, 1},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TickStep(c.range, c.length, c.spacing, c.mode), c.step, c.step * 1e-12)
        << c.range << " over " << c.length << " px, spacing " << c.spacing;
  }
}

}  // namespace
}  // namespace vx::chart
