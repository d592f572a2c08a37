#pragma once
// Scale modes of the chart axes and the arithmetic they share: the signed
// logarithm of the logarithmic modes and the spacing of ticks.

#include <span>
#include <string_view>

namespace vx::chart {

// How an axis maps values to positions: linearly, or through SignedLog (with
// ticks anywhere, or on whole decades only).
enum class TSLScaleMode { smLinear, smLogarithmic, smLogDecascale };
std::span<const std::string_view> EnumNames(TSLScaleMode);

inline bool IsLogarithmic(TSLScaleMode mode) { return mode != TSLScaleMode::smLinear; }

// log10(1 + x) for x >= 0 and −log10(1 − x) below: a logarithm that passes
// through 0 and keeps the sign, so ranges may cross zero.
double SignedLog(double x);
// The inverse of SignedLog.
double SignedExp(double y);

// The tick step of an axis `axisLength` pixels long over `rangeWidth` units: the
// smallest 1, 2 or 5 × 10^n whose ticks lie at least `labelSpacing` pixels
// apart. With the decade mode the step is a whole number of decades. A range
// or length that is not positive gives the step 1.
double TickStep(double rangeWidth, int axisLength, int labelSpacing, TSLScaleMode mode);

}  // namespace vx::chart
