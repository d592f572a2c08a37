#pragma once
// Float vector kernels: sum, square, multiplication and division by a
// constant, decimation and offset removal. Arithmetic is extended precision,
// rounded to float when stored. Checks: pointers in argument order (-8), then
// the length below 1 (-6), then the entry's own; a failing call writes
// nothing.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// The sum of the blocks of four (elements 0 and 2, 1 and 3 in two running
// sums), then the remaining elements in order; `hint` is not read.
VectorStatus ippsSum_32f(const float* pSrc, std::int32_t len, float* pSum, std::int32_t hint);

// x * x, correctly rounded.
VectorStatus ippsSqr_32f_I(float* pSrcDst, std::int32_t len);

// x * val. val = 1 copies; val = 0 (either sign) fills with +0.
VectorStatus ippsMulC_32f(const float* pSrc, float val, float* pDst, std::int32_t len);

// x * r with r = 1 / val rounded to float, as ippsMulC_32f (so an infinite val
// fills with +0); a zero val gives -10. A subnormal val whose r overflows
// divides each element instead.
VectorStatus ippsDivC_32f_I(float val, float* pSrcDst, std::int32_t len);

// Takes pSrc[p], pSrc[p + factor], ... below srcLen, p = *pPhase, as 32-bit
// words; *pDstLen gets their count and *pPhase the position of the next one
// past the block's end, so the next block continues the same grid. Checks:
// pSrc, pDst, pDstLen, pPhase (-8); srcLen (-6); factor < 1 (-31); p outside
// [0, factor) (-30).
VectorStatus ippsSampleDown_32f(const float* pSrc, std::int32_t srcLen, float* pDst,
                                std::int32_t* pDstLen, std::int32_t factor, std::int32_t* pPhase);

// y[0] = (x[0] + val dstLast) - *pSrcDstLast, y[n] = (x[n] - x[n-1]) + val y[n-1]
// with y[n-1] as stored; *pSrcDstLast gets the last input. The caller passes
// its previous block's last output as dstLast.
VectorStatus ippsCompensateOffset_32f_I(float* pSrcDst, std::int32_t len, float* pSrcDstLast,
                                        float dstLast, float val);

}  // namespace vx::vm
