/*
 * Element-by-element functions on double, float and complex double vectors: magnitude, power
 * spectrum, phase, part extraction, packing reals into complexes, absolute value, square, square
 * root and threshold. Most of them run through Map, which does the shared pointer and length
 * checks and then writes each destination element from the matching source element, so a failed
 * check writes nothing. Products and sums of squares are formed in extended precision and rounded
 * once to the destination type. The complex root picks double or extended intermediates per
 * element, and the complex threshold rescales the magnitude while keeping the direction.
 */
#include "vectormath/float/ElementwiseKernels.h"

#include <cfloat>
#include <cmath>

#include "vectormath/binding/MathShims.h"
#include "vectormath/float/EntryChecks.h"
#include "vectormath/float/Extended.h"
#include "vectormath/float/MagnitudeRow.h"

namespace vx::vm {

namespace {

using detail::Extended;
using detail::SquaredNorm;

// pDst[i] = op(pSrc[i]) after the common checks; pSrc may equal pDst.
template <class Src, class Dst, class Op>
VectorStatus Map(const Src* pSrc, Dst* pDst, std::int32_t len, Op op) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  // Each index is read before its own store and visited once, which is why pSrc may equal pDst.
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = op(pSrc[i]);
  return kStsOk;
}

// Checks pDst, then len, then fails only when both sources are nil. A single nil source gives 0
// for that part, so pSrcIm nil turns x into (x, 0).
template <class Real, class Complex>
VectorStatus RealToComplex(const Real* pSrcRe, const Real* pSrcIm, Complex* pDst,
                           std::int32_t len) {
  if (pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  if (pSrcRe == nullptr && pSrcIm == nullptr) return kStsNullPtrErr;
  for (std::int32_t i = 0; i < len; ++i)
    pDst[i] = {pSrcRe != nullptr ? pSrcRe[i] : Real{0}, pSrcIm != nullptr ? pSrcIm[i] : Real{0}};
  return kStsOk;
}

// Only kThresholdGreater caps values above level; any other relOp raises values below it. A NaN
// element fails both comparisons and passes through unchanged.
template <class Real>
VectorStatus ClipReals(const Real* pSrc, Real* pDst, std::int32_t len, Real level,
                       std::int32_t relOp) {
  if (relOp == kThresholdGreater)
    return Map(pSrc, pDst, len, [level](Real x) { return x > level ? level : x; });
  return Map(pSrc, pDst, len, [level](Real x) { return x < level ? level : x; });
}

// The out-of-place root stores the default NaN for a NaN element as well: it
// matches neither the negative nor the non-negative case, and the destination
// must not keep stale data.
VectorStatus RealRoots(const double* pSrc, double* pDst, std::int32_t len, bool inPlace) {
  // Set by any negative element; the loop still goes on over the whole vector.
  bool negative = false;
  const VectorStatus status = Map(pSrc, pDst, len, [&](double x) {
    if (x < 0) {
      negative = true;
      return kDefaultNaN;
    }
    // In place, +0, -0 and NaN fail x > 0 and are written back as they are.
    if (inPlace) return x > 0 ? CSqrt(x) : x;
    return x >= 0 ? CSqrt(x) : kDefaultNaN;
  });
  if (status != kStsOk) return status;
  // The warning comes only after every element has been stored.
  return negative ? kStsWarnSqrtNegative : kStsOk;
}

// For 3+4i: (3 - 4)(3 + 4) = -7 and 3*4*2 = 24, giving -7+24i, each part rounded once.
Complex64f Square(Complex64f z) {
  const Extended re = z.re, im = z.im;
  return {static_cast<double>((re - im) * (re + im)), static_cast<double>((re * im) * 2)};
}

// The overload is chosen by Narrow: doubles go through CSqrt, extended values through std::sqrt.
double RootOf(double x) {
  return CSqrt(x);
}
Extended RootOf(Extended x) {
  return std::sqrt(x);
}

// The principal root from the halved parts a and b, with the intermediates
// (a, b, |z|/2 and the sums under the roots) stored as Narrow.
template <class Narrow>
Complex64f PrincipalRoot(Complex64f z) {
  const Narrow a = static_cast<Narrow>(z.re * Extended{0.5});
  const Narrow b = static_cast<Narrow>(z.im * Extended{0.5});
  // r is |z|/2, formed from the halved parts.
  const Narrow r = RootOf(static_cast<Narrow>(Extended{a} * a + Extended{b} * b));
  // u is sqrt((|z| + re)/2). For 3+4i: a = 1.5, b = 2, r = 2.5, u = 2, b/u = 1, giving 2+i.
  if (z.re > 0) {
    const Narrow u = RootOf(static_cast<Narrow>(Extended{r} + a));
    return {static_cast<double>(u), static_cast<double>(b / Extended{u})};
  }
  // For -3+4i: r - a = 4, v = 2 takes the sign of b, and b/v = 1, giving 1+2i.
  if (z.re < 0) {
    Narrow v = RootOf(static_cast<Narrow>(Extended{r} - a));
    if (b < 0) v = -v;
    return {static_cast<double>(b / Extended{v}), static_cast<double>(v)};
  }
  // Reached when re is 0, or NaN, which fails both tests. For 8i: b = 4 and t = 2, giving 2+2i.
  const Narrow t = RootOf(b >= 0 ? b : -b);
  return {static_cast<double>(t), static_cast<double>(b >= 0 ? t : -t)};
}

// Intermediates are doubles, except where (|z|/2)^2 leaves the double's normal
// range: there a double would lose the halves' low bits or flush the sum to 0
// (a root of 0/0 at re = 2^-1074) or overflow it, while the extended range
// holds them and gives the correctly rounded small or large root.
Complex64f ComplexRoot(Complex64f z) {
  // The halves' squared norm, held in extended precision.
  const Extended halfNormSquared = SquaredNorm(z) * 0.25L;
  // Zero, infinite and NaN values stay on the double path. For 1e200+0i the value is about
  // 2.5e399, finite in extended but above DBL_MAX, so the extended path is taken.
  const bool beyondDoubles = (halfNormSquared > 0 && halfNormSquared < DBL_MIN) ||
                             (halfNormSquared > DBL_MAX && std::isfinite(halfNormSquared));
  return beyondDoubles ? PrincipalRoot<Extended>(z) : PrincipalRoot<double>(z);
}

// The magnitude of z clipped to level, its direction kept. When raising, a
// zero element becomes (level, zeroIm).
Complex64f ClipMagnitude(Complex64f z, double level, bool greater, double zeroIm) {
  // Squares are compared so the test needs no root. For 3+4i with level 10 while raising: m = 25,
  // k = 2, giving 6+8i; capping at 2.5 gives k = 0.5, giving 1.5+2i.
  const Extended levelSquared = Extended{level} * level;
  const Extended m = SquaredNorm(z);
  // A zero element has no direction to scale, so raising handles it below. A NaN m fails both
  // tests and z is returned as is.
  const bool clip = greater ? m > levelSquared : m < levelSquared && m != 0;
  if (clip) {
    const Extended k = std::sqrt(levelSquared / m);
    return {static_cast<double>(z.re * k), static_cast<double>(z.im * k)};
  }
  if (!greater && m == 0) return {level, zeroIm};
  return z;
}

VectorStatus ClipComplex(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len, double level,
                         std::int32_t relOp, bool inPlace) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  // A negative level is rejected after the pointer and length checks, before anything is stored.
  if (level < 0) return kStsThreshNegLevelErr;
  // Any relOp other than kThresholdGreater raises small magnitudes, as for the reals.
  const bool greater = relOp == kThresholdGreater;
  // In place, only the real part of a raised zero element is written.
  return Map(pSrc, pDst, len,
             [=](Complex64f z) { return ClipMagnitude(z, level, greater, inPlace ? z.im : 0.0); });
}

}  // namespace

VectorStatus ippsMagnitude_64fc(const Complex64f* pSrc, double* pDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  detail::MagnitudeRow(pSrc, pDst, len);
  return kStsOk;
}

// The imaginary square is added first; 3+4i gives 25.
VectorStatus ippsPowerSpectr_64fc(const Complex64f* pSrc, double* pDst, std::int32_t len) {
  return Map(pSrc, pDst, len, [](Complex64f z) {
    return static_cast<double>(Extended{z.im} * z.im + Extended{z.re} * z.re);
  });
}

// The imaginary part is passed first, as the y of atan2.
VectorStatus ippsPhase_64fc(const Complex64f* pSrc, double* pDst, std::int32_t len) {
  return Map(pSrc, pDst, len, [](Complex64f z) { return CAtan2(z.im, z.re); });
}

VectorStatus ippsReal_64fc(const Complex64f* pSrc, double* pDstRe, std::int32_t len) {
  return Map(pSrc, pDstRe, len, [](Complex64f z) { return z.re; });
}

VectorStatus ippsImag_64fc(const Complex64f* pSrc, double* pDstIm, std::int32_t len) {
  return Map(pSrc, pDstIm, len, [](Complex64f z) { return z.im; });
}

VectorStatus ippsRealToCplx_64f(const double* pSrcRe, const double* pSrcIm, Complex64f* pDst,
                                std::int32_t len) {
  return RealToComplex(pSrcRe, pSrcIm, pDst, len);
}

VectorStatus ippsRealToCplx_32f(const float* pSrcRe, const float* pSrcIm, Complex32f* pDst,
                                std::int32_t len) {
  return RealToComplex(pSrcRe, pSrcIm, pDst, len);
}

// std::fabs clears the sign bit, so -0 becomes +0.
VectorStatus ippsAbs_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return Map(pSrc, pDst, len, [](double x) { return std::fabs(x); });
}

VectorStatus ippsAbs_64f_I(double* pSrcDst, std::int32_t len) {
  return ippsAbs_64f(pSrcDst, pSrcDst, len);
}

VectorStatus ippsSqr_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return Map(pSrc, pDst, len, [](double x) { return static_cast<double>(Extended{x} * x); });
}

VectorStatus ippsSqr_64f_I(double* pSrcDst, std::int32_t len) {
  return ippsSqr_64f(pSrcDst, pSrcDst, len);
}

VectorStatus ippsSqrt_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return RealRoots(pSrc, pDst, len, false);
}

// Unlike the out-of-place form, -0 and NaN are left untouched here instead of being stored again.
VectorStatus ippsSqrt_64f_I(double* pSrcDst, std::int32_t len) {
  return RealRoots(pSrcDst, pSrcDst, len, true);
}

VectorStatus ippsSqr_64fc(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len) {
  return Map(pSrc, pDst, len, Square);
}

VectorStatus ippsSqr_64fc_I(Complex64f* pSrcDst, std::int32_t len) {
  return Map(pSrcDst, pSrcDst, len, Square);
}

VectorStatus ippsSqrt_64fc(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len) {
  return Map(pSrc, pDst, len, ComplexRoot);
}

VectorStatus ippsSqrt_64fc_I(Complex64f* pSrcDst, std::int32_t len) {
  return Map(pSrcDst, pSrcDst, len, ComplexRoot);
}

VectorStatus ippsThreshold_64f(const double* pSrc, double* pDst, std::int32_t len, double level,
                               std::int32_t relOp) {
  return ClipReals(pSrc, pDst, len, level, relOp);
}

VectorStatus ippsThreshold_64f_I(double* pSrcDst, std::int32_t len, double level,
                                 std::int32_t relOp) {
  return ClipReals<double>(pSrcDst, pSrcDst, len, level, relOp);
}

VectorStatus ippsThreshold_32f_I(float* pSrcDst, std::int32_t len, float level,
                                 std::int32_t relOp) {
  return ClipReals<float>(pSrcDst, pSrcDst, len, level, relOp);
}

VectorStatus ippsThreshold_64fc(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len,
                                double level, std::int32_t relOp) {
  return ClipComplex(pSrc, pDst, len, level, relOp, false);
}

VectorStatus ippsThreshold_64fc_I(Complex64f* pSrcDst, std::int32_t len, double level,
                                  std::int32_t relOp) {
  // The in-place flag changes only a raised zero element, whose imaginary zero keeps its sign (a
  // -0 stays -0).
  return ClipComplex(pSrcDst, pSrcDst, len, level, relOp, true);
}

}  // namespace vx::vm
