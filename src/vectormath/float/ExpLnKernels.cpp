#include "vectormath/float/ExpLnKernels.h"

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "vectormath/binding/MathShims.h"
#include "vectormath/binding/VectorTypes.h"
#include "vectormath/float/EntryChecks.h"

namespace vx::vm {

namespace {

constexpr double kInvLn2 = 0x1.71547652b82fep+0;
// ln 2 = kLn2Hi + kLn2Lo; kLn2Hi's low 21 bits are zero, so k * kLn2Hi is exact.
constexpr double kLn2Hi = 0x1.62e42feep-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kP1 = 0x1.555555555553ep-3;
constexpr double kP2 = -0x1.6c16c16bebd93p-9;
constexpr double kP3 = 0x1.1566aaf25de2cp-14;
constexpr double kP4 = -0x1.bbd41c5d26bf1p-20;
constexpr double kP5 = 0x1.6376972bea4dp-25;
constexpr double kShifter = 0x1p52;
// Between these bounds 2^k times the reduced result stays a normal double.
constexpr double kOverflowBound = 709.7822265625;
constexpr double kFlushBound = 708.39599609375;

constexpr std::int32_t kGroupSize = 4;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPositiveQuietNaN = std::bit_cast<double>(std::uint64_t{0x7FF8000000000000});

// One lane of a group, in plain double arithmetic: x = k ln 2 + (hi - lo),
// with the rational approximation's c and the divisor d = 2 - c.
struct ReducedArgument {
  double k, hi, lo, r, c, d;

  explicit ReducedArgument(double x) {
    const double shifter = std::signbit(x) ? -kShifter : kShifter;
    k = (x * kInvLn2 + shifter) - shifter;
    hi = x - k * kLn2Hi;
    lo = k * kLn2Lo;
    r = hi - lo;
    const double t = r * r;
    c = r - t * (kP1 + t * (kP2 + t * (kP3 + t * (kP4 + t * kP5))));
    d = 2 - c;
  }

  // e^x from the reciprocal of d; 2^k is applied to the exponent field.
  double Result(double reciprocalOfD) const {
    const double y = ((1 + hi) - lo) + (c * r) * reciprocalOfD;
    const auto shift = static_cast<std::uint64_t>(static_cast<std::int64_t>(k)) << 52;
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(y) + shift);
  }
};

// Four exponentials sharing one division.
std::array<double, kGroupSize> ExpOfGroup(const std::array<double, kGroupSize>& x) {
  const ReducedArgument a(x[0]), b(x[1]), c(x[2]), d(x[3]);
  const double pAB = a.d * b.d;
  const double pCD = c.d * d.d;
  const double reciprocal = 1 / (pAB * pCD);
  const double iAB = reciprocal * pCD;
  const double iCD = reciprocal * pAB;
  return {a.Result(b.d * iAB), b.Result(iAB * a.d), c.Result(d.d * iCD), d.Result(iCD * c.d)};
}

// The result of a value the range tests settle, if any.
bool SpecialExp(double x, double& result) {
  if (std::isnan(x)) {
    result = std::copysign(kPositiveQuietNaN, x);
  } else if (x >= kOverflowBound) {
    result = kInfinity;
  } else if (x <= -kFlushBound) {
    result = 0.0;
  } else {
    return false;
  }
  return true;
}

VectorStatus Exp(const double* pSrc, double* pDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  if (len < kGroupSize) {
    for (std::int32_t i = 0; i < len; ++i) pDst[i] = CExp(pSrc[i]);
    return kStsOk;
  }
  // Regular elements gathered in visiting order; each is read before any
  // result is written to its index, so source and destination may coincide.
  std::array<std::int32_t, kGroupSize> index{};
  std::array<double, kGroupSize> value{};
  std::int32_t gathered = 0;
  for (std::int32_t i = len - 1; i >= 0; --i) {
    const double x = pSrc[i];
    if (SpecialExp(x, pDst[i])) continue;
    index[gathered] = i;
    value[gathered] = x;
    if (++gathered == kGroupSize) {
      const std::array<double, kGroupSize> results = ExpOfGroup(value);
      for (std::int32_t lane = 0; lane < kGroupSize; ++lane) pDst[index[lane]] = results[lane];
      gathered = 0;
    }
  }
  for (std::int32_t lane = 0; lane < gathered; ++lane) pDst[index[lane]] = CExp(value[lane]);
  return kStsOk;
}

VectorStatus Ln(const double* pSrc, double* pDst, std::int32_t len) {
  if (const VectorStatus status = detail::CheckVector(len, pSrc, pDst); status != kStsOk)
    return status;
  VectorStatus status = kStsOk;
  for (std::int32_t i = 0; i < len; ++i) {
    const double x = pSrc[i];
    if (std::signbit(x)) {
      pDst[i] = kDefaultNaN;
      if (status == kStsOk) status = kStsWarnLnNegative;
    } else if (std::isnan(x)) {
      pDst[i] = kPositiveQuietNaN;
    } else if (x == 0) {
      pDst[i] = -kInfinity;
      if (status == kStsOk) status = kStsWarnLnZero;
    } else {
      pDst[i] = CLog(x);
    }
  }
  return status;
}

}  // namespace

VectorStatus ippsExp_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return Exp(pSrc, pDst, len);
}

VectorStatus ippsExp_64f_I(double* pSrcDst, std::int32_t len) {
  return Exp(pSrcDst, pSrcDst, len);
}

VectorStatus ippsLn_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return Ln(pSrc, pDst, len);
}

VectorStatus ippsLn_64f_I(double* pSrcDst, std::int32_t len) {
  return Ln(pSrcDst, pSrcDst, len);
}

}  // namespace vx::vm
