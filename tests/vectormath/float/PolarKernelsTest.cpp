/*
 * Tests the polar conversion kernels: Cartesian to polar, which writes magnitudes and phases in
 * separate passes, and polar to Cartesian, each in float and double. Overloads of CartToPolar let
 * one template drive both precisions, and results are checked by bits at known points, by units in
 * the last place against long double references, and by sentinels left in destinations after
 * failing calls. The float polar-to-Cartesian path is exercised on pairs, leftovers, the edges of
 * its reflection and phases far beyond its reduction. A last test checks that the basic dispatcher
 * binds all four conversions.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "vectormath/binding/Dispatchers.h"
#include "vectormath/float/PolarKernels.h"
#include "vectormath/float/PolarRows.h"
#include "vectormath/float/SignalRows.h"

namespace vx::vm {
namespace {

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Distance in units in the last place between two finite values of one sign.
template <class Real>
std::int64_t UlpDistance(Real a, Real b) {
  using Word = std::conditional_t<sizeof(Real) == 8, std::int64_t, std::int32_t>;
  // The word type follows the width of Real, so floats are measured in float units; the difference
  // is taken in 64 bits.
  return std::abs(static_cast<std::int64_t>(std::bit_cast<Word>(a)) - std::bit_cast<Word>(b));
}

template <class Real>
struct Polar {
  std::vector<Real> magnitude, phase;
};

// The overloads route by element type, so ToPolar and the checks below are written once for both
// precisions.
VectorStatus CartToPolar(const double* re, const double* im, double* m, double* p, int len) {
  return ippsCartToPolar_64f(re, im, m, p, len);
}
VectorStatus CartToPolar(const float* re, const float* im, float* m, float* p, int len) {
  return ippsCartToPolar_32f(re, im, m, p, len);
}

template <class Real>
Polar<Real> ToPolar(const std::vector<Real>& re, const std::vector<Real>& im) {
  // Both outputs are sized from re; callers pass im of the same length.
  Polar<Real> out{std::vector<Real>(re.size()), std::vector<Real>(re.size())};
  EXPECT_EQ(CartToPolar(re.data(), im.data(), out.magnitude.data(), out.phase.data(),
                        static_cast<int>(re.size())),
            kStsOk);
  return out;
}

TEST(PolarKernels, CartesianToPolarOfKnownPoints) {
  // (-1, +0) lies on the upper side of the cut and gives pi; (0, -2) gives magnitude 2 and phase
  // -pi/2; (9152, 7919) gives the elementwise magnitude kernel's bits, not std::hypot's; (3, -4)
  // gives 5.
  const Polar<double> out = ToPolar<double>({-1, 0, 9152, 3}, {+0.0, -2, 7919, -4});
  const double magnitude[] = {1, 2, 0x1.7a33b8d23b314p+13, 5};
  const double phase[] = {std::numbers::pi, -std::numbers::pi / 2, 0.7132956174607767,
                          -0.9272952180016122};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Bits(out.magnitude[i]), Bits(magnitude[i])) << i;
    EXPECT_EQ(Bits(out.phase[i]), Bits(phase[i])) << i;
  }
  // (-1, -0) lies on the other side of the cut.
  EXPECT_EQ(ToPolar<double>({-1}, {-0.0}).phase[0], -std::numbers::pi);
}

TEST(PolarKernels, MagnitudeBeyondTheSquaresRangeIsNotInfinite) {
  // The sum of squares exceeds the double range, the magnitude does not.
  constexpr double kMax = std::numeric_limits<double>::max();
  // 1e200 and 1e308 squared overflow, yet the magnitudes stay within a unit of the long double
  // hypot; for kMax, kMax the true magnitude is sqrt(2) times the largest double, so infinity is
  // expected.
  const Polar<double> out = ToPolar<double>({1e200, -1e308, kMax, 1e-170}, {1e200, 1e308, kMax, 0});
  EXPECT_LE(UlpDistance(out.magnitude[0], static_cast<double>(std::hypot(1e200L, 1e200L))), 1);
  EXPECT_LE(UlpDistance(out.magnitude[1], static_cast<double>(std::hypot(1e308L, 1e308L))), 1);
  EXPECT_EQ(out.magnitude[2], std::numeric_limits<double>::infinity());
  // Below the range the rounded sum is kept: 1e-340 becomes 0.
  EXPECT_EQ(out.magnitude[3], 0);
  // Equal parts put the phase at pi/4.
  EXPECT_EQ(out.phase[0], std::numbers::pi / 4);
}

template <class Real>
void ExpectCartesianToPolarMatchesLongDouble(std::int64_t maxUlps) {
  std::mt19937_64 random(7);
  // Parts within ±1e3 keep every square in range for float and double alike.
  std::uniform_real_distribution<Real> value(-1e3, 1e3);
  std::vector<Real> re(2000), im(2000);
  for (std::size_t i = 0; i < re.size(); ++i) re[i] = value(random), im[i] = value(random);
  const Polar<Real> out = ToPolar(re, im);
  for (std::size_t i = 0; i < re.size(); ++i) {
    const long double x = re[i], y = im[i];
    EXPECT_LE(UlpDistance(out.magnitude[i], static_cast<Real>(std::hypot(x, y))), maxUlps) << i;
    // Phases are compared by absolute value, so the distance ignores their signs.
    EXPECT_LE(UlpDistance(std::fabs(out.phase[i]), std::fabs(static_cast<Real>(std::atan2(y, x)))),
              maxUlps)
        << i;
  }
}

TEST(PolarKernels, CartesianToPolarMatchesLongDouble) {
  ExpectCartesianToPolarMatchesLongDouble<double>(1);
  ExpectCartesianToPolarMatchesLongDouble<float>(1);
}

// A nil destination spoils its own pass only; a nil source or a bad length
// spoils both.
template <class Real>
void ExpectPassesCheckedApart() {
  // (3, 4) has magnitude 5 and (-1, 0) has magnitude 1 and phase pi, the values expected wherever
  // a pass writes.
  const Real re[] = {3, -1}, im[] = {4, 0};
  const Real sentinel = 42;
  struct Case {
    bool nilMagnitude, nilPhase, nilSource;
    int len;
    VectorStatus expected;
    bool magnitudesWritten, phasesWritten;
  };
  // A nil phase still lets magnitudes be written, and the reverse; a nil imaginary source or
  // length 0 writes nothing; with both destinations nil and length 0 the pointer error wins over
  // the size error.
  const Case cases[] = {
      {false, true, false, 2, kStsNullPtrErr, true, false},
      {true, false, false, 2, kStsNullPtrErr, false, true},
      {false, false, true, 2, kStsNullPtrErr, false, false},
      {false, false, false, 0, kStsSizeErr, false, false},
      {true, true, false, 0, kStsNullPtrErr, false, false},
  };
  for (const Case& c : cases) {
    Real magnitude[] = {sentinel, sentinel}, phase[] = {sentinel, sentinel};
    EXPECT_EQ(CartToPolar(re, c.nilSource ? nullptr : im, c.nilMagnitude ? nullptr : magnitude,
                          c.nilPhase ? nullptr : phase, c.len),
              c.expected);
    EXPECT_EQ(magnitude[0], c.magnitudesWritten ? Real{5} : sentinel);
    EXPECT_EQ(magnitude[1], c.magnitudesWritten ? Real{1} : sentinel);
    // Only the second phase is checked: pi for (-1, 0).
    EXPECT_EQ(phase[1], c.phasesWritten ? static_cast<Real>(std::numbers::pi) : sentinel);
  }
}

TEST(PolarKernels, CartesianToPolarChecksEachPassApart) {
  ExpectPassesCheckedApart<double>();
  ExpectPassesCheckedApart<float>();
}

struct Cartesian {
  std::vector<float> re, im;
};

Cartesian ToCartesian(const std::vector<float>& magnitude, const std::vector<float>& phase) {
  Cartesian out{std::vector<float>(phase.size()), std::vector<float>(phase.size())};
  EXPECT_EQ(ippsPolarToCart_32f(magnitude.data(), phase.data(), out.re.data(), out.im.data(),
                                static_cast<int>(phase.size())),
            kStsOk);
  return out;
}

// Within one float unit of the exact value, or within the polynomial's
// absolute error where the value is tiny.
void ExpectNearExact(float actual, long double exact, long double magnitude) {
  // The reference is rounded to float before the unit count, and signs must match too, since the
  // count compares absolute values.
  const auto rounded = static_cast<float>(exact);
  const bool withinUlp = UlpDistance(std::fabs(actual), std::fabs(rounded)) <= 1 &&
                         std::signbit(actual) == std::signbit(rounded);
  EXPECT_TRUE(withinUlp || std::fabs(actual - exact) <= 2.4e-8L * magnitude)
      << actual << " vs " << static_cast<double>(exact);
}

TEST(PolarKernels, FloatPolarToCartesianOfKnownPhases) {
  // Pairs take the polynomial; -2 goes through the reflection.
  const Cartesian pair = ToCartesian({2, 2}, {0, -2});
  EXPECT_EQ(pair.re[0], 2.0f);
  EXPECT_EQ(pair.im[0], 0.0f);
  ExpectNearExact(pair.re[1], 2 * std::cos(-2.0L), 2);
  ExpectNearExact(pair.im[1], 2 * std::sin(-2.0L), 2);

  // k = 1 flips both signs in the pair; the third element takes the run time.
  const Cartesian three = ToCartesian({1, 1, 1}, {4, 4, 4});
  for (int i = 0; i < 3; ++i) {
    ExpectNearExact(three.re[i], std::cos(4.0L), 1);
    ExpectNearExact(three.im[i], std::sin(4.0L), 1);
    EXPECT_LE(UlpDistance(three.re[i], three.re[2]), 1);
    EXPECT_LE(UlpDistance(three.im[i], three.im[2]), 1);
  }

  // The float nearest pi/2 lies above it: the cosine is slightly negative.
  const float halfPi = 1.5707964f;
  const Cartesian edge = ToCartesian({3, 3, 3}, {halfPi, halfPi, halfPi});
  for (int i = 0; i < 3; ++i) {
    // The cosine of the float near pi/2 is about -4.371139e-8, scaled by the magnitude 3; the sine
    // rounds to 1, so the imaginary part is exactly 3.
    EXPECT_NEAR(edge.re[i], -4.371139e-8 * 3, 2e-14) << i;
    EXPECT_EQ(edge.im[i], 3.0f) << i;
  }
}

TEST(PolarKernels, FloatPolarToCartesianMatchesLongDouble) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<float> phase(-100, 100), magnitude(0, 1000);
  std::vector<float> m(3001), x(3001);
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = magnitude(random), x[i] = phase(random);
  // Negative zero, multiples of pi and the reflection's edges.
  x[0] = -0.0f, x[1] = 3.1415927f, x[2] = -3.1415927f, x[3] = 1.5707963f, x[4] = -1.5707964f;
  // 3001 elements leave an odd one over for the run-time path.
  const Cartesian out = ToCartesian(m, x);
  for (std::size_t i = 0; i < m.size(); ++i) {
    ExpectNearExact(out.re[i], m[i] * std::cos(static_cast<long double>(x[i])), m[i]);
    ExpectNearExact(out.im[i], m[i] * std::sin(static_cast<long double>(x[i])), m[i]);
  }
}

TEST(PolarKernels, FloatPhasesBeyondTheReductionTakeTheRunTimeFunctions) {
  // Their quotient by pi has no 32-bit truncation; reduced with a saturated
  // one, the polynomial would give values far outside [-m, m].
  const std::vector<float> m = {2, 2, 1, 1}, x = {1e10f, -1e10f, -3e12f, 5};
  const Cartesian out = ToCartesian(m, x);
  for (std::size_t i = 0; i < m.size(); ++i) {
    ExpectNearExact(out.re[i], m[i] * std::cos(static_cast<long double>(x[i])), m[i]);
    ExpectNearExact(out.im[i], m[i] * std::sin(static_cast<long double>(x[i])), m[i]);
  }
}

TEST(PolarKernels, DoublePolarToCartesianMatchesLongDouble) {
  std::mt19937_64 random(13);
  std::uniform_real_distribution<double> phase(-100, 100), magnitude(0, 1000);
  std::vector<double> m(1000), x(1000), re(1000), im(1000);
  for (std::size_t i = 0; i < m.size(); ++i) m[i] = magnitude(random), x[i] = phase(random);
  // The double conversion is held to one unit against long double on both parts.
  ASSERT_EQ(ippsPolarToCart_64f(m.data(), x.data(), re.data(), im.data(), 1000), kStsOk);
  for (std::size_t i = 0; i < m.size(); ++i) {
    const long double xl = x[i];
    EXPECT_LE(UlpDistance(re[i], static_cast<double>(m[i] * std::cos(xl))), 1) << i;
    EXPECT_LE(UlpDistance(im[i], static_cast<double>(m[i] * std::sin(xl))), 1) << i;
  }
}

template <class Real, class Entry>
void ExpectPolarToCartesianChecks(Entry entry) {
  const Real m[] = {1}, x[] = {1};
  Real re[] = {42}, im[] = {42};
  // Each of the four pointers is checked in turn; at length 0 a nil pointer still gives the
  // pointer error, so pointers come before the length.
  EXPECT_EQ(entry(nullptr, x, re, im, 1), kStsNullPtrErr);
  EXPECT_EQ(entry(m, nullptr, re, im, 1), kStsNullPtrErr);
  EXPECT_EQ(entry(m, x, nullptr, im, 1), kStsNullPtrErr);
  EXPECT_EQ(entry(m, x, re, nullptr, 1), kStsNullPtrErr);
  EXPECT_EQ(entry(m, x, re, nullptr, 0), kStsNullPtrErr);
  EXPECT_EQ(entry(m, x, re, im, 0), kStsSizeErr);
  EXPECT_EQ(entry(m, x, re, im, -3), kStsSizeErr);
  // The destinations keep 42 after every failing call.
  EXPECT_EQ(re[0], 42);
  EXPECT_EQ(im[0], 42);
}

TEST(PolarKernels, PolarToCartesianChecks) {
  ExpectPolarToCartesianChecks<double>(ippsPolarToCart_64f);
  ExpectPolarToCartesianChecks<float>(ippsPolarToCart_32f);
}

TEST(PolarRows, EveryConversionIsBoundByTheBasicDispatcher) {
  // The polar rows of the basic dispatcher table are checked against the four named conversions.
  binding::test::ExpectSignalRowsBoundToOwnRoutines(
      binding::BasicDispatcherTable(), binding::PolarRowsOfBasicDispatcher(),
      {"ippsCartToPolar_32f", "ippsPolarToCart_32f", "ippsPolarToCart_64f", "ippsCartToPolar_64f"});

  const double re[] = {0}, im[] = {-2};
  double m = 0, p = 0;
  // A call through the slot gives magnitude 2 for (0, -2).
  ASSERT_EQ(SLBasicDispatcher::ippsCartToPolar_64f(re, im, &m, &p, 1), kStsOk);
  EXPECT_EQ(m, 2);
}

}  // namespace
}  // namespace vx::vm
