/*
 * Tests the elementwise double and float kernels (magnitude, power spectrum, phase, real and
 * imaginary parts, real-to-complex packing, absolute value, square, square root and thresholds)
 * against fixed cases, bit patterns and long double oracles, and checks that dispatcher slots
 * reach them. Each kernel takes source and destination pointers and a length and returns a
 * VectorStatus; the _I variants work in place on the destination alone. Failing argument checks
 * must leave every destination untouched: in most entries pointers are checked before the length,
 * and a negative threshold level is checked last. Results are mostly compared through Bits so that
 * signed zeros and NaN patterns count.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "vectormath/float/ElementwiseKernels.h"
#include "vectormath/float/ElementwiseRows.h"

namespace vx::vm {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTiny = 0x1p-1074;  // smallest subnormal

// Compares through the raw pattern so that +0 and -0, and different NaNs, are told apart, which ==
// would not do.
std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// Distance in units of the last place between two finite doubles of one sign.
std::int64_t UlpDistance(double a, double b) {
  // For doubles of one sign the patterns grow by one per representable step, so their difference
  // counts the steps; 1.0 and the next double above it give 1. Operands of opposite sign give a
  // meaningless count, so callers pass same-sign values.
  return std::abs(static_cast<std::int64_t>(Bits(a)) - static_cast<std::int64_t>(Bits(b)));
}

TEST(ElementwiseKernels, ChecksComeFirstAndWriteNothing) {
  // Each entry called with a source (or nil), a destination (or nil) and len.
  using Call = std::function<VectorStatus(bool, bool, std::int32_t)>;
  // The sources hold valid values, so only the nil flags and the length decide each status.
  Complex64f csrc[2] = {{3, 4}, {1, 1}};
  double rsrc[2] = {4, 9};
  // Every destination starts at 7; the closing loops check that no failing call changed it.
  float fdst[2] = {7, 7};
  Complex64f cdst[2] = {{7, 7}, {7, 7}};
  double rdst[2] = {7, 7};
  // Each helper maps a flag to its buffer or to nullptr, so one lambda per entry covers every nil
  // combination.
  auto c = [&](bool s) { return s ? csrc : nullptr; };
  auto r = [&](bool s) { return s ? rsrc : nullptr; };
  auto cd = [&](bool d) { return d ? cdst : nullptr; };
  auto rd = [&](bool d) { return d ? rdst : nullptr; };
  auto fd = [&](bool d) { return d ? fdst : nullptr; };
  // The order is fixed because the loops below pick entries by index: 7, 9, 11, 13, 15, 17, 18 and
  // 20 work in place and ignore the source flag; 5 passes one real buffer as both parts, so a nil
  // flag leaves it no source at all; 19 and 20 pass the negative level -1.
  const Call calls[] = {
      [&](bool s, bool d, int n) { return ippsMagnitude_64fc(c(s), rd(d), n); },
      [&](bool s, bool d, int n) { return ippsPowerSpectr_64fc(c(s), rd(d), n); },
      [&](bool s, bool d, int n) { return ippsPhase_64fc(c(s), rd(d), n); },
      [&](bool s, bool d, int n) { return ippsReal_64fc(c(s), rd(d), n); },
      [&](bool s, bool d, int n) { return ippsImag_64fc(c(s), rd(d), n); },
      [&](bool s, bool d, int n) { return ippsRealToCplx_64f(r(s), r(s), cd(d), n); },
      [&](bool s, bool d, int n) { return ippsAbs_64f(r(s), rd(d), n); },
      [&](bool, bool d, int n) { return ippsAbs_64f_I(rd(d), n); },
      [&](bool s, bool d, int n) { return ippsSqr_64f(r(s), rd(d), n); },
      [&](bool, bool d, int n) { return ippsSqr_64f_I(rd(d), n); },
      [&](bool s, bool d, int n) { return ippsSqrt_64f(r(s), rd(d), n); },
      [&](bool, bool d, int n) { return ippsSqrt_64f_I(rd(d), n); },
      [&](bool s, bool d, int n) { return ippsSqr_64fc(c(s), cd(d), n); },
      [&](bool, bool d, int n) { return ippsSqr_64fc_I(cd(d), n); },
      [&](bool s, bool d, int n) { return ippsSqrt_64fc(c(s), cd(d), n); },
      [&](bool, bool d, int n) { return ippsSqrt_64fc_I(cd(d), n); },
      [&](bool s, bool d, int n) { return ippsThreshold_64f(r(s), rd(d), n, 0, 4); },
      [&](bool, bool d, int n) { return ippsThreshold_64f_I(rd(d), n, 0, 4); },
      [&](bool, bool d, int n) { return ippsThreshold_32f_I(fd(d), n, 0, 4); },
      [&](bool s, bool d, int n) { return ippsThreshold_64fc(c(s), cd(d), n, -1, 4); },
      [&](bool, bool d, int n) { return ippsThreshold_64fc_I(cd(d), n, -1, 0); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    // A nil destination fails with either length, and with length 0 the pointer error wins, so
    // pointers are checked before the length.
    EXPECT_EQ(calls[i](true, false, 2), kStsNullPtrErr) << i;
    EXPECT_EQ(calls[i](true, false, 0), kStsNullPtrErr) << i;
    // With both pointers valid, zero and negative lengths give the size error; for entries 19 and
    // 20 this also comes before the level check.
    EXPECT_EQ(calls[i](true, true, 0), kStsSizeErr) << i;
    EXPECT_EQ(calls[i](true, true, -3), kStsSizeErr) << i;
  }
  // Entries with a source refuse a nil one (the in-place ones ignore the flag).
  for (std::size_t i : {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 19})
    EXPECT_EQ(calls[i](false, true, 2), kStsNullPtrErr) << i;
  // The negative level is refused after the other checks.
  EXPECT_EQ(calls[19](true, true, 2), kStsThreshNegLevelErr);
  EXPECT_EQ(calls[20](true, true, 2), kStsThreshNegLevelErr);
  // No call in this test succeeds, so any change here means a failing path wrote output.
  for (Complex64f z : cdst) EXPECT_EQ(z, (Complex64f{7, 7}));
  for (double x : rdst) EXPECT_EQ(x, 7);
  for (float x : fdst) EXPECT_EQ(x, 7);
}

TEST(ElementwiseKernels, MagnitudeRoundsTheSumOfSquaresBeforeTheRoot) {
  struct Case {
    Complex64f z;
    double expected;
  };
  // {1e-170, 0} and {1e200, 1} expose the rounded sum: 1e-340 underflows to 0 and 1e400 overflows
  // to infinity, though both true magnitudes are representable. For {9152, 7919} this formula and
  // a scaled hypot differ by one unit, as the check after the loop shows.
  const Case cases[] = {
      {{3, 4}, 5},
      {{-3, -4}, 5},
      {{0, 0}, 0},
      {{1e-170, 0}, 0},  // 1e-340 is below the smallest subnormal
      {{3e-162, 4e-162}, 4.970239661431059e-162},
      {{9152, 7919}, 0x1.7a33b8d23b314p+13},
      {{1e200, 1}, kInf},
  };
  for (const Case& c : cases) {
    // -1 can never be a magnitude, so an unwritten output fails the bit comparison.
    double out = -1;
    ASSERT_EQ(ippsMagnitude_64fc(&c.z, &out, 1), kStsOk);
    EXPECT_EQ(Bits(out), Bits(c.expected)) << c.z.re << ", " << c.z.im;
  }
  // std::hypot's result is one unit above the expected magnitude, which ties the kernel to the
  // unscaled formula.
  EXPECT_EQ(std::hypot(9152.0, 7919.0), 0x1.7a33b8d23b315p+13) << "the scaled formula differs";

  // Against a long double hypot: the two roundings stay within one unit.
  std::mt19937_64 random(7);
  // Parts within ±1e6 keep the squares far from overflow and underflow; magnitudes are
  // non-negative, so UlpDistance applies.
  std::uniform_real_distribution<double> value(-1e6, 1e6);
  std::vector<Complex64f> source(1000);
  for (Complex64f& z : source) z = {value(random), value(random)};
  std::vector<double> out(source.size());
  ASSERT_EQ(ippsMagnitude_64fc(source.data(), out.data(), 1000), kStsOk);
  for (std::size_t i = 0; i < source.size(); ++i) {
    const double oracle = static_cast<double>(
        std::hypot(static_cast<long double>(source[i].re), static_cast<long double>(source[i].im)));
    EXPECT_LE(UlpDistance(out[i], oracle), 1) << i;
  }
}

TEST(ElementwiseKernels, PowerPhaseAndParts) {
  // The pairs with signed zero imaginary parts probe the branch cut: (-1, +0) gives pi and (-1,
  // -0) gives -pi, and a zero point keeps the sign of its imaginary zero, the same signs atan2
  // gives.
  const Complex64f source[] = {{3, 4}, {-1, +0.0}, {-1, -0.0}, {0, 1}, {+0.0, +0.0}, {+0.0, -0.0}};
  double power[6], phase[6], re[6], im[6];
  ASSERT_EQ(ippsPowerSpectr_64fc(source, power, 6), kStsOk);
  ASSERT_EQ(ippsPhase_64fc(source, phase, 6), kStsOk);
  ASSERT_EQ(ippsReal_64fc(source, re, 6), kStsOk);
  ASSERT_EQ(ippsImag_64fc(source, im, 6), kStsOk);
  // The power of (3, 4) is 3*3 + 4*4 = 25, with no root taken.
  EXPECT_EQ(power[0], 25);
  EXPECT_EQ(power[3], 1);
  EXPECT_EQ(phase[1], kPi);
  EXPECT_EQ(phase[2], -kPi);
  EXPECT_EQ(phase[3], kPi / 2);
  EXPECT_EQ(Bits(phase[4]), Bits(+0.0));
  EXPECT_EQ(Bits(phase[5]), Bits(-0.0));
  // Real and imaginary parts are copied bit for bit, signed zeros included.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Bits(re[i]), Bits(source[i].re));
    EXPECT_EQ(Bits(im[i]), Bits(source[i].im));
  }
}

TEST(ElementwiseKernels, RealToComplexFillsMissingPartsWithZero) {
  const double re[2] = {1, -2};
  const double im[2] = {3, 4};
  Complex64f out[2];
  ASSERT_EQ(ippsRealToCplx_64f(re, im, out, 2), kStsOk);
  EXPECT_EQ(out[1], (Complex64f{-2, 4}));
  // A nil imaginary source gives imaginary parts of +0, checked by bits so that -0 would fail.
  ASSERT_EQ(ippsRealToCplx_64f(re, nullptr, out, 2), kStsOk);
  EXPECT_EQ(out[0], (Complex64f{1, 0}));
  EXPECT_EQ(Bits(out[1].im), Bits(+0.0));
  // A nil real source fills the real parts with zero in the same way.
  ASSERT_EQ(ippsRealToCplx_64f(nullptr, im, out, 2), kStsOk);
  EXPECT_EQ(out[1], (Complex64f{0, 4}));
  // At least one of the two sources must be given.
  EXPECT_EQ(ippsRealToCplx_64f(nullptr, nullptr, out, 2), kStsNullPtrErr);
  EXPECT_EQ(ippsRealToCplx_64f(nullptr, nullptr, out, 0), kStsSizeErr) << "length before sources";

  // Float patterns pass unchanged, a signalling NaN included.
  const float fre[1] = {std::bit_cast<float>(0x7F800001u)};
  // fout starts at 9 so the zero imaginary part is seen to be written.
  Complex32f fout[1] = {{9, 9}};
  ASSERT_EQ(ippsRealToCplx_32f(fre, nullptr, fout, 1), kStsOk);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fout[0].re), 0x7F800001u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(fout[0].im), 0u);
  EXPECT_EQ(ippsRealToCplx_32f(nullptr, nullptr, fout, 1), kStsNullPtrErr);
}

TEST(ElementwiseKernels, AbsoluteValuesAndSquares) {
  // -0.0, -kInf and 0x1p-540 test sign clearing on zero and infinity and a square that falls below
  // the subnormal range.
  double data[5] = {-0.0, -2.5, 3, -kInf, 0x1p-540};
  double abs[5], sqr[5];
  ASSERT_EQ(ippsAbs_64f(data, abs, 5), kStsOk);
  ASSERT_EQ(ippsSqr_64f(data, sqr, 5), kStsOk);
  EXPECT_EQ(Bits(abs[0]), Bits(+0.0));
  EXPECT_EQ(abs[1], 2.5);
  EXPECT_EQ(abs[3], kInf);
  EXPECT_EQ(sqr[1], 6.25);
  EXPECT_EQ(sqr[2], 9);
  EXPECT_EQ(Bits(sqr[4]), Bits(0.0)) << "2^-1080 is below the subnormals";
  // The in-place passes replace data by its absolute values and abs by its squares: abs[1] = 2.5
  // becomes 6.25.
  ASSERT_EQ(ippsAbs_64f_I(data, 5), kStsOk);
  ASSERT_EQ(ippsSqr_64f_I(abs, 5), kStsOk);
  EXPECT_EQ(Bits(data[0]), Bits(+0.0));
  EXPECT_EQ(abs[1], 6.25);
}

TEST(ElementwiseKernels, RealSquareRootWarnsOnNegativeElements) {
  // The -1 in the middle shows that a negative element does not stop the pass: its neighbours
  // still get their roots.
  const double source[3] = {4, -1, 9};
  double out[3];
  EXPECT_EQ(ippsSqrt_64f(source, out, 3), kStsWarnSqrtNegative);
  EXPECT_EQ(out[0], 2);
  // A negative element gets the default NaN pattern, and the status is a warning, not an error.
  EXPECT_EQ(Bits(out[1]), 0xFFF8000000000000u);
  EXPECT_EQ(out[2], 3);

  // -0.0 does not count as negative: its root is -0.0 and the status stays kStsOk.
  double zeros[2] = {0.0, -0.0};
  EXPECT_EQ(ippsSqrt_64f_I(zeros, 2), kStsOk);
  EXPECT_EQ(Bits(zeros[0]), Bits(0.0));
  EXPECT_EQ(Bits(zeros[1]), Bits(-0.0));
  double inPlace[3] = {-4, 2435, -0.0};
  EXPECT_EQ(ippsSqrt_64f_I(inPlace, 3), kStsWarnSqrtNegative);
  EXPECT_EQ(Bits(inPlace[0]), 0xFFF8000000000000u);
  EXPECT_EQ(inPlace[1], 0x1.8ac40868f92c2p+5) << "rounded once from extended precision";
}

TEST(ElementwiseKernels, RealSquareRootStoresTheDefaultNaNForNaN) {
  // A NaN is neither negative nor non-negative; out of place it must still be
  // written, not leave the destination's old value.
  const double nan = std::bit_cast<double>(0x7FF8000000000123u);
  // The 16 after the NaN shows the pass goes on and stores 4.
  const double source[2] = {nan, 16};
  double out[2] = {1234, 1234};
  // A NaN input gives kStsOk, not the negative-element warning.
  EXPECT_EQ(ippsSqrt_64f(source, out, 2), kStsOk);
  EXPECT_EQ(Bits(out[0]), 0xFFF8000000000000u);
  EXPECT_EQ(out[1], 4);
  double inPlace[1] = {nan};
  EXPECT_EQ(ippsSqrt_64f_I(inPlace, 1), kStsOk);
  // In place only NaN-ness is checked, not the pattern.
  EXPECT_TRUE(std::isnan(inPlace[0]));
}

TEST(ElementwiseKernels, ComplexSquare) {
  // (1+i)^2 = 1 - 1 + 2i = 2i and (3+4i)^2 = 9 - 16 + 24i = -7+24i.
  Complex64f data[2] = {{1, 1}, {3, 4}};
  Complex64f out[2];
  ASSERT_EQ(ippsSqr_64fc(data, out, 2), kStsOk);
  EXPECT_EQ(out[0], (Complex64f{0, 2}));
  EXPECT_EQ(out[1], (Complex64f{-7, 24}));
  ASSERT_EQ(ippsSqr_64fc_I(data, 2), kStsOk) << "both parts read before either is written";
  EXPECT_EQ(data[1], (Complex64f{-7, 24}));
  // (re - im)(re + im) in extended precision, not re^2 - im^2 in doubles.
  const Complex64f near{1 + 0x1p-30, 1};
  ASSERT_EQ(ippsSqr_64fc(&near, out, 1), kStsOk);
  // With a = 1 + 2^-30 and b = 1, (a - b)(a + b) = 2^-30 * (2 + 2^-30) = 2^-29 + 2^-60, whereas
  // a*a in doubles rounds 1 + 2^-29 + 2^-60 to 1 + 2^-29 and the subtraction loses the 2^-60 term.
  EXPECT_EQ(out[0].re, 0x1p-29 + 0x1p-60);
}

TEST(ElementwiseKernels, ComplexSquareRootFollowsTheSignRules) {
  struct Case {
    Complex64f z, expected;
  };
  // Both parts are compared by bits, so each zero's sign is part of the expectation; (0, -8) gives
  // (2, -2) since (2 - 2i)^2 = 4 - 8i - 4 = -8i.
  const Case cases[] = {
      {{-4, 0.0}, {0, 2}},      {{-4, -0.0}, {-0.0, 2}},
      {{0, -8}, {2, -2}},       {{0, 8}, {2, 2}},
      {{3, 4}, {2, 1}},         {{-3, -4}, {1, -2}},
      {{0.0, 0.0}, {0.0, 0.0}}, {{-0.0, -0.0}, {-0.0, -0.0}},
      {{kInf, 1}, {kInf, 0.0}},
  };
  for (const Case& c : cases) {
    // 99 marks an unwritten output.
    Complex64f out{99, 99};
    ASSERT_EQ(ippsSqrt_64fc(&c.z, &out, 1), kStsOk);
    EXPECT_EQ(Bits(out.re), Bits(c.expected.re)) << c.z.re << ", " << c.z.im;
    EXPECT_EQ(Bits(out.im), Bits(c.expected.im)) << c.z.re << ", " << c.z.im;
    // The in-place entry must give the same bits as the out-of-place one for every case.
    Complex64f inPlace = c.z;
    ASSERT_EQ(ippsSqrt_64fc_I(&inPlace, 1), kStsOk);
    EXPECT_EQ(Bits(inPlace.re), Bits(out.re));
    EXPECT_EQ(Bits(inPlace.im), Bits(out.im));
  }
}

TEST(ElementwiseKernels, ComplexSquareRootOfTinyAndHugeNumbers) {
  // Halving 2^-1074 in doubles gives 0 and the root 0/0; below 2^-510 and above
  // 2^1024 the halved squares leave the double range. The roots are still the
  // correctly rounded ones.
  const Complex64f z[] = {{kTiny, 0},        {-kTiny, 0},    {kTiny, kTiny},    {-kTiny, -kTiny},
                          {kTiny, -kTiny},   {0, 3 * kTiny}, {1e-300, 0},       {-1e-300, 1e-310},
                          {3e-200, -4e-200}, {1e300, 1e300}, {-1.7e308, 1e308}, {1e200, -1e-200}};
  for (const Complex64f& c : z) {
    Complex64f out;
    ASSERT_EQ(ippsSqrt_64fc(&c, &out, 1), kStsOk);
    // The long double root serves as oracle, with one unit of tolerance on each part.
    const std::complex<long double> oracle = std::sqrt(std::complex<long double>(c.re, c.im));
    EXPECT_LE(UlpDistance(out.re, static_cast<double>(oracle.real())), 1) << c.re << ", " << c.im;
    EXPECT_LE(UlpDistance(out.im, static_cast<double>(oracle.imag())), 1) << c.re << ", " << c.im;
  }
  Complex64f out;
  // The root of 2^-1074 is 2^-537, and of -2^-1074 it is 2^-537 i, since sqrt(-x) = i*sqrt(x) for
  // positive x.
  ASSERT_EQ(ippsSqrt_64fc(&z[0], &out, 1), kStsOk);
  EXPECT_EQ(out, (Complex64f{0x1p-537, 0}));
  ASSERT_EQ(ippsSqrt_64fc(&z[1], &out, 1), kStsOk);
  EXPECT_EQ(out, (Complex64f{0, 0x1p-537}));
  ASSERT_EQ(ippsSqrt_64fc(&z[6], &out, 1), kStsOk);
  // The root of 1e-300 equals the double nearest 1e-150.
  EXPECT_EQ(out.re, 1e-150);
}

TEST(ElementwiseKernels, ComplexSquareRootMatchesALongDoubleOracle) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> mantissa(-1, 1);
  // Exponents in [-500, 500] keep the squares of both parts inside the double range; the tolerance
  // here is three units per part.
  std::uniform_int_distribution<int> exponent(-500, 500);
  for (int i = 0; i < 2000; ++i) {
    // The parts get independent exponents, so their sizes can differ by up to about 2^1000.
    const Complex64f z{std::ldexp(mantissa(random), exponent(random)),
                       std::ldexp(mantissa(random), exponent(random))};
    Complex64f out;
    ASSERT_EQ(ippsSqrt_64fc(&z, &out, 1), kStsOk);
    const std::complex<long double> oracle = std::sqrt(std::complex<long double>(z.re, z.im));
    EXPECT_LE(UlpDistance(out.re, static_cast<double>(oracle.real())), 3) << z.re << ", " << z.im;
    EXPECT_LE(UlpDistance(out.im, static_cast<double>(oracle.imag())), 3) << z.re << ", " << z.im;
  }
}

TEST(ElementwiseKernels, RealThresholds) {
  struct Case {
    double level;
    std::int32_t relOp;
    double expected[2];
  };
  // {0, 4}: 2 lies above 0 and becomes 0 while -1 stays; {0, 0}: -1 lies below 0 and becomes 0;
  // {-5, 4}: both lie above -5 and become -5. relOp 7 gives the same output as 0 for these values.
  const Case cases[] = {{0, 4, {-1, 0}}, {0, 0, {0, 2}}, {0, 7, {0, 2}}, {-5, 4, {-5, -5}}};
  for (const Case& c : cases) {
    const double source[2] = {-1, 2};
    double out[2];
    ASSERT_EQ(ippsThreshold_64f(source, out, 2, c.level, c.relOp), kStsOk);
    EXPECT_EQ(out[0], c.expected[0]) << c.level << " " << c.relOp;
    EXPECT_EQ(out[1], c.expected[1]) << c.level << " " << c.relOp;
    double inPlace[2] = {-1, 2};
    ASSERT_EQ(ippsThreshold_64f_I(inPlace, 2, c.level, c.relOp), kStsOk);
    EXPECT_EQ(inPlace[0], c.expected[0]);
    EXPECT_EQ(inPlace[1], c.expected[1]);
    // The float in-place entry shares the cases; every value here is exact in float.
    float floats[2] = {-1, 2};
    ASSERT_EQ(ippsThreshold_32f_I(floats, 2, static_cast<float>(c.level), c.relOp), kStsOk);
    EXPECT_EQ(floats[0], c.expected[0]);
    EXPECT_EQ(floats[1], c.expected[1]);
  }
  double negativeZero[1] = {-1};
  // -1 lies below -0.0, so it is replaced, and the stored zero carries the level's sign.
  ASSERT_EQ(ippsThreshold_64f_I(negativeZero, 1, -0.0, 0), kStsOk);
  EXPECT_EQ(Bits(negativeZero[0]), Bits(-0.0)) << "the level argument itself is stored";
}

TEST(ElementwiseKernels, ComplexThresholdsKeepTheDirection) {
  struct Case {
    Complex64f z;
    double level;
    std::int32_t relOp;
    Complex64f expected;
  };
  // The magnitude is compared with the level and a replaced value keeps its direction: (3, 4) has
  // magnitude 5, so relOp 4 with level 2.5 scales it by 2.5/5 to (1.5, 2), and relOp 0 with level
  // 10 scales it by 10/5 to (6, 8). A zero is raised along the real axis to (10, 0), and (1e-200,
  // 0) goes to (1, 0).
  const Case cases[] = {
      {{3, 4}, 2.5, 4, {1.5, 2}}, {{1, 1}, 2.5, 4, {1, 1}}, {{3, 4}, 10, 0, {6, 8}},
      {{0, 0}, 10, 0, {10, 0}},   {{0, 0}, 10, 4, {0, 0}},  {{30, 40}, 50, 1, {30, 40}},
      {{-3, 4}, 10, 2, {-6, 8}},  {{6, -8}, 5, 4, {3, -4}}, {{1e-200, 0}, 1, 0, {1, 0}},
  };
  for (const Case& c : cases) {
    Complex64f out{99, 99};
    ASSERT_EQ(ippsThreshold_64fc(&c.z, &out, 1, c.level, c.relOp), kStsOk);
    EXPECT_EQ(out, c.expected) << c.z.re << ", " << c.z.im << " level " << c.level;
    Complex64f inPlace = c.z;
    ASSERT_EQ(ippsThreshold_64fc_I(&inPlace, 1, c.level, c.relOp), kStsOk);
    EXPECT_EQ(inPlace, c.expected);
  }
  // A raised zero: out of place (level, +0); in place only the real part is written.
  const Complex64f negativeZero{0.0, -0.0};
  Complex64f out;
  // Out of place the raised zero is written whole, so its imaginary part is +0 whatever the
  // source's sign.
  ASSERT_EQ(ippsThreshold_64fc(&negativeZero, &out, 1, 10, 0), kStsOk);
  EXPECT_EQ(Bits(out.im), Bits(+0.0));
  Complex64f inPlace = negativeZero;
  // In place only the real part is stored, so the source's -0 imaginary part survives.
  ASSERT_EQ(ippsThreshold_64fc_I(&inPlace, 1, 10, 0), kStsOk);
  EXPECT_EQ(inPlace.re, 10);
  EXPECT_EQ(Bits(inPlace.im), Bits(-0.0));
}

TEST(ElementwiseKernels, SlotsCallTheOwnRoutines) {
  const Complex64f z{9152, 7919};
  double out = 0;
  // The slot gives the same bits as the direct call, the unscaled magnitude checked above.
  ASSERT_EQ(SLBasicDispatcher::ippsMagnitude_64fc(&z, &out, 1), kStsOk);
  EXPECT_EQ(out, 0x1.7a33b8d23b314p+13);
  // Each slot's stored pointer is the kernel's own address.
  EXPECT_EQ(SLBasicDispatcher::ippsSqrt_64fc.Get(), &ippsSqrt_64fc);
  EXPECT_EQ(SLBasicDispatcher::ippsThreshold_32f_I.Get(), &ippsThreshold_32f_I);
}

}  // namespace
}  // namespace vx::vm
