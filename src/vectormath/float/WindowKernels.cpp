/*
 * Builds each window's weights one pair at a time from a small stateful generator and applies them
 * through WeighPairs, which calls Next once per pair from the lowest index upward, so every
 * generator's state runs in step with n. Weigh runs the checks, constructs the generator only when
 * they pass, and then weighs. Each public entry names its window class and passes the same pointer
 * twice when working in place.
 */
#include "vectormath/float/WindowKernels.h"

#include <cmath>

#include "vectormath/binding/MathShims.h"
#include "vectormath/float/BesselI0.h"
#include "vectormath/float/ElementwiseKernels.h"
#include "vectormath/float/EntryChecks.h"
#include "vectormath/float/Extended.h"

namespace vx::vm {

namespace {

using detail::Extended;

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHammingOffset = 0.54;
constexpr double kHammingAmplitude = 0.46;
constexpr double kHannOffset = 0.5;
constexpr double kKaiserLimit = 308.0;

// The in-place square-root entry's value for one element x >= 0.
double SquareRoot(double x) {
  ippsSqrt_64f_I(&x, 1);
  return x;
}

// The product x * w stays extended and is rounded to double once, on return.
double Weighted(double x, Extended w) {
  return static_cast<double>(x * w);
}
// Both parts take the same real weight.
Complex64f Weighted(Complex64f z, Extended w) {
  return {Weighted(z.re, w), Weighted(z.im, w)};
}

// Value-initialised, so the ends get +0.0, or zero in both parts of a complex element.
template <class Element>
constexpr Element kPositiveZero{};

// Applies the window's weights to the pairs (n, len - 1 - n), n from 0 to
// len / 2 - 1, in order; pSrc may be pDst. A window that clears its ends sets
// the first pair to +0.0 and starts its weights at n = 1.
template <class Element, class Window>
void WeighPairs(const Element* pSrc, Element* pDst, std::int32_t len, Window& window) {
  const std::int32_t last = len - 1;
  std::int32_t n = 0;
  if (window.ClearsEnds()) {
    pDst[0] = pDst[last] = kPositiveZero<Element>;
    n = 1;
  }
  // With len 5 the pairs are (0, 4) and (1, 3); index 2 is the middle.
  for (; n < len / 2; ++n) {
    const Extended w = window.Next();
    pDst[n] = Weighted(pSrc[n], w);
    pDst[last - n] = Weighted(pSrc[last - n], w);
  }
  // In place the middle already holds its value, so only a separate destination needs the copy.
  if (len % 2 == 1 && pSrc != pDst) pDst[len / 2] = pSrc[len / 2];
}

// Weights 2/(len-1), 4/(len-1), ... summed step by step from n = 1.
class Bartlett {
 public:
  static constexpr std::int32_t kMinLength = 3;
  // With len 5 the step is 0.5: the ends get +0.0, the pair (1, 3) is weighted 0.5 and the middle
  // is copied.
  explicit Bartlett(std::int32_t len) : step_(2 / Extended(len - 1)) {}
  bool ClearsEnds() const { return true; }
  // Adds before returning, so the first call, at n = 1, yields one step.
  Extended Next() { return w_ += step_; }

 private:
  Extended step_;
  Extended w_ = 0;
};

// cos(n theta) and cos(2 n theta) for n = 0, 1, ..., advanced by a rotation
// through theta = 2 pi / (len - 1) rounded to double.
class CosineRecursion {
 public:
  explicit CosineRecursion(std::int32_t len) {
    const double theta = static_cast<double>(kTwoPi / Extended(len - 1));
    c1_ = CCos(theta);
    // For len 3 or more theta is at most pi, so the nonnegative root is the sine.
    s1_ = SquareRoot(static_cast<double>(1 - Extended{c1_} * c1_));
  }
  Extended Cos() const { return c_; }
  Extended CosOfDouble() const { return y_; }
  void Advance() {
    // The old cosine is held in c because the sine's update needs it.
    const Extended c = c_ * c1_ - s_ * s1_;
    s_ = s_ * c1_ + c_ * s1_;
    c_ = c;
    // The double-angle identity gives cos(2 n theta) from the new cosine.
    y_ = (c + c) * c - 1;
  }

 private:
  double c1_ = 0, s1_ = 0;
  // The state of n = 0: cos 0 = 1 and sin 0 = 0.
  Extended c_ = 1, s_ = 0, y_ = 1;
};

// offset - amplitude cos(n theta).
class RaisedCosine {
 public:
  static constexpr std::int32_t kMinLength = 3;
  RaisedCosine(std::int32_t len, double offset, double amplitude)
      : rotation_(len), offset_(offset), amplitude_(amplitude) {}
  bool ClearsEnds() const { return false; }
  // The weight comes from the current n before the rotation advances, so the first call gives
  // offset - amplitude: about 0.08 for Hamming and 0 for Hann.
  Extended Next() {
    const Extended w = offset_ - amplitude_ * rotation_.Cos();
    rotation_.Advance();
    return w;
  }

 private:
  CosineRecursion rotation_;
  double offset_, amplitude_;
};

struct Hamming : RaisedCosine {
  explicit Hamming(std::int32_t len) : RaisedCosine(len, kHammingOffset, kHammingAmplitude) {}
};

struct Hann : RaisedCosine {
  explicit Hann(std::int32_t len) : RaisedCosine(len, kHannOffset, kHannOffset) {}
};

// (A0 - 0.5 cos(n theta)) - A2 cos(2 n theta), with A0 and A2 from alpha.
class Blackman {
 public:
  static constexpr std::int32_t kMinLength = 3;
  // a0 = (alpha + 1) / 2 and a2 = alpha / 2, each rounded to double.
  Blackman(std::int32_t len, double alpha)
      : rotation_(len),
        a0_(static_cast<double>((alpha + Extended{1}) * 0.5)),
        a2_(static_cast<double>(0.5 * Extended{alpha})),
        clearsEnds_(len == 3) {}
  // With len 3 the ends are cleared and len / 2 is 1, so Next is never called and only the middle
  // is kept.
  bool ClearsEnds() const { return clearsEnds_; }
  Extended Next() {
    const Extended w = (a0_ - 0.5 * rotation_.Cos()) - a2_ * rotation_.CosOfDouble();
    rotation_.Advance();
    return w;
  }

 private:
  CosineRecursion rotation_;
  double a0_, a2_;
  bool clearsEnds_;
};

// I0(alpha sqrt(n (len - 1 - n))) / I0(beta), the quotient taken as a product
// with the reciprocal rounded to double.
class Kaiser {
 public:
  static constexpr std::int32_t kMinLength = 1;

  // Refuses a beta beyond the limit; exactly the limit is accepted.
  static VectorStatus CheckParameter(std::int32_t len, float alpha) {
    // With alpha 1, len 617 gives exactly 308 and is accepted, while len 618 gives 308.5 and is
    // refused.
    return 0.5 * std::fabs(Extended{alpha}) * (len - 1) > kKaiserLimit ? kStsKaiserAlphaErr
                                                                       : kStsOk;
  }

  Kaiser(std::int32_t len, float alpha)
      : len_(len),
        alpha_(alpha),
        reciprocal_(static_cast<double>(1 / detail::BesselI0((Extended(len - 1) * alpha) * 0.5))) {}
  bool ClearsEnds() const { return false; }
  Extended Next() {
    // Exact in 64 bits; in 32 it would overflow from len 92683 on.
    const std::int64_t product = std::int64_t{n_} * (len_ - 1 - n_);
    // n = 0 has product 0 and skips the root.
    const double q = n_ == 0 ? 0.0 : SquareRoot(static_cast<double>(product));
    ++n_;
    return detail::BesselI0(q * Extended{alpha_}) * reciprocal_;
  }

 private:
  std::int32_t len_;
  float alpha_;
  double reciprocal_;
  std::int32_t n_ = 0;
};

// Only Kaiser defines CheckParameter, so only its entries get the parameter check.
template <class Window>
concept HasParameterCheck = requires(std::int32_t len, float alpha) {
  Window::CheckParameter(len, alpha);
};

template <class Window, class Element, class... Parameter>
VectorStatus Weigh(const Element* pSrc, Element* pDst, std::int32_t len, Parameter... parameter) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  // Kaiser's minimum of 1 lets len 1 through: no pair is weighed and the one element is copied or
  // left in place.
  if (len < Window::kMinLength) return kStsSizeErr;
  if constexpr (HasParameterCheck<Window>) {
    if (const VectorStatus status = Window::CheckParameter(len, parameter...); status != kStsOk)
      return status;
  }
  // The window is built only after every check passes, so a refused Kaiser beta never reaches
  // BesselI0 and a failing call writes nothing.
  Window window(len, parameter...);
  WeighPairs(pSrc, pDst, len, window);
  return kStsOk;
}

}  // namespace

// The in-place entries pass pSrcDst as both source and destination.
VectorStatus ippsWinBartlett_64f_I(double* pSrcDst, std::int32_t len) {
  return Weigh<Bartlett>(pSrcDst, pSrcDst, len);
}
VectorStatus ippsWinBartlett_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return Weigh<Bartlett>(pSrc, pDst, len);
}
VectorStatus ippsWinBartlett_64fc_I(Complex64f* pSrcDst, std::int32_t len) {
  return Weigh<Bartlett>(pSrcDst, pSrcDst, len);
}

VectorStatus ippsWinBlackman_64f_I(double* pSrcDst, std::int32_t len, double alpha) {
  return Weigh<Blackman>(pSrcDst, pSrcDst, len, alpha);
}
VectorStatus ippsWinBlackman_64f(const double* pSrc, double* pDst, std::int32_t len, double alpha) {
  return Weigh<Blackman>(pSrc, pDst, len, alpha);
}
VectorStatus ippsWinBlackman_64fc_I(Complex64f* pSrcDst, std::int32_t len, double alpha) {
  return Weigh<Blackman>(pSrcDst, pSrcDst, len, alpha);
}

VectorStatus ippsWinHamming_64f_I(double* pSrcDst, std::int32_t len) {
  return Weigh<Hamming>(pSrcDst, pSrcDst, len);
}
VectorStatus ippsWinHamming_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return Weigh<Hamming>(pSrc, pDst, len);
}
VectorStatus ippsWinHamming_64fc_I(Complex64f* pSrcDst, std::int32_t len) {
  return Weigh<Hamming>(pSrcDst, pSrcDst, len);
}

VectorStatus ippsWinHann_64f_I(double* pSrcDst, std::int32_t len) {
  return Weigh<Hann>(pSrcDst, pSrcDst, len);
}
VectorStatus ippsWinHann_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return Weigh<Hann>(pSrc, pDst, len);
}
VectorStatus ippsWinHann_64fc_I(Complex64f* pSrcDst, std::int32_t len) {
  return Weigh<Hann>(pSrcDst, pSrcDst, len);
}

VectorStatus ippsWinKaiser_64f_I(double* pSrcDst, std::int32_t len, float alpha) {
  return Weigh<Kaiser>(pSrcDst, pSrcDst, len, alpha);
}
VectorStatus ippsWinKaiser_64f(const double* pSrc, double* pDst, std::int32_t len, float alpha) {
  return Weigh<Kaiser>(pSrc, pDst, len, alpha);
}
VectorStatus ippsWinKaiser_64fc_I(Complex64f* pSrcDst, std::int32_t len, float alpha) {
  return Weigh<Kaiser>(pSrcDst, pSrcDst, len, alpha);
}

}  // namespace vx::vm
