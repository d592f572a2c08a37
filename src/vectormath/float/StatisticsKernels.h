#pragma once
// Reductions (sums, means, standard deviation, extremes, dot products, norms)
// and normalisation. Pointers are tested first (-8), then the length (-6);
// nothing is written when a test fails. Every intermediate is extended
// precision and only the result is rounded; the order of accumulation stated
// per entry fixes the result's last bit.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Running sums A (elements 0, 2 of each block of four, then the rest) and B
// (elements 1, 3); the sum is A + B.
VectorStatus ippsSum_64f(const double* pSrc, std::int32_t len, double* pSum);
// (A + B) / len, with A and B as in ippsSum_64f.
VectorStatus ippsMean_64f(const double* pSrc, std::int32_t len, double* pMean);
// The blocks' A + B is formed first, then the rest is added to it; `hint` is
// not read.
VectorStatus ippsMean_32f(const float* pSrc, std::int32_t len, float* pMean, std::int32_t hint);
// Sample standard deviation sqrt((n Q - S^2) / (n (n - 1))) from one pass of
// running sums, or from a second pass over the deviations from the mean where
// n Q - S^2 has cancelled to n Q 2^-38 or below; len < 2 gives -6.
VectorStatus ippsStdDev_64f(const double* pSrc, std::int32_t len, double* pStdDev);

// The first extreme element in index order.
VectorStatus ippsMin_64f(const double* pSrc, std::int32_t len, double* pMin);
VectorStatus ippsMax_64f(const double* pSrc, std::int32_t len, double* pMax);
VectorStatus ippsMinMax_64f(const double* pSrc, std::int32_t len, double* pMin, double* pMax);
// As above with the first index of the extreme; pIndx may be nil.
VectorStatus ippsMinIndx_64f(const double* pSrc, std::int32_t len, double* pMin,
                             std::int32_t* pIndx);
VectorStatus ippsMaxIndx_64f(const double* pSrc, std::int32_t len, double* pMax,
                             std::int32_t* pIndx);

// Sum of pSrc1[i] * pSrc2[i] in index order.
VectorStatus ippsDotProd_64f(const double* pSrc1, const double* pSrc2, std::int32_t len,
                             double* pDp);
// Sum of pSrc1[i] * pSrc2[i], neither operand conjugated.
VectorStatus ippsDotProd_64fc(const Complex64f* pSrc1, const Complex64f* pSrc2, std::int32_t len,
                              Complex64f* pDp);

// Sum of |pSrc1[i] - pSrc2[i]|.
VectorStatus ippsNormDiff_L1_64f(const double* pSrc1, const double* pSrc2, std::int32_t len,
                                 double* pNorm);
// Square root of the sum of (pSrc1[i] - pSrc2[i])^2.
VectorStatus ippsNormDiff_L2_64f(const double* pSrc1, const double* pSrc2, std::int32_t len,
                                 double* pNorm);
// Largest |pSrc1[i] - pSrc2[i]|, from +0.
VectorStatus ippsNormDiff_Inf_64f(const double* pSrc1, const double* pSrc2, std::int32_t len,
                                  double* pNorm);
// Square root of the sum of |pSrc[i]|^2, from running sums over pairs.
VectorStatus ippsNorm_L2_64fc64f(const Complex64f* pSrc, std::int32_t len, double* pNorm);

// pDst[i] = (pSrc[i] - vSub) * (1 / vDiv), the reciprocal kept in extended
// precision. A divisor below the type's smallest normal in magnitude gives -10.
VectorStatus ippsNormalize_64f(const double* pSrc, double* pDst, std::int32_t len, double vSub,
                               double vDiv);
VectorStatus ippsNormalize_32f(const float* pSrc, float* pDst, std::int32_t len, float vSub,
                               float vDiv);
VectorStatus ippsNormalize_64fc(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len,
                                Complex64f vSub, double vDiv);

}  // namespace vx::vm
