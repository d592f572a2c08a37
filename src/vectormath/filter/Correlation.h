#pragma once
// Auto- and cross-correlation of double and complex double vectors, by direct
// sums or through the FFT, chosen by fixed size thresholds. The destination
// must not overlap a source.
//
// Checks, before anything is written: pointers nil (-8), then lengths below 1
// (-6). -9 or the FFT record's status when the FFT path cannot get its memory.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// pDst[k] = sum_{i=0..srcLen-1-k} conj(x[i]) x[i+k], k = 0..dstLen-1 (0 for
// k >= srcLen; conj only for complex values). NormA multiplies the first
// min(srcLen, dstLen) values by 1/srcLen, NormB divides value k by srcLen - k.
VectorStatus ippsAutoCorr_64f(const double* pSrc, std::int32_t srcLen, double* pDst,
                              std::int32_t dstLen);
VectorStatus ippsAutoCorr_NormA_64f(const double* pSrc, std::int32_t srcLen, double* pDst,
                                    std::int32_t dstLen);
VectorStatus ippsAutoCorr_NormB_64f(const double* pSrc, std::int32_t srcLen, double* pDst,
                                    std::int32_t dstLen);
VectorStatus ippsAutoCorr_64fc(const Complex64f* pSrc, std::int32_t srcLen, Complex64f* pDst,
                               std::int32_t dstLen);
VectorStatus ippsAutoCorr_NormA_64fc(const Complex64f* pSrc, std::int32_t srcLen, Complex64f* pDst,
                                     std::int32_t dstLen);
VectorStatus ippsAutoCorr_NormB_64fc(const Complex64f* pSrc, std::int32_t srcLen, Complex64f* pDst,
                                     std::int32_t dstLen);

// pDst[n] = sum_i conj(x1[i]) x2[i + n + lowLag], n = 0..dstLen-1 (conj only
// for complex values); lags without overlapping terms give 0.
VectorStatus ippsCrossCorr_64f(const double* pSrc1, std::int32_t src1Len, const double* pSrc2,
                               std::int32_t src2Len, double* pDst, std::int32_t dstLen,
                               std::int32_t lowLag);
VectorStatus ippsCrossCorr_64fc(const Complex64f* pSrc1, std::int32_t src1Len,
                                const Complex64f* pSrc2, std::int32_t src2Len, Complex64f* pDst,
                                std::int32_t dstLen, std::int32_t lowLag);

}  // namespace vx::vm
