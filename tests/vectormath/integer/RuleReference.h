#pragma once
// The scale rule computed directly, independently of the kernels: in extended
// precision, where every v of the integer entries (below 2^64) and every power
// of two is exact, and nearbyint rounds halves to even.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vx::vm::test {

template <class T>
T Clamped(long double x) {
  if (x >= static_cast<long double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  if (x <= static_cast<long double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  return static_cast<T>(x);
}

// saturate(roundEven(v * 2^-scaleFactor)).
// x * 2^-scaleFactor; beyond +-100000 the result no longer changes.
inline long double Scaled(long double x, int scaleFactor) {
  return std::ldexp(x, -std::clamp(scaleFactor, -100000, 100000));
}

template <class T>
T ScaledReference(long double v, int scaleFactor) {
  return Clamped<T>(std::nearbyint(Scaled(v, scaleFactor)));
}

// saturate(roundEven(n * 2^-scaleFactor / d)) for d != 0; the 64-bit
// significand leaves no quotient of 32-bit operands on the wrong side of a half.
template <class T>
T QuotientReference(long double n, long double d, int scaleFactor) {
  return Clamped<T>(std::nearbyint(Scaled(n, scaleFactor) / d));
}

}  // namespace vx::vm::test
