#pragma once
// Element-wise addition, subtraction, multiplication and division of double,
// float and complex double vectors, with a second vector or with a constant.
//
// Every element is computed in extended precision from the stored operands and
// rounded once, to nearest even, on store. Checks: pointers in argument order
// (-8), then len (-6), then the divisor constant (-10); nothing is written when
// one fails. The complex vector additions and subtraction test len first.
// In-place forms with a constant take the constant first.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// pDst[i] = pSrc1[i] + pSrc2[i]
VectorStatus ippsAdd_64f(const double* pSrc1, const double* pSrc2, double* pDst, std::int32_t len);
VectorStatus ippsAdd_64fc(const Complex64f* pSrc1, const Complex64f* pSrc2, Complex64f* pDst,
                          std::int32_t len);
// pSrcDst[i] = pSrc[i] + pSrcDst[i]
VectorStatus ippsAdd_64f_I(const double* pSrc, double* pSrcDst, std::int32_t len);
VectorStatus ippsAdd_64fc_I(const Complex64f* pSrc, Complex64f* pSrcDst, std::int32_t len);

// pSrcDst[i] = pSrcDst[i] - pSrc[i]
VectorStatus ippsSub_64f_I(const double* pSrc, double* pSrcDst, std::int32_t len);
VectorStatus ippsSub_32f_I(const float* pSrc, float* pSrcDst, std::int32_t len);
VectorStatus ippsSub_64fc_I(const Complex64f* pSrc, Complex64f* pSrcDst, std::int32_t len);

// pDst[i] = pSrc1[i] * pSrc2[i]
VectorStatus ippsMul_64f(const double* pSrc1, const double* pSrc2, double* pDst, std::int32_t len);
VectorStatus ippsMul_32f(const float* pSrc1, const float* pSrc2, float* pDst, std::int32_t len);
// pSrcDst[i] = pSrc[i] * pSrcDst[i]; complex: (c + id)(a + ib) with each part
// c*a - d*b and c*b + d*a rounded once.
VectorStatus ippsMul_64f_I(const double* pSrc, double* pSrcDst, std::int32_t len);
VectorStatus ippsMul_32f_I(const float* pSrc, float* pSrcDst, std::int32_t len);
VectorStatus ippsMul_64fc_I(const Complex64f* pSrc, Complex64f* pSrcDst, std::int32_t len);

// pSrcDst[i] = pSrcDst[i] / pSrc[i]. A zero divisor stores +inf, -inf or the
// default NaN for a dividend above, below or equal to 0, goes on, and makes the
// result 6. Complex: (c + id)/(a + ib) = ((a*c + b*d) r, (a*d - b*c) r) with
// r = 1/(a^2 + b^2) unrounded; a zero divisor stores the default NaN in both parts.
VectorStatus ippsDiv_64f_I(const double* pSrc, double* pSrcDst, std::int32_t len);
VectorStatus ippsDiv_64fc_I(const Complex64f* pSrc, Complex64f* pSrcDst, std::int32_t len);

// x + val. Real val = 0: copies (or, in place, writes nothing), so -0 stays -0.
VectorStatus ippsAddC_64f(const double* pSrc, double val, double* pDst, std::int32_t len);
VectorStatus ippsAddC_64f_I(double val, double* pSrcDst, std::int32_t len);
VectorStatus ippsAddC_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                           std::int32_t len);
VectorStatus ippsAddC_64fc_I(Complex64f val, Complex64f* pSrcDst, std::int32_t len);

// x - val. Real val = 0: copies (or, in place, writes nothing).
VectorStatus ippsSubC_64f(const double* pSrc, double val, double* pDst, std::int32_t len);
VectorStatus ippsSubC_64f_I(double val, double* pSrcDst, std::int32_t len);
VectorStatus ippsSubC_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                           std::int32_t len);
VectorStatus ippsSubC_64fc_I(Complex64f val, Complex64f* pSrcDst, std::int32_t len);

// val - x
VectorStatus ippsSubCRev_64f(const double* pSrc, double val, double* pDst, std::int32_t len);
VectorStatus ippsSubCRev_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                              std::int32_t len);

// x * val. Real val = 1: copies (in place: writes nothing); real val = 0: fills
// with +0, over infinities and NaNs too. Complex: (x + iy)(vr + i vi) with
// parts vr*x - vi*y and x*vi + y*vr, each rounded once.
VectorStatus ippsMulC_64f(const double* pSrc, double val, double* pDst, std::int32_t len);
VectorStatus ippsMulC_64f_I(double val, double* pSrcDst, std::int32_t len);
VectorStatus ippsMulC_32f_I(float val, float* pSrcDst, std::int32_t len);
VectorStatus ippsMulC_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                           std::int32_t len);
VectorStatus ippsMulC_64fc_I(Complex64f val, Complex64f* pSrcDst, std::int32_t len);

// x * (1/val): a zero val (either sign; complex 0 + 0i) gives -10. Real: 1/val
// rounded to double, then as MulC (so 5/3 = 1.6666666666666665 and an
// infinite val fills with +0). Complex: the constant (vr r, -vi r) with
// r = 1/(vr^2 + vi^2) unrounded, each part rounded to double, then as MulC.
VectorStatus ippsDivC_64f(const double* pSrc, double val, double* pDst, std::int32_t len);
VectorStatus ippsDivC_64f_I(double val, double* pSrcDst, std::int32_t len);
VectorStatus ippsDivC_64fc(const Complex64f* pSrc, Complex64f val, Complex64f* pDst,
                           std::int32_t len);
VectorStatus ippsDivC_64fc_I(Complex64f val, Complex64f* pSrcDst, std::int32_t len);

}  // namespace vx::vm
