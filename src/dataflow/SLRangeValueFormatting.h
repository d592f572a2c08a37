#pragma once
// Axis label texts whose number of decimals follows the width of the range the
// axis shows: the wider the range, the fewer decimals. The level scale's tick
// labels and the chart axes (time and frequency of the waterfall) use them.
//
// Numbers are formatted by the run time's Format, so the decimal separator is
// the process's numeric locale's, and TrimExponentZeros looks for that same
// separator.

#include <string>

namespace vx {

// The decimals for labels of the range `min` … `max`:
//   with `fixedPrecision`, `precision` itself (also when negative);
//   a `precision` of 0 or less gives 0;
//   otherwise precision − (Trunc(log10 |max − min|) + 1) (0 for an empty
//   span), one more for a span below 1, and never below 0.
// Precision 3 gives 0 decimals for a span of 1000, 2 for 7, 3 for 0.5, 1 for 0.
int GetRangeDecimalDigits(int precision, bool fixedPrecision, double min, double max);

// The label of `value` on an axis over `min` … `max`:
//   not scientific                 "%.<d>f" with d = GetRangeDecimalDigits;
//   scientific, fixed precision    "%.<precision>e";
//   scientific                     "%e".
// A negative number of decimals (a negative fixed precision) formats as 0.
std::string FormatRangedValue(bool fixedPrecision, int precision, bool scientific, double value,
                              double min, double max);

// Keeps `precision` decimals between the decimal separator and the "E" of an
// exponent form (a negative `precision` keeps none), then deletes every zero
// that directly follows an "E". Texts without both are only trimmed of those
// zeros.
std::string TrimExponentZeros(std::string text, int precision);

}  // namespace vx
