#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "vectormath/float/ElementwiseKernels.h"
#include "vectormath/float/MagnitudeRow.h"

namespace vx::vm {
namespace {

using detail::ExtendedMagnitude;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Runs `values` through the entry and compares every element with the
// extended computation bit for bit.
void ExpectExtendedBits(const std::vector<Complex64f>& values) {
  const auto n = static_cast<std::int32_t>(values.size());
  std::vector<double> got(values.size());
  ASSERT_EQ(ippsMagnitude_64fc(values.data(), got.data(), n), kStsOk);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double want = ExtendedMagnitude(values[i]);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(want))
        << std::hexfloat << values[i].re << ", " << values[i].im << ": " << got[i] << " instead of "
        << want;
  }
}

// Every table case at each of the four lanes of a block, among ordinary values.
TEST(MagnitudeRow, TableCasesGiveTheExtendedBitsInEveryLane) {
  const Complex64f cases[] = {
      {3, 4},
      {-3, -4},
      {0, 0},
      {-0.0, -0.0},
      {1e-170, 0},
      {3e-162, 4e-162},
      {9152, 7919},
      {1e200, 1},
      {kInf, 0},
      {0, -kInf},
      {kNaN, 1},
      {0x1p-1074, 0},
      {0x1p-537, 0x1p-537},
      {0x1p+511, 0x1p+511},
      {1.0000000000000002, 0},
      {0x1.0000004p+0, 0},
      {134217729, 0},
  };
  for (const Complex64f& c : cases) {
    for (int lane = 0; lane < 4; ++lane) {
      std::vector<Complex64f> block = {{1, 2}, {-5, 7}, {0.25, 1e3}, {6, -6}, {8, 9}};
      block[lane] = c;
      ExpectExtendedBits(block);
    }
  }
}

// Squares of 33-bit integers fill 66 bits, which the extended products round
// to 64: a square a few units beside a midpoint between doubles then lands on
// it and rounds to even, where the exact sum rounds toward its side. Sums of
// squares of 27-bit integers (55 bits, exact in extended) lie on midpoints.
TEST(MagnitudeRow, SumsOfSquaresNearAMidpointGiveTheExtendedBits) {
  std::mt19937_64 random(21);
  std::uniform_int_distribution<std::int64_t> wide((std::int64_t{1} << 32) + 1,
                                                   (std::int64_t{1} << 33) - 1);
  std::uniform_int_distribution<std::int64_t> narrow((1 << 26) + 1, (1 << 27) - 1);
  std::vector<Complex64f> values;
  for (int i = 0; i < 200000; ++i) {
    const double a = static_cast<double>(wide(random) | 1);
    values.push_back({a, (i & 1) == 0 ? 0.0 : static_cast<double>(i % 1000)});
    values.push_back({static_cast<double>(narrow(random)), static_cast<double>(narrow(random))});
  }
  ExpectExtendedBits(values);
}

// Roots near a midpoint: with b^2 about x times the unit of x, the root of
// x^2 + b^2 lies about half a unit above x, around the midpoint after x; a
// small spread of b puts many roots within the reach of the double rounding.
TEST(MagnitudeRow, RootsNearAMidpointGiveTheExtendedBits) {
  std::mt19937_64 random(22);
  std::uniform_int_distribution<std::int64_t> step(0, std::int64_t{1} << 40);
  std::uniform_real_distribution<double> spread(-0x1p-9, 0x1p-9);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::vector<Complex64f> values;
  for (int i = 0; i < 200000; ++i) {
    const double x = 1.0 + static_cast<double>(step(random)) * 0x1p-52;
    const double b = x * 0x1p-26 * (1.0 + spread(random));
    const int e = 2 * exponent(random);
    values.push_back({std::ldexp(x, e), std::ldexp(b, e)});
  }
  ExpectExtendedBits(values);
}

// A dense sweep: spectra of 16-bit audio at every scaling, and doubles across
// the exponent range, including the ends of the double-double's range.
TEST(MagnitudeRow, DenseRandomSweepGivesTheExtendedBits) {
  std::mt19937_64 random(23);
  std::uniform_int_distribution<int> pcm(-32768 * 64, 32767 * 64);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::vector<Complex64f> values;
  for (int i = 0; i < 400000; ++i) {
    const double scale = std::ldexp(1.0, -(i % 17));
    values.push_back({pcm(random) * scale, pcm(random) * scale});
  }
  for (int i = 0; i < 400000; ++i) {
    values.push_back({std::ldexp(unit(random), exponent(random) / 2),
                      std::ldexp(unit(random), exponent(random) / 2)});
  }
  for (int i = 0; i < 400000; ++i) {
    const int e = exponent(random);
    values.push_back({std::ldexp(unit(random), e), std::ldexp(unit(random), e - i % 60)});
  }
  ExpectExtendedBits(values);
}

// Silence and bins that cancel exactly: runs of zeros of either sign, with
// tiny neighbours whose squares leave the range of doubles.
TEST(MagnitudeRow, ZerosAndTinyValuesGiveTheExtendedBits) {
  std::vector<Complex64f> values;
  const double tiny[] = {0.0, -0.0, 0x1p-1074, -0x1p-540, 0x1p-537, 0x1.8p-538, 0x1p-600};
  for (double re : tiny)
    for (double im : tiny) values.push_back({re, im});
  values.resize(values.size() + 64, {0.0, -0.0});
  ExpectExtendedBits(values);
}

TEST(MagnitudeRow, InPlaceGivesTheSameBits) {
  std::mt19937_64 random(24);
  std::uniform_int_distribution<std::int64_t> big((1 << 26) + 1, (1 << 27) - 1);
  std::vector<Complex64f> values(1001);
  for (Complex64f& z : values) z = {static_cast<double>(big(random)), 3.0};
  std::vector<double> apart(values.size());
  ASSERT_EQ(ippsMagnitude_64fc(values.data(), apart.data(), 1001), kStsOk);
  auto* inPlace = reinterpret_cast<double*>(values.data());
  ASSERT_EQ(ippsMagnitude_64fc(values.data(), inPlace, 1001), kStsOk);
  for (std::size_t i = 0; i < apart.size(); ++i)
    ASSERT_EQ(std::bit_cast<std::uint64_t>(inPlace[i]), std::bit_cast<std::uint64_t>(apart[i]))
        << i;
}

}  // namespace
}  // namespace vx::vm
