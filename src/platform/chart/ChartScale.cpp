/*
 * Implements the scale helpers that the axes share: the names of the scale modes, a signed
 * logarithm with its inverse, and the choice of tick step from the axis size and the label
 * spacing.
 */
#include "platform/chart/ChartScale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vx::chart {

std::span<const std::string_view> EnumNames(TSLScaleMode) {
  static constexpr std::array<std::string_view, 3> kNames = {"smLinear", "smLogarithmic",
                                                             "smLogDecascale"};
  return kNames;
}

double SignedLog(double x) { return x >= 0 ? std::log10(1 + x) : -std::log10(1 - x); }

double SignedExp(double y) { return y >= 0 ? std::pow(10.0, y) - 1 : 1 - std::pow(10.0, -y); }

double TickStep(double rangeWidth, int axisLength, int labelSpacing, TSLScaleMode mode) {
  // A range width that is zero, negative, NaN or infinite, or an axis length of zero or less,
  // gives 1. A label spacing below 1 counts as 1.
  if (!(rangeWidth > 0) || axisLength <= 0 || !std::isfinite(rangeWidth)) return 1;
  // The least step whose ticks keep the spacing, then the next 1-2-5 value up.
  const double least = rangeWidth * std::max(labelSpacing, 1) / axisLength;
  // For example, a width of 100 on 400 pixels with a spacing of 50 gives least = 12.5 and decade =
  // 10. The value 1 × 10 falls short, so the step is 2 × 10 = 20.
  const double decade = std::pow(10.0, std::floor(std::log10(least)));
  // This fallback is taken when least lies above 5 × decade. For example, least = 7 gives a step
  // of 10.
  double step = 10 * decade;
  for (const double mantissa : {1.0, 2.0, 5.0}) {
    if (mantissa * decade >= least) {
      step = mantissa * decade;
      break;
    }
  }
  // The decade mode rounds the step up to a whole number that is at least 1, so 0.2 becomes 1 and
  // 2.5 becomes 3.
  if (mode == TSLScaleMode::smLogDecascale) step = std::max(1.0, std::ceil(step));
  return step;
}

}  // namespace vx::chart
