#pragma once
// The modified Bessel function of order zero as the Kaiser window evaluates it:
// a fixed two-range approximation, not the exact function (I0(0) comes out as
// 0.9999999985).

#include "vectormath/float/Extended.h"

namespace vx::vm::detail {

// I0(|x|): below 4 a polynomial in (|x| / 4)^2; from 4 on
// P(4 / |x|) e^|x| / sqrt(|x|) with P rounded to double and e^|x| as the
// exponential entry computes it.
Extended BesselI0(Extended x);

}  // namespace vx::vm::detail
