#pragma once
// Exact powers of two for scale factors, made in one step instead of by loops
// of halving or doubling.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace vx::vm {

// 2^exponent in F. Exponents beyond F's normal range are clamped to it, so the
// result is always an exact, finite, normal power of two.
template <std::floating_point F>
F PowerOfTwo(std::int64_t exponent) {
  using Limits = std::numeric_limits<F>;
  const std::int64_t clamped =
      std::clamp<std::int64_t>(exponent, Limits::min_exponent - 1, Limits::max_exponent - 1);
  return std::ldexp(F{1}, static_cast<int>(clamped));
}

// The factor 2^-scaleFactor of a scaled entry.
template <std::floating_point F>
F ScaleFactorPower(std::int32_t scaleFactor) {
  return PowerOfTwo<F>(-static_cast<std::int64_t>(scaleFactor));
}

}  // namespace vx::vm
