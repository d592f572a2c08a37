/*
 * Tests the double, float and complex statistics kernels (sums, means, standard deviations,
 * extremes, dot products, norms and normalisation) by calling them directly on small arrays whose
 * exact results can be traced by hand. Each case checks the returned VectorStatus first and then
 * the output, often bit for bit, so that rounding and the order of accumulation are fixed and not
 * just approximately right. The error cases check the order of the argument checks and that a
 * failing call writes nothing. The last test reaches kernels through dispatcher slots and checks
 * that the slots hold these same functions.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <vector>

#include "vectormath/float/StatisticsKernels.h"
#include "vectormath/float/StatisticsRows.h"

namespace vx::vm {
namespace {

// Compares doubles by their bit patterns, so +0.0 against -0.0 and one-ulp rounding differences
// fail where EXPECT_EQ on the values could pass.
std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// A null input must give kStsNullPtrErr even with length 0, so pointers are checked before the
// length; a valid pointer with length 0 gives kStsSizeErr.
TEST(StatisticsKernels, PointersThenLengthAndNothingWritten) {
  const double data[2] = {1, 2};
  const Complex64f cdata[2] = {{1, 2}, {3, 4}};
  double out = 77, out2 = 77;
  std::int32_t index = 77;
  Complex64f cout{77, 77};
  using Call = std::function<VectorStatus(const double*, std::int32_t)>;
  // Each lambda passes p into one input of a kernel and keeps the others valid; the complex
  // kernels map a non-null p to cdata, so only whether p is null matters there.
  const Call calls[] = {
      [&](const double* p, int n) { return ippsSum_64f(p, n, &out); },
      [&](const double* p, int n) { return ippsMean_64f(p, n, &out); },
      [&](const double* p, int n) { return ippsStdDev_64f(p, n, &out); },
      [&](const double* p, int n) { return ippsMin_64f(p, n, &out); },
      [&](const double* p, int n) { return ippsMax_64f(p, n, &out); },
      [&](const double* p, int n) { return ippsMinMax_64f(p, n, &out, &out2); },
      [&](const double* p, int n) { return ippsMinIndx_64f(p, n, &out, &index); },
      [&](const double* p, int n) { return ippsMaxIndx_64f(p, n, &out, &index); },
      [&](const double* p, int n) { return ippsDotProd_64f(data, p, n, &out); },
      [&](const double* p, int n) { return ippsNormDiff_L1_64f(p, data, n, &out); },
      [&](const double* p, int n) { return ippsNormDiff_L2_64f(data, p, n, &out); },
      [&](const double* p, int n) { return ippsNormDiff_Inf_64f(p, data, n, &out); },
      [&](const double* p, int n) { return ippsNormalize_64f(p, &out, n, 0, 1); },
      [&](const double* p, int n) {
        return ippsNorm_L2_64fc64f(p != nullptr ? cdata : nullptr, n, &out);
      },
      [&](const double* p, int n) {
        return ippsDotProd_64fc(cdata, p != nullptr ? cdata : nullptr, n, &cout);
      },
      [&](const double* p, int n) {
        return ippsNormalize_64fc(p != nullptr ? cdata : nullptr, &cout, n, {0, 0}, 1);
      },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    EXPECT_EQ(calls[i](nullptr, 2), kStsNullPtrErr) << i;
    EXPECT_EQ(calls[i](nullptr, 0), kStsNullPtrErr) << i;
    EXPECT_EQ(calls[i](data, 0), kStsSizeErr) << i;
  }
  // Output pointers are checked too: a null destination fails even when the input and length are
  // valid.
  EXPECT_EQ(ippsSum_64f(data, 2, nullptr), kStsNullPtrErr);
  // A null second output with length 0 still reports the pointer error, again ahead of the size
  // check.
  EXPECT_EQ(ippsMinMax_64f(data, 0, &out, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsMinIndx_64f(data, 2, nullptr, &index), kStsNullPtrErr);
  EXPECT_EQ(ippsMean_32f(nullptr, 1, nullptr, 0), kStsNullPtrErr);
  // The expected values below divide by n - 1 ({1, 2} gives sqrt(0.5 / 1) = 0.7071...), so a
  // single element is rejected.
  EXPECT_EQ(ippsStdDev_64f(data, 1, &out), kStsSizeErr) << "one element is too few";
  // None of the failing calls above may have written to an output, so each one still holds its 77.
  EXPECT_EQ(out, 77);
  EXPECT_EQ(out2, 77);
  EXPECT_EQ(index, 77);
  EXPECT_EQ(cout, (Complex64f{77, 77}));
}

// Even elements go to accumulator A and odd ones to B: for {1e20, 1, -1e20, 1}, A ends at 0 and B
// at 2, giving sum 2 and mean 0.5.
TEST(StatisticsKernels, SumsRunInTwoInterleavedAccumulators) {
  const double cancelling[4] = {1e20, 1, -1e20, 1};
  double mean = 0, sum = 0;
  ASSERT_EQ(ippsMean_64f(cancelling, 4, &mean), kStsOk);
  ASSERT_EQ(ippsSum_64f(cancelling, 4, &sum), kStsOk);
  EXPECT_EQ(mean, 0.5) << "a single running sum would lose the first 1";
  EXPECT_EQ(sum, 2);
  // An odd count leaves one element over after the pairs; {1, 2, 3, 4, 5} must still give exactly
  // 3.
  const double five[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(ippsMean_64f(five, 5, &mean), kStsOk);
  EXPECT_EQ(mean, 3);
  // The element after the blocks goes to A, not to A + B.
  const double tail[5] = {0x1p70, 1, 0, 0, -0x1p70};
  // After the first four elements A holds 2^70 and B holds 1; the fifth element -2^70 cancels A
  // exactly, so the sum is 1.
  ASSERT_EQ(ippsSum_64f(tail, 5, &sum), kStsOk);
  EXPECT_EQ(sum, 1);

  // The float mean adds the rest to A + B, so the 1 in B is lost there.
  const float floats[5] = {0x1p70f, 1, 0, 0, -0x1p70f};
  // 2^70 + 1 rounds to 2^70 in float, and adding -2^70 then gives 0; fmean starts at 9 so a
  // missing write would show.
  float fmean = 9;
  ASSERT_EQ(ippsMean_32f(floats, 5, &fmean, 12345), kStsOk);
  EXPECT_EQ(fmean, 0);
  const float thirds[3] = {1, 1, 2};
  ASSERT_EQ(ippsMean_32f(thirds, 3, &fmean, 0), kStsOk);
  // The sum 4 divided by 3 must equal the float quotient 4.0f / 3.0f exactly.
  EXPECT_EQ(fmean, 4.0f / 3.0f);
}

// Results are compared to the bit, so the cases fix which path the kernel takes on each side of
// the n Q 2^-38 boundary the case comments describe.
TEST(StatisticsKernels, StandardDeviation) {
  struct Case {
    std::vector<double> data;
    double expected;
  };
  const Case cases[] = {
      {{2, 4, 4, 4, 5, 5, 7, 9}, 2.138089935299395},
      {{3, 3, 3}, 0},
      {{0, 0}, 0},
      {{1, 2}, 0.70710678118654757},
      // Well conditioned (n Q - S^2 near n Q / 1024): the one-pass formula's
      // bits, which a second pass would give as ...f3 and ...7b.
      {{0x1.0f60a4fa197c5p+5, 0x1.0ca0e9ab3b9dfp+5, 0x1.f69b3812254a8p+4, 0x1.0f11415ca021cp+5},
       0x1.3366ee59a19f4p+0},
      {{0x1.88236e2b36e84p+4, 0x1.a6d72043d6f5dp+4, 0x1.9d5749ea2972p+4, 0x1.a88c3f3bba516p+4},
       0x1.dc8ba856f297cp-1},
      // n Q - S^2 just above n Q 2^-38 (1.016 times it): still the one-pass
      // bits (a second pass gives ...f184644p-19).
      {{0x1.000016e8ac6d4p+0, 0x1.ffffa63c6e45dp-1, 0x1.000029d022727p+0, 0x1.0000095109453p+0},
       0x1.29f7f5de82a6cp-19},
      // Just below (0.974 times it): half the bits have cancelled, the second
      // pass gives the deviation (the one-pass formula gives ...6450289p-19).
      {{0x1.00002179443cbp+0, 0x1.00001eed5f418p+0, 0x1.ffffd1c8d963dp-1, 0x1.ffffb5a2b57a5p-1},
       0x1.23b9bd88ddc8ap-19},
      // A large offset cancels n Q - S^2 to 0; the deviation is sqrt(5 / 3).
      {{1e12 + 1, 1e12 + 2, 1e12 + 3, 1e12 + 4}, 1.2909944487358056},
      {{1e15 + 2, 1e15 - 2, 1e15 + 2, 1e15 - 2, 1e15}, 2},
  };
  for (const Case& c : cases) {
    double out = -1;
    ASSERT_EQ(ippsStdDev_64f(c.data.data(), static_cast<int>(c.data.size()), &out), kStsOk);
    EXPECT_EQ(Bits(out), Bits(c.expected)) << c.data[0] << " ... " << c.expected;
  }
  // An infinite element gives NaN, not infinity, and the status is still kStsOk.
  const double infinite[2] = {INFINITY, 1};
  double out = 0;
  ASSERT_EQ(ippsStdDev_64f(infinite, 2, &out), kStsOk);
  EXPECT_TRUE(std::isnan(out));
}

TEST(StatisticsKernels, ExtremesKeepTheFirstOccurrence) {
  // Ties keep the lowest index: the minimum 1 occurs at indices 1 and 3 and index 1 is expected.
  const double data[4] = {3, 1, 2, 1};
  double value = 0, low = 0, high = 0;
  std::int32_t index = -1;
  ASSERT_EQ(ippsMinIndx_64f(data, 4, &value, &index), kStsOk);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(index, 1);
  const double twins[2] = {5, 5};
  ASSERT_EQ(ippsMaxIndx_64f(twins, 2, &value, &index), kStsOk);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(index, 0);
  // A null index pointer is accepted by the Indx forms, which then still write the value.
  ASSERT_EQ(ippsMinIndx_64f(data, 4, &value, nullptr), kStsOk);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(ippsMaxIndx_64f(data, 4, &value, nullptr), kStsOk);
  EXPECT_EQ(value, 3);
  const double single[1] = {2};
  // With one element the minimum and maximum are the same element.
  ASSERT_EQ(ippsMinMax_64f(single, 1, &low, &high), kStsOk);
  EXPECT_EQ(low, 2);
  EXPECT_EQ(high, 2);
  // Signed zeros compare equal: the first one stays.
  const double zeros[3] = {0.0, -0.0, -1};
  ASSERT_EQ(ippsMax_64f(zeros, 3, &value), kStsOk);
  // -0.0 does not compare greater than +0.0, so the first element (+0.0 bits) stays the maximum.
  EXPECT_EQ(Bits(value), Bits(0.0));
  ASSERT_EQ(ippsMinMax_64f(zeros, 3, &low, &high), kStsOk);
  EXPECT_EQ(low, -1);
  EXPECT_EQ(Bits(high), Bits(0.0));
  // Over the first two elements -0.0 is not less than +0.0 either, so the minimum is also +0.0.
  ASSERT_EQ(ippsMin_64f(zeros, 2, &value), kStsOk);
  EXPECT_EQ(Bits(value), Bits(0.0));
}

TEST(StatisticsKernels, DotProducts) {
  // (1 + 2^-30)(1 - 2^-30) = 1 - 2^-60 is kept unrounded before the sum.
  const double a[2] = {1 + 0x1p-30, 1};
  const double b[2] = {1 - 0x1p-30, -1};
  double dot = 0;
  // The products are 1 - 2^-60 and -1; rounding the first to double would give 1 and a sum of 0,
  // so -2^-60 shows the product is kept unrounded.
  ASSERT_EQ(ippsDotProd_64f(a, b, 2, &dot), kStsOk);
  EXPECT_EQ(dot, -0x1p-60);
  const Complex64f i[1] = {{0, 1}};
  Complex64f cdot;
  ASSERT_EQ(ippsDotProd_64fc(i, i, 1, &cdot), kStsOk);
  EXPECT_EQ(cdot, (Complex64f{-1, 0})) << "no conjugation";
  const Complex64f x[2] = {{1, 2}, {3, -1}};
  const Complex64f y[2] = {{-2, 1}, {0.5, 4}};
  ASSERT_EQ(ippsDotProd_64fc(x, y, 2, &cdot), kStsOk);
  // Trace: (1 + 2i)(-2 + i) = -4 - 3i and (3 - i)(0.5 + 4i) = 5.5 + 11.5i, added without
  // conjugating either side.
  EXPECT_EQ(cdot, (Complex64f{-4 + 5.5, -3 + 11.5}));
}

TEST(StatisticsKernels, NormsOfDifferences) {
  const double p[2] = {3, 0};
  const double q[2] = {0, 4};
  double norm = -1;
  // The difference is (3, -4): its L2 norm is 5, its L1 norm 3 + 4 = 7 and its largest magnitude
  // 4.
  ASSERT_EQ(ippsNormDiff_L2_64f(p, q, 2, &norm), kStsOk);
  EXPECT_EQ(norm, 5);
  ASSERT_EQ(ippsNormDiff_L1_64f(p, q, 2, &norm), kStsOk);
  EXPECT_EQ(norm, 7);
  ASSERT_EQ(ippsNormDiff_Inf_64f(p, q, 2, &norm), kStsOk);
  EXPECT_EQ(norm, 4);
  ASSERT_EQ(ippsNormDiff_Inf_64f(p, p, 2, &norm), kStsOk);
  // A vector minus itself must give +0.0, not -0.0.
  EXPECT_EQ(Bits(norm), Bits(+0.0));
  // 1e300 - (-1e300) stays finite in extended precision before the root.
  const double big[1] = {1e300};
  const double minusBig[1] = {-1e300};
  ASSERT_EQ(ippsNormDiff_L2_64f(big, minusBig, 1, &norm), kStsOk);
  // Squared, 2e300 is 4e600, far beyond the largest double, so a double-only path would give
  // infinity.
  EXPECT_EQ(norm, 2e300);
}

TEST(StatisticsKernels, ComplexL2Norm) {
  const Complex64f one[1] = {{3, 4}};
  const Complex64f three[3] = {{3, 4}, {0, 0}, {0, 12}};
  double norm = 0;
  ASSERT_EQ(ippsNorm_L2_64fc64f(one, 1, &norm), kStsOk);
  EXPECT_EQ(norm, 5);
  ASSERT_EQ(ippsNorm_L2_64fc64f(three, 3, &norm), kStsOk);
  // sqrt(9 + 16 + 0 + 144) = sqrt(169) = 13.
  EXPECT_EQ(norm, 13);
  // The call through the SLNormDispatcher slot must give the same result as the direct call.
  ASSERT_EQ(SLNormDispatcher::ippsNorm_L2_64fc64f(three, 3, &norm), kStsOk);
  EXPECT_EQ(norm, 13);
}

TEST(StatisticsKernels, NormalizationKeepsTheReciprocalExtended) {
  const double five[1] = {5};
  double out = 0;
  ASSERT_EQ(ippsNormalize_64f(five, &out, 1, 0, 3), kStsOk);
  // (5 - 0) / 3 must equal the correctly rounded 5 / 3, which the next line shows 5 times a double
  // reciprocal of 3 does not.
  EXPECT_EQ(out, 1.6666666666666667);
  EXPECT_NE(5 * (1.0 / 3), 1.6666666666666667) << "a double reciprocal rounds differently";
  // Zero and subnormal divisors of either sign are rejected and leave the output untouched; the
  // next call shows the smallest normal double is accepted.
  for (double divisor : {0.0, -0.0, 1e-310, -1e-310}) {
    out = 77;
    EXPECT_EQ(ippsNormalize_64f(five, &out, 1, 0, divisor), kStsDivByZeroErr) << divisor;
    EXPECT_EQ(out, 77);
  }
  ASSERT_EQ(ippsNormalize_64f(five, &out, 1, 0, 2.2250738585072014e-308), kStsOk);
  // A null source with a zero divisor reports the pointer error, so pointers are checked before
  // the divisor.
  EXPECT_EQ(ippsNormalize_64f(nullptr, &out, 1, 0, 0), kStsNullPtrErr) << "pointers first";

  const float floats[2] = {3, -1};
  float fout[2] = {7, 7};
  // 1e-39f is subnormal in float and is rejected; 0x1p-126f, the smallest normal float, is
  // accepted and gives (3 - 1) / 2^-126 = 2^127.
  EXPECT_EQ(ippsNormalize_32f(floats, fout, 2, 1, 1e-39f), kStsDivByZeroErr);
  EXPECT_EQ(fout[0], 7);
  ASSERT_EQ(ippsNormalize_32f(floats, fout, 2, 1, 0x1p-126f), kStsOk);
  EXPECT_EQ(fout[0], 0x1p127f);
  ASSERT_EQ(ippsNormalize_32f(floats, fout, 2, 1, 4), kStsOk);
  // (-1 - 1) / 4 = -0.5.
  EXPECT_EQ(fout[1], -0.5f);

  Complex64f complexes[2] = {{5, 7}, {1, 1}};
  // The complex form works in place: ((5, 7) - (1, 1)) / 2 = (2, 3) and ((1, 1) - (1, 1)) / 2 =
  // (0, 0).
  ASSERT_EQ(ippsNormalize_64fc(complexes, complexes, 2, {1, 1}, 2), kStsOk);
  EXPECT_EQ(complexes[0], (Complex64f{2, 3}));
  EXPECT_EQ(complexes[1], (Complex64f{0, 0}));
  EXPECT_EQ(ippsNormalize_64fc(complexes, complexes, 2, {1, 1}, 1e-320), kStsDivByZeroErr);
}

// Calling a SLBasicDispatcher slot runs the kernel (the maximum of {1, 5, 2} is at index 1), and
// Get() returns exactly the address of the directly called function.
TEST(StatisticsKernels, SlotsCallTheOwnRoutines) {
  const double data[3] = {1, 5, 2};
  double out = 0;
  std::int32_t index = -1;
  ASSERT_EQ(SLBasicDispatcher::ippsMaxIndx_64f(data, 3, &out, &index), kStsOk);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(SLBasicDispatcher::ippsStdDev_64f.Get(), &ippsStdDev_64f);
  EXPECT_EQ(SLNormDispatcher::ippsNorm_L2_64fc64f.Get(), &ippsNorm_L2_64fc64f);
}

}  // namespace
}  // namespace vx::vm
