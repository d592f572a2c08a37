#include "vectormath/float/PolarKernels.h"

#include <cmath>

#include "platform/rtl/Conversions.h"
#include "vectormath/binding/MathShims.h"
#include "vectormath/float/EntryChecks.h"
#include "vectormath/float/Extended.h"

namespace vx::vm {

namespace {

using detail::Extended;

constexpr double kInvPi = 0.3183098861837907;
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// sin t = t + t^3 (((P4 t^2 + P3) t^2 + P2) t^2 + P1) on [-pi/2, pi/2],
// within 2.3e-8.
constexpr double kP1 = -0.16666665094466732;
constexpr double kP2 = 0.008333215738643764;
constexpr double kP3 = -0.00019820663968799938;
constexpr double kP4 = 2.630033909762885e-06;
// Quotients by pi from here on have no 32-bit truncation.
constexpr Extended kTurnsLimit = 0x1p31L;

// One pass of the cartesian-to-polar conversion: pDst[i] = f(re, im) in double,
// rounded to Real.
template <class Real, class Function>
VectorStatus CartesianPass(const Real* pSrcRe, const Real* pSrcIm, Real* pDst, std::int32_t len,
                           Function f) {
  if (const VectorStatus status = detail::CheckVector(len, pSrcRe, pSrcIm, pDst); status != kStsOk)
    return status;
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = static_cast<Real>(f(pSrcRe[i], pSrcIm[i]));
  return kStsOk;
}

// The sum of squares is rounded to double before the root. Where that
// rounding overflows although the magnitude itself may be finite, the root is
// taken in extended precision instead of storing +inf.
double Magnitude(double re, double im) {
  const Extended sum = detail::SquaredNorm({re, im});
  const auto rounded = static_cast<double>(sum);
  if (std::isinf(rounded) && std::isfinite(sum)) return static_cast<double>(std::sqrt(sum));
  return CSqrt(rounded);
}

double Phase(double re, double im) {
  return CAtan2(im, re);
}

template <class Real>
VectorStatus CartToPolar(const Real* pSrcRe, const Real* pSrcIm, Real* pDstMagn, Real* pDstPhase,
                         std::int32_t len) {
  const VectorStatus magnitudes = CartesianPass(pSrcRe, pSrcIm, pDstMagn, len, Magnitude);
  const VectorStatus phases = CartesianPass(pSrcRe, pSrcIm, pDstPhase, len, Phase);
  return magnitudes != kStsOk ? magnitudes : phases;
}

// The run-time sine and cosine, each product with the magnitude rounded once.
template <class Real>
void RunTimeElement(Real magnitude, Real phase, Real& re, Real& im) {
  const double x = phase;
  im = static_cast<Real>(CSin(x) * Extended{magnitude});
  re = static_cast<Real>(CCos(x) * Extended{magnitude});
}

// After the checks, the elements taken two at a time go through pairElement
// and the last one of an odd length through the run-time functions. Each
// element's operands are read before its results are stored.
template <class Real, class PairElement>
VectorStatus PolarToCart(const Real* pSrcMagn, const Real* pSrcPhase, Real* pDstRe, Real* pDstIm,
                         std::int32_t len, PairElement pairElement) {
  if (const VectorStatus status = detail::CheckVector(len, pSrcMagn, pSrcPhase, pDstRe, pDstIm);
      status != kStsOk)
    return status;
  const std::int32_t paired = len - len % 2;
  for (std::int32_t i = 0; i < paired; ++i)
    pairElement(pSrcMagn[i], pSrcPhase[i], pDstRe[i], pDstIm[i]);
  if (paired < len)
    RunTimeElement(pSrcMagn[paired], pSrcPhase[paired], pDstRe[paired], pDstIm[paired]);
  return kStsOk;
}

Extended SinePolynomial(Extended t) {
  const Extended t2 = t * t;
  return t + t2 * t * (((kP4 * t2 + kP3) * t2 + kP2) * t2 + kP1);
}

// The phase reduced by k pi into [-pi/2, pi/2] (by reflection when needed),
// where the polynomial gives the sine and, at the complementary angle, the
// cosine; an odd k flips both signs. A phase whose k does not fit 32 bits
// (|phase| above about 6.7e9) cannot be reduced so and goes through the
// run-time functions.
void PolynomialElement(float magnitude, float phase, float& re, float& im) {
  const Extended quotient = phase * Extended{kInvPi};
  if (std::fabs(quotient) >= kTurnsLimit) {
    RunTimeElement(magnitude, phase, re, im);
    return;
  }
  const auto k = TruncToInt<std::int32_t>(quotient);
  Extended r = phase - k * Extended{kPi};
  const float s = std::signbit(phase) ? -1.0f : 1.0f;
  float c = 1.0f;
  if (std::fabs(r) > kHalfPi) {
    r = s * Extended{kPi} - r;
    c = -1.0f;
  }
  float sine = static_cast<float>(SinePolynomial(r));
  float cosine = static_cast<float>(SinePolynomial(std::fabs(s * Extended{kHalfPi} - r)));
  if (k % 2 != 0) {
    sine = -sine;
    cosine = -cosine;
  }
  im = static_cast<float>(Extended{magnitude} * sine);
  re = static_cast<float>((Extended{magnitude} * cosine) * c);
}

}  // namespace

VectorStatus ippsCartToPolar_64f(const double* pSrcRe, const double* pSrcIm, double* pDstMagn,
                                 double* pDstPhase, std::int32_t len) {
  return CartToPolar(pSrcRe, pSrcIm, pDstMagn, pDstPhase, len);
}

VectorStatus ippsCartToPolar_32f(const float* pSrcRe, const float* pSrcIm, float* pDstMagn,
                                 float* pDstPhase, std::int32_t len) {
  return CartToPolar(pSrcRe, pSrcIm, pDstMagn, pDstPhase, len);
}

VectorStatus ippsPolarToCart_64f(const double* pSrcMagn, const double* pSrcPhase, double* pDstRe,
                                 double* pDstIm, std::int32_t len) {
  return PolarToCart(pSrcMagn, pSrcPhase, pDstRe, pDstIm, len, RunTimeElement<double>);
}

VectorStatus ippsPolarToCart_32f(const float* pSrcMagn, const float* pSrcPhase, float* pDstRe,
                                 float* pDstIm, std::int32_t len) {
  return PolarToCart(pSrcMagn, pSrcPhase, pDstRe, pDstIm, len, PolynomialElement);
}

}  // namespace vx::vm
