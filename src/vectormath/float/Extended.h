#pragma once
// Extended precision (the x87 80-bit format) for the intermediates of the
// floating-point kernels, rounded once when a result is stored.

#include <limits>

#include "vectormath/binding/VectorTypes.h"

namespace vx::vm::detail {

using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "needs the x87 80-bit long double");

// re^2 + im^2, unrounded.
inline Extended SquaredNorm(Complex64f z) {
  return Extended{z.re} * z.re + Extended{z.im} * z.im;
}

}  // namespace vx::vm::detail
