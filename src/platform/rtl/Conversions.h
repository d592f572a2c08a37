#pragma once
// Float-to-integer conversions with a defined result for every input: C++ leaves
// NaN and out-of-range conversions undefined, so they all go through here.

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace vx {

static_assert(std::numeric_limits<long double>::digits == 64,
              "extended precision needs the x87 80-bit long double");

// Truncates x toward zero into T; NaN gives 0, values beyond T's range saturate.
template <std::integral T, std::floating_point F>
constexpr T TruncToInt(F x) {
  const long double v = static_cast<long double>(x);
  if (std::isnan(v)) return 0;
  const long double t = std::trunc(v);
  if (t <= static_cast<long double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  if (t >= static_cast<long double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  return static_cast<T>(t);
}

// Rounds x to the nearest integer, halves to even, into T; NaN gives 0, values
// beyond T's range saturate.
template <std::integral T, std::floating_point F>
T RoundToInt(F x) {
  return TruncToInt<T>(std::nearbyint(static_cast<long double>(x)));
}

// The run time's Round: nearest integer, halves to even, as a 64-bit integer.
template <std::floating_point F>
std::int64_t Round(F x) {
  return RoundToInt<std::int64_t>(x);
}

}  // namespace vx
