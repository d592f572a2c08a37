#pragma once
// The scale rule computed directly, independently of the kernels: in extended
// precision, where every v of the integer entries (below 2^64) and every power
// of two is exact, and nearbyint rounds halves to even.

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
template <class T>
T ScaledReference(long double v, int scaleFactor) {
  return Clamped<T>(std::nearbyint(std::ldexp(v, -scaleFactor)));
}

// saturate(roundEven(n * 2^-scaleFactor / d)) for d != 0; the 64-bit
// significand leaves no quotient of 32-bit operands on the wrong side of a half.
template <class T>
T QuotientReference(long double n, long double d, int scaleFactor) {
  return Clamped<T>(std::nearbyint(std::ldexp(n, -scaleFactor) / d));
}

}  // namespace vx::vm::test
