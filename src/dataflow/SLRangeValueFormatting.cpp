/*
 * Works out how many decimals an axis label gets from the width of its range, and formats labels
 * with the run time's Format, either fixed-point with those decimals or in exponent form.
 * TrimExponentZeros cuts the decimals of exponent texts to a precision and removes the zeros that
 * follow the E.
 */
#include "dataflow/SLRangeValueFormatting.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

int GetRangeDecimalDigits(int precision, bool fixedPrecision, double min, double max) {
  if (fixedPrecision) return precision;
  if (precision <= 0) return 0;
  const double span = std::fabs(max - min);
  // Wide arithmetic: an infinite span truncates to the largest integer.
  std::int64_t digits = 0;
  if (span != 0) {
    // Truncation, not floor: a span of 0.5 gives log10 −0.30 and magnitude 0, so with precision 3
    // the digits are 3 − 1 = 2, then 3 after the increment below.
    const std::int64_t magnitude = TruncToInt<std::int32_t>(std::log10(span));
    digits = precision - (magnitude + 1);
  }
  if (span < 1) ++digits;
  return static_cast<int>(std::clamp<std::int64_t>(digits, 0, std::numeric_limits<int>::max()));
}

std::string FormatRangedValue(bool fixedPrecision, int precision, bool scientific, double value,
                              double min, double max) {
  // Format writes no blanks around a number and never falls back from "%f" to
  // an exponent form, so no text here needs trimming or TrimExponentZeros.
  if (!scientific) {
    const int digits = GetRangeDecimalDigits(precision, fixedPrecision, min, max);
    return Format("%.*f", std::max(digits, 0), value);
  }
  if (fixedPrecision) return Format("%.*e", std::max(precision, 0), value);
  return Format("%e", value);
}

std::string TrimExponentZeros(std::string text, int precision) {
  const std::string_view decimalPoint = std::localeconv()->decimal_point;
  const std::size_t exponent = text.find('E');
  const std::size_t separator = text.find(decimalPoint);
  if (exponent != std::string::npos && separator != std::string::npos && separator < exponent) {
    const std::size_t firstDecimal = separator + decimalPoint.size();
    const std::size_t kept = firstDecimal + static_cast<std::size_t>(std::max(precision, 0));
    if (kept < exponent) text.erase(kept, exponent - kept);
  }
  // Each pass removes one zero, so "1.5E005" becomes "1.5E05" and then "1.5E5"; a sign after the
  // E, as in "E+05", leaves the zeros in place.
  for (std::size_t zero = text.find("E0"); zero != std::string::npos; zero = text.find("E0")) {
    text.erase(zero + 1, 1);
  }
  return text;
}

}  // namespace vx
