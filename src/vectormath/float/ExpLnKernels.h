#pragma once
// Element-wise exponential and natural logarithm of doubles. Checks: the
// source, then the destination (-8), then len < 1 (-6); nothing is written
// when one fails. The in-place forms compute the same values.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// e^x. Fewer than 4 elements go through CExp. Longer vectors are visited from
// the last element to the first: NaN gives the quiet NaN of its sign, x >=
// 709.7822265625 gives +inf, x <= -708.39599609375 gives +0, and the other
// elements are taken in groups of four sharing one division; the at most three
// left over at the start go through CExp.
VectorStatus ippsExp_64f(const double* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsExp_64f_I(double* pSrcDst, std::int32_t len);

// CLog(x); an element with its sign bit set gives the default NaN, another NaN
// the positive quiet NaN and +0 gives -inf. The first zero makes the status 7,
// the first element with the sign bit set 8, whichever comes first.
VectorStatus ippsLn_64f(const double* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsLn_64f_I(double* pSrcDst, std::int32_t len);

}  // namespace vx::vm
