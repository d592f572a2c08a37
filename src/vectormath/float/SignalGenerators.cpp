#include "vectormath/float/SignalGenerators.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Conversions.h"
#include "vectormath/binding/MathShims.h"
#include "vectormath/float/EntryChecks.h"
#include "vectormath/float/Extended.h"
#include "vectormath/float/UniformSource.h"

namespace vx::vm {

namespace {

using detail::Extended;

// Maps r onto a range: slightly above 2^-32, so r = -2^31 lands a hair below low.
constexpr double kUniformScale = 0x1.0000000000007p-32;
// Maps r into the open interval (-1, 1): slightly below 2^-31.
constexpr double kPolarScale = 0x1.ffffffffffd09p-32;
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;
constexpr double kInvTwoPi = 0.15915494309189535;
constexpr double kHalfPi = 1.5707963267948966;

// The value truncated to 32 bits, of which the low 16 are kept (no saturation).
std::int16_t LowBitsOfTruncated(Extended value) {
  return static_cast<std::int16_t>(TruncToInt<std::int32_t>(value));
}

// Fills pDst with map(r) for the source's outputs and hands the seed word back.
template <class T, class Map>
VectorStatus FillFromSource(T* pDst, std::int32_t len, std::uint32_t* pSeed, Map map) {
  if (const VectorStatus status = detail::CheckVector(len, pDst, pSeed); status != kStsOk)
    return status;
  UniformSource source(*pSeed);
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = map(source.Next());
  *pSeed = source.SeedWord();
  return kStsOk;
}

struct GaussPair {
  Extended first;
  Extended second;
};

// Draws pairs until one lies inside the unit circle (its draws are used up
// either way) and maps it onto mean and stdDev.
GaussPair DrawGaussPair(UniformSource& source, Extended mean, Extended stdDev) {
  Extended u1, u2, s;
  do {
    u1 = source.Next() * Extended{kPolarScale};
    u2 = source.Next() * Extended{kPolarScale};
    s = u1 * u1 + u2 * u2;
  } while (!(s < 1 && s != 0));
  const double u1d = static_cast<double>(u1);
  const double u2d = static_cast<double>(u2);
  const double sd = static_cast<double>(s);
  const double f = CSqrt(static_cast<double>(-2 * Extended{CLog(sd)} / sd));
  const Extended t = f * stdDev;
  return {mean + t * u2d, mean + t * u1d};
}

std::int16_t ClampedSample(Extended value) {
  return static_cast<std::int16_t>(std::clamp(TruncToInt<std::int32_t>(value), -32768, 32767));
}

// The advanced phase handed back to the caller: p rounded to float, or 0 when p
// is negative or its rounding reaches 2 pi, which the next call would refuse.
float HandedBackPhase(Extended p) {
  const float rounded = static_cast<float>(p);
  return p >= 0 && rounded < kTwoPi ? rounded : 0.0f;
}

bool OutsideTurn(float phase) {
  return phase < 0 || phase >= kTwoPi;
}
bool OutsideFrequencyRange(float rFreq) {
  return rFreq < 0 || rFreq >= 0.5;
}

// Tone phase after len samples: the wrap count comes from the double nearest
// P / (2 pi), the remainder from P rounded to double.
Extended AdvancedTonePhase(float phase, Extended w, std::int32_t len) {
  const Extended p = phase + w * len;
  const double turns = CFloor(static_cast<double>(p * kInvTwoPi));
  return static_cast<double>(p) - Extended{turns} * kTwoPi;
}

// Triangle phase after len samples, with the wrap count floored in extended.
Extended AdvancedTrianglePhase(float phase, Extended w, std::int32_t len) {
  const Extended p = w * len + phase;
  const Extended q = Extended{kInvTwoPi} * p;
  Extended turns = std::nearbyint(q);
  if (turns > q) turns -= 1;
  return p - turns * kTwoPi;
}

// The triangle wave's walk: a straight step per sample, reflected off the
// corners at +-M onto the other edge (or wrapped across it on long steps).
class TriangleWalk {
 public:
  TriangleWalk(Extended magn, float rFreq, float asym, float phase)
      : m_(magn),
        h_(kPi + Extended{asym}),
        g_(kPi - Extended{asym}),
        fallingSlope_(static_cast<double>(-(kFourPi * m_ * rFreq) / h_)),
        risingSlope_(static_cast<double>((kFourPi * m_ * rFreq) / g_)),
        risingWrap_(static_cast<double>(kFourPi * m_ / g_)),
        fallingWrap_(static_cast<double>(kFourPi * m_ / h_)),
        downRatio_(-g_ / h_),
        downOffset_(m_ - m_ * downRatio_),
        upRatio_(-h_ / g_),
        upOffset_(static_cast<double>(m_ * upRatio_ - m_)) {
    const Extended x = phase < h_ ? 1 - 2 * Extended{phase} / h_ : 2 * (phase - h_) / g_ - 1;
    slope_ = phase < h_ ? fallingSlope_ : risingSlope_;
    rising_ = slope_ > 0;
    y_ = x * m_;
  }

  Extended value() const { return y_; }

  void Step() {
    const Extended next = y_ + slope_;
    if (rising_ && next > m_) {
      const Extended reflected = next * downRatio_ + downOffset_;
      if (reflected >= -m_) {
        Turn(reflected, fallingSlope_, false);
      } else {
        y_ = next - risingWrap_;
      }
    } else if (!rising_ && next < -m_) {
      const Extended reflected = next * upRatio_ + upOffset_;
      if (reflected <= m_) {
        Turn(reflected, risingSlope_, true);
      } else {
        y_ = next + fallingWrap_;
      }
    } else {
      y_ = next;
    }
  }

 private:
  void Turn(Extended y, double slope, bool nowRising) {
    y_ = y;
    slope_ = slope;
    rising_ = nowRising;
  }

  const Extended m_, h_, g_;  // peak; lengths of the falling and rising edges
  const double fallingSlope_, risingSlope_;
  const double risingWrap_, fallingWrap_;
  const Extended downRatio_, downOffset_;
  const Extended upRatio_;
  const double upOffset_;
  Extended y_;
  double slope_;
  bool rising_;
};

}  // namespace

VectorStatus ippsRandUniform_Direct_64f(double* pDst, std::int32_t len, double low, double high,
                                        std::uint32_t* pSeed) {
  const Extended scale = (Extended{high} - low) * kUniformScale;
  const Extended mid = (Extended{low} + high) * 0.5L;
  return FillFromSource(pDst, len, pSeed,
                        [=](std::int32_t r) { return static_cast<double>(r * scale + mid); });
}

VectorStatus ippsRandUniform_Direct_16s(std::int16_t* pDst, std::int32_t len, std::int16_t low,
                                        std::int16_t high, std::uint32_t* pSeed) {
  const Extended scale = Extended(std::int32_t{high} - std::int32_t{low}) * kUniformScale;
  const Extended mid = (Extended(low) + high) * 0.5L;
  return FillFromSource(pDst, len, pSeed,
                        [=](std::int32_t r) { return LowBitsOfTruncated(r * scale + mid); });
}

VectorStatus ippsRandGauss_Direct_16s(std::int16_t* pDst, std::int32_t len, std::int16_t mean,
                                      std::int16_t stdDev, std::uint32_t* pSeed) {
  if (const VectorStatus status = detail::CheckVector(len, pDst, pSeed); status != kStsOk)
    return status;
  UniformSource source(*pSeed);
  GaussPair pair = DrawGaussPair(source, mean, stdDev);
  std::int32_t i = 0;
  for (; len - i >= 2; i += 2) {
    pDst[i] = ClampedSample(pair.first);
    pDst[i + 1] = ClampedSample(pair.second);
    pair = DrawGaussPair(source, mean, stdDev);
  }
  if (i < len) pDst[i] = ClampedSample(pair.first);
  *pSeed = source.SeedWord();
  return kStsOk;
}

VectorStatus ippsTone_Direct_16s(std::int16_t* pDst, std::int32_t len, std::int16_t magn,
                                 float rFreq, float* pPhase, std::int32_t /*hint*/) {
  if (pPhase == nullptr) return kStsNullPtrErr;
  if (magn <= 0) return kStsToneMagnErr;
  if (OutsideFrequencyRange(rFreq)) return kStsToneFreqErr;
  if (OutsideTurn(*pPhase)) return kStsTonePhaseErr;
  if (const VectorStatus status = detail::CheckVector(len, pDst); status != kStsOk) return status;

  const float phase = *pPhase;
  const Extended w = kTwoPi * Extended{rFreq};
  *pPhase = HandedBackPhase(AdvancedTonePhase(phase, w, len));

  // y[n] = magn cos(phase + n w) through y[n] = k2 y[n-1] - y[n-2] for n = 2, 3
  // and then y[n] = K y[n-2] - y[n-4], two interleaved chains, with the values
  // carried unrounded; y[0] and y[1] enter them rounded to double.
  Extended y[4];
  y[0] = magn * Extended{CCos(phase)};
  pDst[0] = LowBitsOfTruncated(y[0]);
  if (len == 1) return kStsOk;
  y[1] = magn * Extended{CCos(static_cast<double>(phase + w))};
  pDst[1] = LowBitsOfTruncated(y[1]);
  if (len == 2) return kStsOk;
  y[0] = static_cast<double>(y[0]);
  y[1] = static_cast<double>(y[1]);
  const Extended k2 = 2 * Extended{CCos(static_cast<double>(w))};
  y[2] = k2 * y[1] - y[0];
  pDst[2] = LowBitsOfTruncated(y[2]);
  if (len == 3) return kStsOk;
  y[3] = k2 * y[2] - y[1];
  pDst[3] = LowBitsOfTruncated(y[3]);
  const Extended k = k2 * k2 - 2;
  // y[n % 4] holds y[n - 4] until it is replaced by y[n].
  for (std::int32_t n = 4; n < len; ++n) {
    y[n % 4] = k * y[(n - 2) % 4] - y[n % 4];
    pDst[n] = LowBitsOfTruncated(y[n % 4]);
  }
  return kStsOk;
}

VectorStatus ippsTriangle_Direct_16s(std::int16_t* pDst, std::int32_t len, std::int16_t magn,
                                     float rFreq, float asym, float* pPhase) {
  if (pPhase == nullptr) return kStsNullPtrErr;
  if (magn <= 0) return kStsTrnglMagnErr;
  if (OutsideFrequencyRange(rFreq)) return kStsTrnglFreqErr;
  if (asym < -kPi || asym >= kPi) return kStsTrnglAsymErr;
  if (OutsideTurn(*pPhase)) return kStsTrnglPhaseErr;
  if (const VectorStatus status = detail::CheckVector(len, pDst); status != kStsOk) return status;

  const float phase = *pPhase;
  const Extended w = kTwoPi * Extended{rFreq};
  *pPhase = HandedBackPhase(AdvancedTrianglePhase(phase, w, len));

  TriangleWalk walk(magn, rFreq, asym, phase);
  for (std::int32_t i = 0; i < len; ++i) {
    pDst[i] = LowBitsOfTruncated(walk.value());
    walk.Step();
  }
  return kStsOk;
}

VectorStatus ippsVectorJaehne_64f(double* pDst, std::int32_t len, double magn) {
  if (const VectorStatus status = detail::CheckVector(len, pDst); status != kStsOk) return status;
  if (magn < 0) return kStsJaehneMagnErr;
  if (len == 1) {
    pDst[0] = 0.0;
    return kStsOk;
  }
  const double step = static_cast<double>(Extended{kHalfPi} / len);
  for (std::int32_t i = 0; i < len; ++i) {
    const double angle = static_cast<double>((Extended{step} * i) * i);
    pDst[i] = static_cast<double>(magn * Extended{CSin(angle)});
  }
  return kStsOk;
}

}  // namespace vx::vm
