/*
 * Tests the double exponential and natural logarithm kernels, out of place and in place, against
 * fixed bit patterns and a long double oracle. The Exp helper runs both forms on each input and
 * requires identical bits, so each expectation covers both. The exponential gathers regular
 * elements into groups, leaves special values out of them and sends leftovers through a shim; the
 * two paths can differ in the last bit and in subnormal results, so the expectations depend on the
 * length and contents of each vector.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "vectormath/float/ExpLnKernels.h"
#include "vectormath/float/ExpLnRows.h"

namespace vx::vm {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

std::vector<double> Exp(std::vector<double> x) {
  // 12345 marks unwritten outputs; x is taken by value, so the in-place call overwrites a copy.
  std::vector<double> out(x.size(), 12345.0);
  EXPECT_EQ(ippsExp_64f(x.data(), out.data(), static_cast<int>(x.size())), kStsOk);
  EXPECT_EQ(ippsExp_64f_I(x.data(), static_cast<int>(x.size())), kStsOk);
  for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(Bits(x[i]), Bits(out[i])) << "in place";
  return out;
}

void ExpectBits(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(Bits(actual[i]), Bits(expected[i])) << i << ": " << actual[i];
}

TEST(ExpLnKernels, GroupedExponentialDiffersFromTheShimInTheLastBit) {
  // Four regular elements fill a group, where 2 gives 7.3890560989306495; with -1 dropped the
  // three left go through the shim, where 2 gives 7.38905609893065.
  ExpectBits(Exp({1, 2, 0.5, -1}),
             {2.718281828459045, 7.3890560989306495, 1.6487212707001282, 0.36787944117144233});
  ExpectBits(Exp({1, 2, 0.5}), {2.718281828459045, 7.38905609893065, 1.6487212707001282});
  // An argument near the low end of the range still joins the group.
  ExpectBits(Exp({-708.3, 1, 2, 3}),
             {2.4502955309659886e-308, 2.718281828459045, 7.3890560989306495, 20.085536923187668});
  // Visited from the end: the leading 2 is left over and goes through the shim.
  ExpectBits(Exp({2, 1, 2, 0.5, -1}), {7.38905609893065, 2.718281828459045, 7.3890560989306495,
                                       1.6487212707001282, 0.36787944117144233});
  // Special values are skipped when the regular elements are gathered.
  const double nan = std::nan("");
  // The NaN and the 800 stay out of the group, which still takes the four regular elements; 800
  // overflows to infinity and the NaN comes out with the same bits.
  ExpectBits(Exp({1, -nan, 2, 0.5, 800, -1}), {2.718281828459045, -nan, 7.3890560989306495,
                                               1.6487212707001282, kInf, 0.36787944117144233});
}

TEST(ExpLnKernels, ExponentialRangeBounds) {
  // Both arguments of the lower pair give 0, and 709.7822265625 already overflows while 709.78
  // stays finite.
  ExpectBits(Exp({-708.39599609375, -708.3964, 709.7822265625, 709.78}),
             {0.0, 0.0, kInf, 1.7928227943945155e+308});
  // Zeros of either sign and arguments near zero give exactly 1, in a group of four and through
  // the shim alike.
  ExpectBits(Exp({0.0, -0.0, 1e-300, -1e-300}), {1, 1, 1, 1});
  ExpectBits(Exp({0.0, -0.0, 1e-300}), {1, 1, 1});
  ExpectBits(Exp({800, 1000, 1100, kInf, -800, -1100, -kInf}), {kInf, kInf, kInf, kInf, 0, 0, 0});
  // Alone, -740 gives a subnormal through the shim; in a vector it is flushed.
  ExpectBits(Exp({-740}), {4.2e-322});
  ExpectBits(Exp({-740, 1, 1, 1}), {0, 2.718281828459045, 2.718281828459045, 2.718281828459045});

  // Signalling NaNs come out quiet with their signs kept; their payloads are not kept.
  const std::vector<double> nans = Exp({std::bit_cast<double>(0x7FF0000000000001u),
                                        std::bit_cast<double>(0xFFF4000000000000u), 1, 1});
  EXPECT_EQ(Bits(nans[0]), 0x7FF8000000000000u);
  EXPECT_EQ(Bits(nans[1]), 0xFFF8000000000000u);
}

TEST(ExpLnKernels, GroupedExponentialIsFaithful) {
  std::mt19937_64 random(3);
  // This range keeps every result finite and normal, so same-sign bit distances count units.
  std::uniform_real_distribution<double> value(-708, 709.7);
  std::vector<double> x(4000);
  for (double& v : x) v = value(random);
  const std::vector<double> out = Exp(x);
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double oracle = static_cast<double>(std::exp(static_cast<long double>(x[i])));
    // The patterns are subtracted unsigned and the difference read as signed, so a result one unit
    // below the oracle still gives 1.
    EXPECT_LE(std::abs(static_cast<std::int64_t>(Bits(out[i]) - Bits(oracle))), 1) << x[i];
  }
}

TEST(ExpLnKernels, LogarithmWarnsOnTheFirstElementOutsideItsDomain) {
  struct Case {
    std::vector<double> x, expected;
    VectorStatus status;
  };
  const double nan = std::bit_cast<double>(0xFFF8000000000000u);
  // The status names the first out-of-domain element: 0 before -1 gives the zero warning, -1
  // before 0 the negative one. Zero maps to -infinity, a negative value to the default NaN, and
  // later elements are still computed, as 5 shows. -0.0 counts as negative, and a NaN with the
  // sign bit set gives the default NaN and the negative warning.
  const Case cases[] = {
      {{1, 0, -1, 5}, {0, -kInf, nan, 1.6094379124341003}, kStsWarnLnZero},
      {{1, -1, 0, 5}, {0, nan, -kInf, 1.6094379124341003}, kStsWarnLnNegative},
      {{-0.0}, {nan}, kStsWarnLnNegative},
      {{kInf, 0x1p-1074}, {kInf, -744.4400719213812}, kStsOk},
      {{std::bit_cast<double>(0x7FF0000000000001u), std::bit_cast<double>(0xFFF0000000000001u)},
       {std::bit_cast<double>(0x7FF8000000000000u), nan},
       kStsWarnLnNegative},
  };
  for (const Case& c : cases) {
    std::vector<double> out(c.x.size());
    EXPECT_EQ(ippsLn_64f(c.x.data(), out.data(), static_cast<int>(c.x.size())), c.status);
    ExpectBits(out, c.expected);
    std::vector<double> inPlace = c.x;
    EXPECT_EQ(ippsLn_64f_I(inPlace.data(), static_cast<int>(inPlace.size())), c.status);
    ExpectBits(inPlace, c.expected);
  }
}

TEST(ExpLnKernels, ChecksWriteNothing) {
  double data[2] = {1, 2};
  double out[2] = {7, 7};
  EXPECT_EQ(ippsExp_64f(nullptr, out, 2), kStsNullPtrErr);
  // A nil destination with length 0 is a pointer error, so pointers are checked first, as in the
  // in-place logarithm below.
  EXPECT_EQ(ippsExp_64f(data, nullptr, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsExp_64f(data, out, 0), kStsSizeErr);
  EXPECT_EQ(ippsExp_64f_I(nullptr, 2), kStsNullPtrErr);
  EXPECT_EQ(ippsExp_64f_I(data, -1), kStsSizeErr);
  EXPECT_EQ(ippsLn_64f(nullptr, out, 2), kStsNullPtrErr);
  EXPECT_EQ(ippsLn_64f(data, nullptr, 2), kStsNullPtrErr);
  EXPECT_EQ(ippsLn_64f(data, out, 0), kStsSizeErr);
  EXPECT_EQ(ippsLn_64f_I(nullptr, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsLn_64f_I(data, 0), kStsSizeErr);
  // data and out keep their first values after all the failing calls.
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(data[0], 1);
}

TEST(ExpLnKernels, SlotsCallTheOwnRoutines) {
  double x[4] = {1, 2, 0.5, -1};
  ASSERT_EQ(SLBasicDispatcher::ippsExp_64f_I(x, 4), kStsOk);
  // x[1] holds the grouped value for 2, so the slot reaches the grouping kernel.
  EXPECT_EQ(x[1], 7.3890560989306495);
  EXPECT_EQ(SLBasicDispatcher::ippsExp_64f.Get(), &ippsExp_64f);
  EXPECT_EQ(SLBasicDispatcher::ippsLn_64f.Get(), &ippsLn_64f);
  EXPECT_EQ(SLBasicDispatcher::ippsLn_64f_I.Get(), &ippsLn_64f_I);
}

}  // namespace
}  // namespace vx::vm
