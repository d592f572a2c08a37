/*
 * Tests the real and complex auto- and cross-correlation entries through typed tests. Entries maps
 * double and Complex64f to their four entry points, a random generator and a sentinel, so each
 * test body runs once per type. The tests check the order of argument checks, and agreement with
 * ReferenceCorrelation on both sides of the FFT thresholds. They also cover the NormA and NormB
 * scalings, path choice and cleanup under injected allocation failure, and exact small examples.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/filter/Correlation.h"
#include "vectormath/filter/CorrelationReference.h"

namespace vx::vm {
namespace {

// Fill value that the entries must leave untouched in slots they are not meant to write.
constexpr double kSentinel = 4321.0;

std::vector<Complex64f> Zeros(std::size_t n) {
  return std::vector<Complex64f>(n, {0, 0});
}

// The real and complex forms side by side, so that one table drives both.
template <class T>
struct Entries;

template <>
struct Entries<double> {
  // Function-pointer constants, so a loop over {Auto, NormA, NormB} can call each in turn.
  static constexpr auto Auto = ippsAutoCorr_64f;
  static constexpr auto NormA = ippsAutoCorr_NormA_64f;
  static constexpr auto NormB = ippsAutoCorr_NormB_64f;
  static constexpr auto Cross = ippsCrossCorr_64f;
  static std::vector<double> Random(std::size_t n, std::uint32_t seed) {
    return test::RandomDoubles(n, seed);
  }
  static double Sentinel() { return kSentinel; }
};

template <>
struct Entries<Complex64f> {
  static constexpr auto Auto = ippsAutoCorr_64fc;
  static constexpr auto NormA = ippsAutoCorr_NormA_64fc;
  static constexpr auto NormB = ippsAutoCorr_NormB_64fc;
  static constexpr auto Cross = ippsCrossCorr_64fc;
  static std::vector<Complex64f> Random(std::size_t n, std::uint32_t seed) {
    return test::RandomComplex(n, seed);
  }
  static Complex64f Sentinel() { return {kSentinel, kSentinel}; }
};

template <class T>
class Correlation : public testing::Test {};
using ElementTypes = testing::Types<double, Complex64f>;
TYPED_TEST_SUITE(Correlation, ElementTypes);

TYPED_TEST(Correlation, ChecksPointersThenLengths) {
  using E = Entries<TypeParam>;
  std::vector<TypeParam> x(4, E::Sentinel()), dst(4, E::Sentinel());
  for (auto entry : {E::Auto, E::NormA, E::NormB}) {
    EXPECT_EQ(entry(nullptr, 4, dst.data(), 4), kStsNullPtrErr);
    // A null destination with a zero length still reports the null pointer, so pointers are
    // checked before lengths.
    EXPECT_EQ(entry(x.data(), 4, nullptr, 0), kStsNullPtrErr) << "nil before length";
    EXPECT_EQ(entry(x.data(), 0, dst.data(), 4), kStsSizeErr);
    EXPECT_EQ(entry(x.data(), 4, dst.data(), 0), kStsSizeErr);
  }
  EXPECT_EQ(E::Cross(nullptr, 4, x.data(), 4, dst.data(), 4, 0), kStsNullPtrErr);
  EXPECT_EQ(E::Cross(x.data(), 4, nullptr, 4, dst.data(), 4, 0), kStsNullPtrErr);
  // The null destination wins over the zero first length here too.
  EXPECT_EQ(E::Cross(x.data(), 0, x.data(), 4, nullptr, 4, 0), kStsNullPtrErr);
  EXPECT_EQ(E::Cross(x.data(), 0, x.data(), 4, dst.data(), 4, 0), kStsSizeErr);
  EXPECT_EQ(E::Cross(x.data(), 4, x.data(), 0, dst.data(), 4, 0), kStsSizeErr);
  EXPECT_EQ(E::Cross(x.data(), 4, x.data(), 4, dst.data(), 0, 0), kStsSizeErr);
  // None of the refused calls wrote to dst.
  for (const TypeParam& v : dst) EXPECT_EQ(v, E::Sentinel());
}

// One table of sizes through the direct sum and the FFT path of every entry,
// against the long-double sums; the normalised forms from the same sums.
TYPED_TEST(Correlation, AutoCorrelationOnEveryPathMatchesTheDirectSum) {
  using E = Entries<TypeParam>;
  // True for double only, since Complex64f holds a real and an imaginary part.
  const bool real = sizeof(TypeParam) == sizeof(double);
  struct Case {
    int srcLen, dstLen;
  };
  // Real: FFT from 600 lags; complex: from 96. Lags beyond the source are 0.
  const std::vector<Case> cases =
      real ? std::vector<Case>{{1, 1},     {3, 9},     {10, 3},    {599, 599},
                               {600, 600}, {700, 650}, {650, 700}, {5000, 700}}
           : std::vector<Case>{{1, 1},   {3, 9},     {50, 60},   {95, 95},
                               {96, 96}, {300, 100}, {100, 300}, {5000, 200}};
  for (const Case& c : cases) {
    const std::vector<TypeParam> x = E::Random(c.srcLen, c.srcLen);
    const std::string what = std::to_string(c.srcLen) + " -> " + std::to_string(c.dstLen);
    // Reference for lags 0 through dstLen - 1. Lags at or beyond srcLen have no terms and stay 0.
    std::vector<std::complex<long double>> want = test::ReferenceCorrelation(x, x, 0, c.dstLen);
    // An extra sentinel slot catches a write past dstLen.
    std::vector<TypeParam> y(c.dstLen + 1, E::Sentinel());
    ASSERT_EQ(E::Auto(x.data(), c.srcLen, y.data(), c.dstLen), kStsOk) << what;
    EXPECT_EQ(y.back(), E::Sentinel()) << what;
    y.pop_back();
    const long double scale = test::Norm(x) * test::Norm(x);
    test::ExpectWithinTolerance(y, want, scale, "plain " + what);
    ASSERT_EQ(E::NormA(x.data(), c.srcLen, y.data(), c.dstLen), kStsOk) << what;
    std::vector<std::complex<long double>> normA = want, normB = want;
    // Lags from min(srcLen, dstLen) on are zero and need no scaling. NormA divides by srcLen, and
    // NormB by srcLen - k, the number of terms in lag k. For x = {1, 2, 3}, lag 1 sums to 8,
    // giving 8/3 for NormA and 8/2 = 4 for NormB.
    for (int k = 0; k < std::min(c.srcLen, c.dstLen); ++k) {
      normA[k] /= c.srcLen;
      normB[k] /= c.srcLen - k;
    }
    // Every NormA output is divided by srcLen, so the bound shrinks by the same factor. NormB
    // keeps the full scale because its divisors are at least 1.
    test::ExpectWithinTolerance(y, normA, scale / c.srcLen, "NormA " + what);
    ASSERT_EQ(E::NormB(x.data(), c.srcLen, y.data(), c.dstLen), kStsOk) << what;
    test::ExpectWithinTolerance(y, normB, scale, "NormB " + what);
  }
}

TYPED_TEST(Correlation, CrossCorrelationOnEveryPathMatchesTheDirectSum) {
  using E = Entries<TypeParam>;
  struct Case {
    int len1, len2, dstLen, lowLag;
    const char* path;
  };
  // A negative lowLag starts before the sources overlap, and a lowLag of len2 or more gives lags
  // with no terms at all.
  const Case cases[] = {
      {1, 1, 1, 0, "direct"},
      {3, 4, 5, -20, "every lag below the first with terms"},
      {3, 4, 5, 4, "every lag from the second source's length on"},
      {10, 20, 50, -15, "zeros on both sides"},
      {1000, 100, 700, -50, "direct: 700*100/1000 = 70"},
      {100, 1000, 1000, -99, "direct, second source longer"},
      {511, 511, 511, 0, "direct: 511"},
      {512, 512, 512, 0, "FFT: 512"},
      {600, 600, 1199, -599, "FFT, every lag"},
      {2000, 3000, 2500, -1000, "FFT of 8192 points, with work memory"},
      {700, 900, 2000, -800, "FFT, zeros on both sides"},
  };
  for (const Case& c : cases) {
    // Different multipliers give the two sources different seeds, even when their lengths are
    // equal.
    const std::vector<TypeParam> a = E::Random(c.len1, 7 * c.len1);
    const std::vector<TypeParam> b = E::Random(c.len2, 11 * c.len2);
    std::vector<TypeParam> y(c.dstLen + 1, E::Sentinel());
    ASSERT_EQ(E::Cross(a.data(), c.len1, b.data(), c.len2, y.data(), c.dstLen, c.lowLag), kStsOk)
        << c.path;
    EXPECT_EQ(y.back(), E::Sentinel()) << c.path;
    y.pop_back();
    test::ExpectWithinTolerance(y, test::ReferenceCorrelation(a, b, c.lowLag, c.dstLen),
                                test::Norm(a) * test::Norm(b), c.path);
  }
}

// The direct sums allocate nothing, the FFT paths do: an injected failure
// shows which path the sizes chose.
TYPED_TEST(Correlation, ThresholdsChooseThePath) {
  using E = Entries<TypeParam>;
  // The auto-correlation thresholds, matching the case table above: 600 lags for real and 96 for
  // complex.
  const int autoFrom = sizeof(TypeParam) == sizeof(double) ? 600 : 96;
  const std::vector<TypeParam> x = E::Random(1200, 5);
  std::vector<TypeParam> y(1200);
  // One length just below the threshold and one at it. Only the one at the threshold should hit
  // the failed allocation.
  for (const auto& [length, fft] : {std::pair{autoFrom - 1, false}, std::pair{autoFrom, true}}) {
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(E::Auto(x.data(), length, y.data(), length), fft ? kStsMemAllocErr : kStsOk)
        << length;
  }
  // Cross-correlation changes path between 511 and 512 equal-length sources.
  for (const auto& [length, fft] : {std::pair{511, false}, std::pair{512, true}}) {
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(E::Cross(x.data(), length, x.data(), length, y.data(), length, 0),
              fft ? kStsMemAllocErr : kStsOk)
        << length;
  }
}

// A failure at any allocation gives -9 (or succeeds where a missing work area
// is replaced by the transforms' own) and leaves nothing allocated; the
// sanitizer build's leak check sees any block left behind.
TYPED_TEST(Correlation, AllocationFailureAtAnyStepLeavesNothingBehind) {
  using E = Entries<TypeParam>;
  const std::vector<TypeParam> a = E::Random(5000, 1), b = E::Random(3000, 2);
  std::vector<TypeParam> y(5000);
  // Unary plus turns each captureless lambda into a function pointer, so the list has one element
  // type.
  const auto calls = {
      +[](const TypeParam* p, const TypeParam*, TypeParam* d) { return E::Auto(p, 5000, d, 700); },
      +[](const TypeParam* p, const TypeParam*, TypeParam* d) { return E::NormB(p, 5000, d, 700); },
      +[](const TypeParam* p, const TypeParam* q, TypeParam* d) {
        return E::Cross(p, 5000, q, 3000, d, 2500, -1000);
      }};
  for (auto call : calls) {
    int successes = 0;
    // Failure indices 0 through 15 are tried for each call, and any status other than success or
    // kStsMemAllocErr fails the test.
    for (int failAt = 0; failAt < 16; ++failAt) {
      ScopedHeapFailure failure(failAt);
      const VectorStatus status = call(a.data(), b.data(), y.data());
      ASSERT_TRUE(status == kStsOk || status == kStsMemAllocErr) << status;
      successes += status == kStsOk;
    }
    // At least one failure index must still give a successful call.
    EXPECT_GT(successes, 0);
  }
}

TEST(CorrelationExamples, RealValuesAreExact) {
  const std::vector<double> x = {1, 2, 3};
  std::vector<double> y(5, kSentinel);
  ASSERT_EQ(ippsAutoCorr_64f(x.data(), 3, y.data(), 5), kStsOk);
  // Lag 0 is 1 + 4 + 9 = 14, lag 1 is 1*2 + 2*3 = 8 and lag 2 is 1*3 = 3. Lags 3 and 4 lie beyond
  // the source and are 0.
  EXPECT_EQ(y, (std::vector<double>{14, 8, 3, 0, 0}));
  ASSERT_EQ(ippsAutoCorr_NormA_64f(x.data(), 3, y.data(), 5), kStsOk);
  // NormA divides every lag by 3: 14/3, 8/3 and 3/3 = 1.
  EXPECT_EQ(y, (std::vector<double>{4.666666666666666, 2.6666666666666665, 1, 0, 0}));
  ASSERT_EQ(ippsAutoCorr_NormB_64f(x.data(), 3, y.data(), 5), kStsOk);
  // NormB divides lag k by 3 - k: 14/3, 8/2 = 4 and 3/1 = 3.
  EXPECT_EQ(y, (std::vector<double>{4.666666666666667, 4, 3, 0, 0}));
  const std::vector<double> a = {1, 2}, b = {1, 0, -1};
  std::vector<double> c(6, kSentinel);
  ASSERT_EQ(ippsCrossCorr_64f(a.data(), 2, b.data(), 3, c.data(), 6, -2), kStsOk);
  // The lags run -2 through 3. Lag -1 is a[1]*b[0] = 2, lag 0 is a[0]*b[0] + a[1]*b[1] = 1, lag 1
  // is a[0]*b[1] + a[1]*b[2] = -2, and lag 2 is a[0]*b[2] = -1. Lags -2 and 3 have no terms.
  EXPECT_EQ(c, (std::vector<double>{0, 2, 1, -2, -1, 0}));
}

TEST(CorrelationExamples, ComplexValuesConjugateTheFirstFactor) {
  const Complex64f i{0, 1};
  Complex64f y{kSentinel, kSentinel};
  ASSERT_EQ(ippsAutoCorr_64fc(&i, 1, &y, 1), kStsOk);
  // conj(i) * i = (-i)(i) = 1.
  EXPECT_EQ(y, (Complex64f{1, 0}));
  const Complex64f one{1, 0};
  ASSERT_EQ(ippsCrossCorr_64fc(&i, 1, &one, 1, &y, 1, 0), kStsOk);
  // Only the first factor is conjugated: conj(i) * 1 = -i.
  EXPECT_EQ(y, (Complex64f{0, -1}));
  std::vector<Complex64f> z = Zeros(3);
  ASSERT_EQ(ippsAutoCorr_NormB_64fc(&i, 1, z.data(), 3), kStsOk);
  // A one-sample source has terms only at lag 0, where 1 / (1 - 0) leaves the value 1. Lags 1 and
  // 2 stay 0.
  EXPECT_EQ(z, (std::vector<Complex64f>{{1, 0}, {0, 0}, {0, 0}}));
}

}  // namespace
}  // namespace vx::vm
