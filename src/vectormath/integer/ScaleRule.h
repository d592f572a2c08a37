#pragma once
// The integer scale rule of every Sfs entry: the stored value is
// saturate(roundEven(v * 2^-scaleFactor)) for the exact result v. Every scale
// factor is accepted. Computed exactly in 128 bits, so products of 64-bit
// operands and negative scale factors cannot wrap.

#include <cstdint>
#include <limits>

namespace vx::vm {

using Wide = __int128;

// v * 2^-scaleFactor rounded to the nearest integer, halves to even, then
// saturated to [lo, hi]. Precondition: |v| < 2^126.
constexpr std::int64_t ScaleRoundSaturate(Wide v, std::int32_t scaleFactor, std::int64_t lo,
                                          std::int64_t hi) {
  if (v == 0) return 0;
  if (scaleFactor <= 0) {
    // A left shift that would leave the 64-bit range saturates at once.
    if (scaleFactor < -64) return v > 0 ? hi : lo;
    const Wide limit = Wide{1} << (126 + scaleFactor);
    if (v >= limit) return hi;
    if (v <= -limit) return lo;
    const Wide shifted = v * (Wide{1} << -scaleFactor);
    if (shifted > hi) return hi;
    if (shifted < lo) return lo;
    return static_cast<std::int64_t>(shifted);
  }
  if (scaleFactor > 126) return 0;  // |v| * 2^-127 < 1/2
  Wide q = v >> scaleFactor;  // floor
  const Wide rest = v - (q << scaleFactor);
  const Wide half = Wide{1} << (scaleFactor - 1);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  if (q > hi) return hi;
  if (q < lo) return lo;
  return static_cast<std::int64_t>(q);
}

// The rule for a destination of integer type T.
template <class T>
constexpr T ScaleToType(Wide v, std::int32_t scaleFactor) {
  return static_cast<T>(ScaleRoundSaturate(v, scaleFactor, std::numeric_limits<T>::min(),
                                           std::numeric_limits<T>::max()));
}

}  // namespace vx::vm
