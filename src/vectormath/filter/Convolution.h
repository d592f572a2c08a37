#pragma once
// Linear convolution of two double vectors.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// pDst[k] = sum_i x1[i] x2[k - i], k = 0..src1Len + src2Len - 2 (exactly that
// many doubles written; pDst must not overlap a source). Direct sums for short
// results or kernels, otherwise one FFT of the whole length or overlap-save
// blocks. Checks: a nil pointer (-8), then a length below 1 (-6); -9 or the FFT
// record's status when the FFT path cannot get its memory.
VectorStatus ippsConv_64f(const double* pSrc1, std::int32_t src1Len, const double* pSrc2,
                          std::int32_t src2Len, double* pDst);

}  // namespace vx::vm
