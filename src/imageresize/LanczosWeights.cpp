/*
 * Builds the Lanczos kernel table once, on the first call of LanczosTable, and turns a fractional
 * sample position into six tap weights by linear interpolation in that table, normalised to sum to
 * 1.
 */
#include "imageresize/LanczosWeights.h"

#include <cmath>
#include <numbers>

#include "platform/rtl/Conversions.h"

namespace vx::vm {

namespace {

// sinc(numerator / denominator), exactly 0 at whole multiples of pi.
long double Sinc(int numerator, int denominator) {
  if (numerator == 0) return 1.0L;
  // Returning before std::sin is called keeps the whole-multiple entries at exactly zero, because
  // the sine of a rounded multiple of pi is a tiny nonzero value in floating point.
  if (numerator % denominator == 0) return 0.0L;
  const long double x = std::numbers::pi_v<long double> * numerator / denominator;
  return std::sin(x) / x;
}

std::array<float, 301> BuildTable() {
  std::array<float, 301> table;
  for (int i = 0; i < static_cast<int>(table.size()); ++i)
    table[i] = static_cast<float>(Sinc(i, 100) * Sinc(i, 300));
  return table;
}

}  // namespace

const std::array<float, 301>& LanczosTable() {
  static const std::array<float, 301> table = BuildTable();
  return table;
}

void ResizeLanczosWeights(float fraction, float* weights) {
  const std::array<float, 301>& table = LanczosTable();
  double raw[6];
  double sum = 0.0;
  for (int k = 0; k < 6; ++k) {
    const float distance = static_cast<float>(k - 2) - fraction;
    raw[k] = 0.0;
    // Strictly inside ±3 means at < 300, so i is at most 299 and table[i + 1] stays within the 301
    // entries; for example, distance 1.257 gives at 125.7 and blends T[125] and T[126] at 0.7 of
    // the step.
    if (distance > -3.0f && distance < 3.0f) {
      const double at = 100.0 * std::fabs(distance);
      const int i = TruncToInt<int>(at);
      raw[k] = table[i] + (static_cast<double>(table[i + 1]) - table[i]) * (at - i);
    }
    sum += raw[k];
  }
  // The division makes the six weights add to 1, so a flat source row stays flat after resampling.
  for (int k = 0; k < 6; ++k) weights[k] = static_cast<float>(raw[k] / sum);
}

}  // namespace vx::vm
