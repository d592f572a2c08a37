#pragma once
// The integer scale rule of every Sfs entry: the stored value is
// saturate(roundEven(v * 2^-scaleFactor)) for the exact result v. Every scale
// factor is accepted. Computed exactly in 128 bits, so products of 64-bit
// operands and negative scale factors cannot wrap. Scaled quotients follow the
// same rule for the exact rational n / d.

#include <cstdint>
#include <limits>

namespace vx::vm {

using Wide = __int128;

// v clamped to [lo, hi].
constexpr std::int64_t Saturate(Wide v, std::int64_t lo, std::int64_t hi) {
  if (v > hi) return hi;
  if (v < lo) return lo;
  return static_cast<std::int64_t>(v);
}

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
    return Saturate(v * (Wide{1} << -scaleFactor), lo, hi);
  }
  if (scaleFactor > 126) return 0;  // |v| * 2^-127 < 1/2
  Wide q = v >> scaleFactor;        // floor
  const Wide rest = v - (q << scaleFactor);
  const Wide half = Wide{1} << (scaleFactor - 1);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  return Saturate(q, lo, hi);
}

// n / d rounded to the nearest integer, halves to even. Precondition: d > 0.
template <class I>
constexpr I RoundEvenQuotient(I n, I d) {
  I q = n / d;
  I rest = n % d;
  if (rest < 0) {  // make q the floor and rest non-negative
    --q;
    rest += d;
  }
  if (2 * rest > d || (2 * rest == d && (q & 1) != 0)) ++q;
  return q;
}

// n * 2^-scaleFactor / d rounded to the nearest integer, halves to even, then
// saturated to [lo, hi]. Preconditions: d != 0, |n| and |d| at most 2^32,
// |lo| and |hi| at most 2^32.
constexpr std::int64_t ScaleDivideRoundSaturate(Wide n, Wide d, std::int32_t scaleFactor,
                                                std::int64_t lo, std::int64_t hi) {
  if (n == 0) return 0;
  if (d < 0) {
    n = -n;
    d = -d;
  }
  if (scaleFactor < 0) {
    if (scaleFactor < -64) return n > 0 ? hi : lo;  // |n| * 2^65 / d > 2^32
    n *= Wide{1} << -scaleFactor;
  } else {
    if (scaleFactor > 64) return 0;  // |n| / (d * 2^65) < 1/2
    d <<= scaleFactor;
  }
  // Hardware division where both fit: the common case of small scale factors.
  constexpr Wide kNarrow = std::numeric_limits<std::int64_t>::max() / 2;
  if (n < kNarrow && n > -kNarrow && d < kNarrow)
    return Saturate(RoundEvenQuotient(static_cast<std::int64_t>(n), static_cast<std::int64_t>(d)),
                    lo, hi);
  return Saturate(RoundEvenQuotient(n, d), lo, hi);
}

// The rule for a destination of integer type T.
template <class T>
constexpr T ScaleToType(Wide v, std::int32_t scaleFactor) {
  return static_cast<T>(ScaleRoundSaturate(v, scaleFactor, std::numeric_limits<T>::min(),
                                           std::numeric_limits<T>::max()));
}

// The rule for the quotient n / d into a destination of integer type T
// (at most 32 bits wide).
template <class T>
constexpr T ScaledQuotientToType(Wide n, Wide d, std::int32_t scaleFactor) {
  static_assert(sizeof(T) <= 4);
  return static_cast<T>(ScaleDivideRoundSaturate(n, d, scaleFactor, std::numeric_limits<T>::min(),
                                                 std::numeric_limits<T>::max()));
}

}  // namespace vx::vm
