// Axis label texts: decimals chosen from the width of the range, the three
// pattern choices, and the trimming of exponent forms.

#include <gtest/gtest.h>

#include <limits>

#include "dataflow/SLRangeValueFormatting.h"

namespace vx {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct DigitsCase {
  int precision;
  bool fixed;
  double min, max;
  int digits;
};

TEST(SLRangeValueFormatting, DecimalsFollowTheWidthOfTheRange) {
  const DigitsCase cases[] = {
      {3, false, 0, 1000, 0},          // log10 1000 = 3 exactly: 3 − 4 → 0
      {3, false, 0, 0.5, 3},           // 3 − 1, one more below 1
      {3, false, 5, 5, 1},             // an empty span: 0, one more below 1
      {3, false, 0, 7, 2},             //
      {3, false, 1000, 0, 0},          // the order of the bounds does not matter
      {3, false, 0, 99.9, 1},          //
      {3, false, 0, 0.0009765625, 6},  // Trunc(−3.01) = −3: 3 − (−2), one more below 1
      {3, false, 0, kInfinity, 0},     // an infinite span: no decimals, no overflow
      {0, false, 0, 0.5, 0},           // no precision: no decimals
      {-4, false, 0, 0.5, 0},          //
      {-2, true, 0, 0.5, -2},          // a fixed precision is returned as it is
      {5, true, 0, 1000, 5},           //
  };
  for (const DigitsCase& c : cases) {
    EXPECT_EQ(GetRangeDecimalDigits(c.precision, c.fixed, c.min, c.max), c.digits)
        << c.precision << (c.fixed ? " fixed " : " ") << c.min << " … " << c.max;
  }
}

struct FormatCase {
  bool fixed;
  int precision;
  bool scientific;
  double value, min, max;
  const char* text;
};

TEST(SLRangeValueFormatting, LabelsUseTheChosenPattern) {
  const FormatCase cases[] = {
      {false, 3, false, 123.456, 0, 1000, "123"},
      {false, 3, false, 0.25, 0, 0.5, "0.250"},
      {false, 3, false, 5, 5, 5, "5.0"},
      {false, 3, false, -3.14159, 0, 7, "-3.14"},
      {true, 2, false, 3.14159, 0, 1000, "3.14"},
      {true, -2, false, 3.7, 0, 1000, "4"},  // a negative precision formats no decimals
      // A very large value stays in fixed form: there is no exponent to trim.
      {true, 2, false, 1e20, 0, 1000, "100000000000000000000.00"},
      {true, 2, true, 1234.5, 0, 1, "1.23e+03"},
      {false, 2, true, 1234.5, 0, 1, "1.234500e+03"},
      {true, -1, true, 1234.5, 0, 1, "1e+03"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatRangedValue(c.fixed, c.precision, c.scientific, c.value, c.min, c.max), c.text)
        << c.value;
  }
}

TEST(SLRangeValueFormatting, TrimExponentZerosKeepsThePrecisionAndDropsLeadingExponentZeros) {
  const struct {
    const char* text;
    int precision;
    const char* trimmed;
  } cases[] = {
      {"1.23456E+003", 2, "1.23E+003"},  // a signed exponent keeps its zeros
      {"1.23456E0012", 2, "1.23E12"},
      {"1.500E05", 1, "1.5E5"},
      {"1.5E05", 3, "1.5E5"},    // fewer decimals than the precision: only the zeros go
      {"1.234E05", 0, "1.E5"},   // no decimal kept, the separator stays
      {"1.234E05", -3, "1.E5"},  // a negative precision keeps none either
      {"12E005", 1, "12E5"},     // no separator
      {"1.2345", 2, "1.2345"},   // no exponent
      {"E00", 0, "E"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimExponentZeros(c.text, c.precision), c.trimmed) << c.text;
  }
}

}  // namespace
}  // namespace vx
