#pragma once
// Element-wise kernels on doubles, floats and complex doubles: magnitudes,
// power, phase, parts, absolute values, squares, square roots and thresholds.
// Every entry tests its pointers in argument order (-8), then len < 1 (-6),
// and writes nothing when a test fails. Results are computed in extended
// precision and rounded once when stored, unless stated.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// pDst[i] = CSqrt(double(re^2 + im^2)): the sum rounded to double before the
// root, never scaled like hypot (so 1e-170 gives 0).
VectorStatus ippsMagnitude_64fc(const Complex64f* pSrc, double* pDst, std::int32_t len);
// pDst[i] = im^2 + re^2.
VectorStatus ippsPowerSpectr_64fc(const Complex64f* pSrc, double* pDst, std::int32_t len);
// pDst[i] = CAtan2(im, re), in [-pi, pi].
VectorStatus ippsPhase_64fc(const Complex64f* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsReal_64fc(const Complex64f* pSrc, double* pDstRe, std::int32_t len);
VectorStatus ippsImag_64fc(const Complex64f* pSrc, double* pDstIm, std::int32_t len);

// pDst[i] = (pSrcRe[i], pSrcIm[i]); a nil source gives +0 parts. Checks: pDst
// (-8), len (-6), both sources nil (-8).
VectorStatus ippsRealToCplx_64f(const double* pSrcRe, const double* pSrcIm, Complex64f* pDst,
                                std::int32_t len);
// As the 64f entry; the float bit patterns are copied unchanged.
VectorStatus ippsRealToCplx_32f(const float* pSrcRe, const float* pSrcIm, Complex32f* pDst,
                                std::int32_t len);

// |x|: the sign bit cleared.
VectorStatus ippsAbs_64f(const double* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsAbs_64f_I(double* pSrcDst, std::int32_t len);
// x * x.
VectorStatus ippsSqr_64f(const double* pSrc, double* pDst, std::int32_t len);
VectorStatus ippsSqr_64f_I(double* pSrcDst, std::int32_t len);
// CSqrt(x) for x >= 0; the default NaN and status 3 for x < 0; the default NaN
// for a NaN element.
VectorStatus ippsSqrt_64f(const double* pSrc, double* pDst, std::int32_t len);
// As above, but zeros and NaN elements are left as they are.
VectorStatus ippsSqrt_64f_I(double* pSrcDst, std::int32_t len);

// ((re - im) * (re + im), (re * im) * 2).
VectorStatus ippsSqr_64fc(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len);
VectorStatus ippsSqr_64fc_I(Complex64f* pSrcDst, std::int32_t len);
// The principal square root.
VectorStatus ippsSqrt_64fc(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len);
VectorStatus ippsSqrt_64fc_I(Complex64f* pSrcDst, std::int32_t len);

// Relation code of the thresholds: 4 clips elements above the level, any other
// value raises elements below it.
inline constexpr std::int32_t kThresholdGreater = 4;

// x clipped to level as relOp says; the stored level is the argument itself.
VectorStatus ippsThreshold_64f(const double* pSrc, double* pDst, std::int32_t len, double level,
                               std::int32_t relOp);
VectorStatus ippsThreshold_64f_I(double* pSrcDst, std::int32_t len, double level,
                                 std::int32_t relOp);
VectorStatus ippsThreshold_32f_I(float* pSrcDst, std::int32_t len, float level, std::int32_t relOp);
// Magnitudes clipped to level with the direction kept; when raising, a zero
// element becomes (level, 0) (in place only its real part is written). A
// negative level gives -19 after the pointer and length checks.
VectorStatus ippsThreshold_64fc(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len,
                                double level, std::int32_t relOp);
VectorStatus ippsThreshold_64fc_I(Complex64f* pSrcDst, std::int32_t len, double level,
                                  std::int32_t relOp);

}  // namespace vx::vm
