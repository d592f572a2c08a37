/*
 * Double statistics, with a few float and complex entries: sums, means, standard deviation,
 * extremes with their indexes, dot products, difference norms and normalization. Each public entry
 * first runs detail::CheckVector on its length and pointers and returns a failing status
 * unchanged. Otherwise it accumulates in Extended and rounds when storing. The extremes share
 * FirstExtreme through Extreme, and the three difference norms share FoldDifferences, differing
 * only in their step and finish functions. The three normalizations share Normalize, which picks
 * the element type through the Normalized overloads.
 */
#include "vectormath/float/StatisticsKernels.h"

#include <cmath>
#include <limits>

#include "vectormath/float/BlockSums.h"
#include "vectormath/float/EntryChecks.h"
#include "vectormath/float/Extended.h"

namespace vx::vm {

namespace {

using detail::BlockSums;
using detail::Extended;
using detail::SquaredNorm;
using detail::SumBlocksOfFour;

// A + B, where the elements after the blocks go to A.
Extended Sum(const double* p, std::int32_t len) {
  BlockSums sums = SumBlocksOfFour(p, len);
  // Elements from sums.end on, which SumBlocksOfFour did not add, go to a; the total is returned
  // unrounded.
  for (std::int32_t i = sums.end; i < len; ++i) sums.a += p[i];
  return sums.a + sums.b;
}

// Once n Q - S^2 is at most this fraction of n Q, it has kept no more than
// about 64 - 38 significant bits (none at all when it is 0 or below): about
// half of a double's, so the deviation is taken from a second pass. Above it
// the one-pass result is accurate and stands as it is.
constexpr Extended kCancellationLimit = 0x1p-38L;

// Sum of the squared deviations from the mean, for data whose one-pass
// variance has cancelled.
Extended SquaredDeviations(const double* p, std::int32_t len, Extended mean) {
  // The mean arrives as S / n in Extended, not rounded to double, and each deviation is squared
  // and summed in index order.
  Extended sum = 0;
  for (std::int32_t i = 0; i < len; ++i) {
    const Extended d = p[i] - mean;
    sum += d * d;
  }
  return sum;
}

// The first element that `better` prefers to every earlier one, with its index.
template <class Better>
std::int32_t FirstExtreme(const double* p, std::int32_t len, Better better) {
  // Strict comparisons keep the earliest of equal values, so {3, 1, 1} with kLess gives index 1. A
  // NaN is never preferred, and a NaN at index 0 compares false against everything, so index 0
  // stays.
  std::int32_t best = 0;
  for (std::int32_t i = 1; i < len; ++i)
    if (better(p[i], p[best])) best = i;
  return best;
}

constexpr auto kLess = [](double x, double best) { return x < best; };
constexpr auto kGreater = [](double x, double best) { return x > best; };

// pIndx may be null, as ippsMin_64f and ippsMax_64f pass it; CheckVector sees only pSrc and
// pValue.
template <class Better>
VectorStatus Extreme(const double* pSrc, std::int32_t len, double* pValue, std::int32_t* pIndx,
                     Better better) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pValue); status != kStsOk)
    return status;
  const std::int32_t best = FirstExtreme(pSrc, len, better);
  *pValue = pSrc[best];
  if (pIndx != nullptr) *pIndx = best;
  return kStsOk;
}

// Folds `step(accumulator, pSrc1[i] - pSrc2[i])` over the differences in index
// order, the differences unrounded, and stores finish(accumulator).
template <class Step, class Finish>
VectorStatus FoldDifferences(const double* pSrc1, const double* pSrc2, std::int32_t len,
                             double* pNorm, Step step, Finish finish) {
  // Each difference is taken in Extended, so pSrc1[i] - pSrc2[i] is not first rounded to double.
  // For differences -3 and 2, the L1 norm is 5, the L2 norm is sqrt(13) and the Inf norm is 3.
  if (const VectorStatus status = detail::CheckVector(len, pSrc1, pSrc2, pNorm); status != kStsOk)
    return status;
  Extended accumulator = 0;
  for (std::int32_t i = 0; i < len; ++i)
    accumulator = step(accumulator, pSrc1[i] - Extended{pSrc2[i]});
  *pNorm = static_cast<double>(finish(accumulator));
  return kStsOk;
}

Extended Unchanged(Extended x) {
  return x;
}
Extended SquareRoot(Extended x) {
  return std::sqrt(x);
}

// The subtraction and the multiply by the unrounded reciprocal happen in Extended, with one
// rounding to the element type. The complex overload applies the same real reciprocal to both
// parts.
double Normalized(double x, double vSub, Extended reciprocal) {
  return static_cast<double>((x - Extended{vSub}) * reciprocal);
}

float Normalized(float x, float vSub, Extended reciprocal) {
  return static_cast<float>((x - Extended{vSub}) * reciprocal);
}

Complex64f Normalized(Complex64f z, Complex64f vSub, Extended reciprocal) {
  return {Normalized(z.re, vSub.re, reciprocal), Normalized(z.im, vSub.im, reciprocal)};
}

// Zero and subnormal divisors are refused alike.
template <class T, class Divisor>
VectorStatus Normalize(const T* pSrc, T* pDst, std::int32_t len, T vSub, Divisor vDiv) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  // For float, 1e-39 lies below numeric_limits<float>::min() (about 1.18e-38) and gives
  // kStsDivByZeroErr.
  if (std::fabs(vDiv) < std::numeric_limits<Divisor>::min()) return kStsDivByZeroErr;
  const Extended reciprocal = 1 / Extended{vDiv};
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = Normalized(pSrc[i], vSub, reciprocal);
  return kStsOk;
}

}  // namespace

VectorStatus ippsSum_64f(const double* pSrc, std::int32_t len, double* pSum) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pSum); status != kStsOk)
    return status;
  *pSum = static_cast<double>(Sum(pSrc, len));
  return kStsOk;
}

// The division by len happens in Extended before the single rounding, so the result is not the
// rounded sum divided afterwards.
VectorStatus ippsMean_64f(const double* pSrc, std::int32_t len, double* pMean) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pMean); status != kStsOk)
    return status;
  *pMean = static_cast<double>(Sum(pSrc, len) / len);
  return kStsOk;
}

// This uses the same block sum as ippsSum_32f but divides before rounding to float.
VectorStatus ippsMean_32f(const float* pSrc, std::int32_t len, float* pMean,
                          std::int32_t /*hint*/) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pMean); status != kStsOk)
    return status;
  *pMean = static_cast<float>(detail::SumWithRestAfterBlocks(pSrc, len) / len);
  return kStsOk;
}

VectorStatus ippsStdDev_64f(const double* pSrc, std::int32_t len, double* pStdDev) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pStdDev); status != kStsOk)
    return status;
  // A single element is refused with kStsSizeErr, since the sample formula divides by n - 1.
  if (len < 2) return kStsSizeErr;
  Extended sa = 0, sb = 0, qa = 0, qb = 0;
  std::int32_t i = 0;
  // Even positions of each block feed sa and qa, and odd positions feed sb and qb. The leftover
  // elements all go to sa and qa.
  for (; len - i >= 4; i += 4) {
    const Extended x0 = pSrc[i], x1 = pSrc[i + 1], x2 = pSrc[i + 2], x3 = pSrc[i + 3];
    sa += x0;
    sb += x1;
    sa += x2;
    sb += x3;
    qa += x0 * x0 + x2 * x2;
    qb += x1 * x1 + x3 * x3;
  }
  for (; i < len; ++i) {
    const Extended x = pSrc[i];
    sa += x;
    qa += x * x;
  }
  const Extended s = sb + sa;
  const Extended q = qb + qa;
  const Extended n = len;
  // v = nQ - S^2 is n times the sum of squared deviations. For {1, 2, 3}: n is 3, S is 6 and Q is
  // 14, so v = 42 - 36 = 6.
  const Extended v = n * q - s * s;
  Extended deviation = 0;
  // For {1e8, 1e8 + 1}, nQ = 4e16 + 4e8 + 2 and S^2 = 4e16 + 4e8 + 1, so v = 1. That is far below
  // nQ 2^-38 (about 1.5e5), so the second pass runs and gives deviations of 0.5 and sqrt(0.5 / 1).
  if (v <= n * q * kCancellationLimit) {
    deviation = std::sqrt(SquaredDeviations(pSrc, len, s / n) / (n - 1));
  } else if (!(v <= 0)) {
    // Dividing by n(n - 1) gives the sample variance: for {1, 2, 3}, 6 / 6 = 1.
    deviation = std::sqrt(v / (n * (n - 1)));
  }
  *pStdDev = static_cast<double>(deviation);
  return kStsOk;
}

VectorStatus ippsMin_64f(const double* pSrc, std::int32_t len, double* pMin) {
  return Extreme(pSrc, len, pMin, nullptr, kLess);
}

VectorStatus ippsMax_64f(const double* pSrc, std::int32_t len, double* pMax) {
  return Extreme(pSrc, len, pMax, nullptr, kGreater);
}

// Two separate passes are made, each keeping the first extreme as FirstExtreme does.
VectorStatus ippsMinMax_64f(const double* pSrc, std::int32_t len, double* pMin, double* pMax) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pMin, pMax); status != kStsOk)
    return status;
  *pMin = pSrc[FirstExtreme(pSrc, len, kLess)];
  *pMax = pSrc[FirstExtreme(pSrc, len, kGreater)];
  return kStsOk;
}

VectorStatus ippsMinIndx_64f(const double* pSrc, std::int32_t len, double* pMin,
                             std::int32_t* pIndx) {
  return Extreme(pSrc, len, pMin, pIndx, kLess);
}

VectorStatus ippsMaxIndx_64f(const double* pSrc, std::int32_t len, double* pMax,
                             std::int32_t* pIndx) {
  return Extreme(pSrc, len, pMax, pIndx, kGreater);
}

VectorStatus ippsDotProd_64f(const double* pSrc1, const double* pSrc2, std::int32_t len,
                             double* pDp) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc1, pSrc2, pDp); status != kStsOk)
    return status;
  // Each product is formed in Extended and summed in index order, then rounded once at the end.
  Extended sum = 0;
  for (std::int32_t i = 0; i < len; ++i) sum += Extended{pSrc1[i]} * pSrc2[i];
  *pDp = static_cast<double>(sum);
  return kStsOk;
}

VectorStatus ippsDotProd_64fc(const Complex64f* pSrc1, const Complex64f* pSrc2, std::int32_t len,
                              Complex64f* pDp) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc1, pSrc2, pDp); status != kStsOk)
    return status;
  Extended re = 0, im = 0;
  for (std::int32_t i = 0; i < len; ++i) {
    const Complex64f a = pSrc1[i], b = pSrc2[i];
    // This is the unconjugated product, with re adding a.re b.re before subtracting a.im b.im. For
    // example, (1 + 2i)(3 + 4i) adds -5 + 10i.
    re = (re + Extended{a.re} * b.re) - Extended{a.im} * b.im;
    im = (im + Extended{a.re} * b.im) + Extended{a.im} * b.re;
  }
  *pDp = {static_cast<double>(re), static_cast<double>(im)};
  return kStsOk;
}

VectorStatus ippsNormDiff_L1_64f(const double* pSrc1, const double* pSrc2, std::int32_t len,
                                 double* pNorm) {
  return FoldDifferences(
      pSrc1, pSrc2, len, pNorm, [](Extended sum, Extended d) { return sum + std::fabs(d); },
      Unchanged);
}

VectorStatus ippsNormDiff_L2_64f(const double* pSrc1, const double* pSrc2, std::int32_t len,
                                 double* pNorm) {
  return FoldDifferences(
      pSrc1, pSrc2, len, pNorm, [](Extended sum, Extended d) { return sum + d * d; }, SquareRoot);
}

VectorStatus ippsNormDiff_Inf_64f(const double* pSrc1, const double* pSrc2, std::int32_t len,
                                  double* pNorm) {
  return FoldDifferences(
      pSrc1, pSrc2, len, pNorm,
      [](Extended largest, Extended d) { return std::fabs(d) > largest ? std::fabs(d) : largest; },
      Unchanged);
}

VectorStatus ippsNorm_L2_64fc64f(const Complex64f* pSrc, std::int32_t len, double* pNorm) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pNorm); status != kStsOk)
    return status;
  // Even elements go to a with the imaginary square first, odd elements go to b through
  // SquaredNorm, and an odd last element goes to a. For {3 + 4i}, a = 25 and the norm is 5.
  Extended a = 0, b = 0;
  std::int32_t i = 0;
  for (; len - i >= 2; i += 2) {
    const Complex64f z0 = pSrc[i], z1 = pSrc[i + 1];
    a += Extended{z0.im} * z0.im + Extended{z0.re} * z0.re;
    b += SquaredNorm(z1);
  }
  if (i < len) a += SquaredNorm(pSrc[i]);
  *pNorm = static_cast<double>(std::sqrt(b + a));
  return kStsOk;
}

VectorStatus ippsNormalize_64f(const double* pSrc, double* pDst, std::int32_t len, double vSub,
                               double vDiv) {
  return Normalize(pSrc, pDst, len, vSub, vDiv);
}

VectorStatus ippsNormalize_32f(const float* pSrc, float* pDst, std::int32_t len, float vSub,
                               float vDiv) {
  return Normalize(pSrc, pDst, len, vSub, vDiv);
}

VectorStatus ippsNormalize_64fc(const Complex64f* pSrc, Complex64f* pDst, std::int32_t len,
                                Complex64f vSub, double vDiv) {
  return Normalize(pSrc, pDst, len, vSub, vDiv);
}

}  // namespace vx::vm
