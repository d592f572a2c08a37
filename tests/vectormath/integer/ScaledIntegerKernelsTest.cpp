/*
 * Checks the scaled 32-bit and 8-bit integer kernels against one rule. The rule computes the exact
 * result and divides it by two to the power of the scale factor, where a negative factor
 * multiplies. It then rounds halves to even and saturates to the element type's range. Hand-traced
 * edge cases pin the rule down, and broad sweeps compare every output with test::ScaledReference
 * or test::QuotientReference, each fed the exact long double value. Further tests cover the
 * constant and out-of-place forms, division by zero and the exact dot product, and check that
 * argument errors come back before anything is written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "vectormath/integer/RuleReference.h"
#include "vectormath/integer/ScaledIntegerKernels.h"

namespace vx::vm {
namespace {

constexpr std::int32_t kMax = 2147483647;
constexpr std::int32_t kMin = -2147483647 - 1;

using Binary32 = VectorStatus (*)(const std::int32_t*, std::int32_t*, std::int32_t, std::int32_t);
using Binary8 = VectorStatus (*)(const std::uint8_t*, std::uint8_t*, std::int32_t, std::int32_t);

// Runs a two-operand in-place entry on a single element, so dst holds the left operand and src the
// right one, and returns what was written to dst. A status other than kStsOk fails the test
// without stopping it.
std::int32_t Apply(Binary32 entry, std::int32_t dst, std::int32_t src, std::int32_t sf) {
  EXPECT_EQ(entry(&src, &dst, 1, sf), kStsOk);
  return dst;
}

TEST(ScaledIntegerKernels, EdgeCasesOfTheRule) {
  struct Case {
    Binary32 entry;
    std::int32_t dst, src, sf, expected;
  };
  // Each row reads dst op src at scale factor sf. kMax + 1 at sf 1 is 2^31 / 2 = 1073741824, and 3
  // at sf 1 is 1.5, which goes even to 2. kMin * kMin = 2^62 gives 2 at sf 61, 1 at sf 62, and 0
  // at sf 63, where 0.5 goes even. kMin + kMin = -2^32 gives -1 at sf 32 and -0.5, hence 0, at sf
  // 33. A value of 1 at sf -31 is 2^31 and saturates to kMax, a scale factor of kMin saturates any
  // nonzero value, and kMax scales everything to 0.
  const Case cases[] = {
      {ippsAdd_32s_ISfs, kMax, 1, 0, kMax},
      {ippsAdd_32s_ISfs, kMax, 1, 1, 1073741824},
      {ippsAdd_32s_ISfs, 1, 0, 1, 0},
      {ippsAdd_32s_ISfs, 3, 0, 1, 2},
      {ippsAdd_32s_ISfs, -1, 0, 1, 0},
      {ippsAdd_32s_ISfs, -3, 0, 1, -2},
      {ippsSub_32s_ISfs, kMax, kMin, 1, kMax},
      {ippsMul_32s_ISfs, kMin, kMin, 0, kMax},
      {ippsMul_32s_ISfs, kMin, kMin, 61, 2},
      {ippsMul_32s_ISfs, kMin, kMin, 62, 1},
      {ippsMul_32s_ISfs, kMin, kMin, 63, 0},
      {ippsMul_32s_ISfs, kMin, kMin, 64, 0},
      {ippsAdd_32s_ISfs, kMax, kMax, 33, 0},
      {ippsAdd_32s_ISfs, kMin, kMin, 33, 0},
      {ippsAdd_32s_ISfs, kMin, kMin, 32, -1},
      {ippsAdd_32s_ISfs, 1, 0, -31, kMax},
      {ippsAdd_32s_ISfs, -1, 0, -31, kMin},
      {ippsAdd_32s_ISfs, 0, 0, -31, 0},
      {ippsAdd_32s_ISfs, 1, 0, kMin, kMax},
      {ippsAdd_32s_ISfs, kMax, 0, kMax, 0},
      // The exact square needs more than 64 bits once scaled up: it saturates.
      {ippsMul_32s_ISfs, kMin, kMin, -1, kMax},
      {ippsMul_32s_ISfs, kMin, kMax, -1, kMin},
      {ippsMul_32s_ISfs, kMin, kMin, -40, kMax},
      {ippsMul_32s_ISfs, 3, 5, -2, 60},
  };
  // The streamed operands and scale factor identify the failing row.
  for (const Case& c : cases)
    EXPECT_EQ(Apply(c.entry, c.dst, c.src, c.sf), c.expected)
        << c.dst << " op " << c.src << " sf " << c.sf;
}

TEST(ScaledIntegerKernels, ThirtyTwoBitFamiliesFollowTheRule) {
  // The fixed seed makes the random values, and so any failure, repeat from run to run.
  std::mt19937 random(7);
  // The fixed values sit at the ends of the range and at 46341 and 65536, whose squares cross 2^31
  // and reach 2^32. Forty seeded random values are added to them.
  std::vector<std::int32_t> values = {0,    1,        -1,       2,     -2,     3,     -3,    kMax,
                                      kMin, kMax - 1, kMin + 1, 46341, -46341, 65536, -65536};
  for (int i = 0; i < 40; ++i) values.push_back(static_cast<std::int32_t>(random()));
  std::vector<std::int32_t> a, b;
  // Builds every ordered pair of the 55 values, so a and b hold 3025 elements each and one call
  // per scale factor covers them all.
  for (std::int32_t x : values)
    for (std::int32_t y : values) {
      a.push_back(x);
      b.push_back(y);
    }
  const auto n = static_cast<std::int32_t>(a.size());
  using Exact = std::function<long double(long double, long double)>;
  const std::pair<Binary32, Exact> families[] = {
      {ippsAdd_32s_ISfs, std::plus<long double>()},
      {ippsSub_32s_ISfs, std::minus<long double>()},
      {ippsMul_32s_ISfs, std::multiplies<long double>()},
  };
  for (const auto& [entry, exact] : families) {
    // Scale factors from -70 to 70 run past the points where any sum, difference or product is
    // shifted out to zero or scaled into saturation.
    for (int sf = -70; sf <= 70; ++sf) {
      // Each pass starts from a fresh copy of a, because the entry overwrites its destination.
      std::vector<std::int32_t> out = a;
      ASSERT_EQ(entry(b.data(), out.data(), n, sf), kStsOk);
      for (std::int32_t i = 0; i < n; ++i)
        ASSERT_EQ(out[i], test::ScaledReference<std::int32_t>(exact(a[i], b[i]), sf))
            << a[i] << " op " << b[i] << " sf " << sf;
    }
  }
}

TEST(ScaledIntegerKernels, ConstantFormsFollowTheRule) {
  const std::vector<std::int32_t> values = {0, 1, -1, 7, -7, kMax, kMin, 123456789, -987654321};
  const auto n = static_cast<std::int32_t>(values.size());
  for (std::int32_t val : values) {
    // The scale factors cluster around 0, the ±31 to 33 band where shifts meet the 32-bit range,
    // and 61 to 63 where the largest product rounds away.
    for (int sf : {-70, -32, -31, -30, -1, 0, 1, 2, 31, 32, 33, 61, 62, 63, 100}) {
      // Each of the seven forms gets its own buffer: the in-place forms overwrite a copy of
      // values, and the Sfs forms write to separate zero-filled outputs.
      std::vector<std::int32_t> add = values, sub = values, mul = values;
      std::vector<std::int32_t> addTo(n), subTo(n), revTo(n), mulTo(n);
      ASSERT_EQ(ippsAddC_32s_ISfs(val, add.data(), n, sf), kStsOk);
      // The reference below expects element minus val from SubC and val minus element from
      // SubCRev.
      ASSERT_EQ(ippsSubC_32s_ISfs(val, sub.data(), n, sf), kStsOk);
      ASSERT_EQ(ippsMulC_32s_ISfs(val, mul.data(), n, sf), kStsOk);
      ASSERT_EQ(ippsAddC_32s_Sfs(values.data(), val, addTo.data(), n, sf), kStsOk);
      ASSERT_EQ(ippsSubC_32s_Sfs(values.data(), val, subTo.data(), n, sf), kStsOk);
      ASSERT_EQ(ippsSubCRev_32s_Sfs(values.data(), val, revTo.data(), n, sf), kStsOk);
      ASSERT_EQ(ippsMulC_32s_Sfs(values.data(), val, mulTo.data(), n, sf), kStsOk);
      for (std::int32_t i = 0; i < n; ++i) {
        const long double x = values[i];
        // SCOPED_TRACE attaches the element, constant and scale factor to every failing
        // expectation in this iteration.
        SCOPED_TRACE(testing::Message() << x << " with " << val << " sf " << sf);
        const std::int32_t sum = test::ScaledReference<std::int32_t>(x + val, sf);
        const std::int32_t difference = test::ScaledReference<std::int32_t>(x - val, sf);
        const std::int32_t product = test::ScaledReference<std::int32_t>(x * val, sf);
        EXPECT_EQ(add[i], sum);
        EXPECT_EQ(addTo[i], sum);
        EXPECT_EQ(sub[i], difference);
        EXPECT_EQ(subTo[i], difference);
        EXPECT_EQ(revTo[i], test::ScaledReference<std::int32_t>(val - x, sf));
        EXPECT_EQ(mul[i], product);
        EXPECT_EQ(mulTo[i], product);
      }
    }
  }
}

TEST(ScaledIntegerKernels, ByteFamiliesOverEveryPair) {
  // Every pair of byte values, 65536 elements in all, is checked at each scale factor from -10 to
  // 18. At 18 even 255 * 255 = 65025 scales to about 0.248 and rounds to 0.
  std::vector<std::uint8_t> a, b;
  for (int x = 0; x < 256; ++x)
    for (int y = 0; y < 256; ++y) {
      a.push_back(static_cast<std::uint8_t>(x));
      b.push_back(static_cast<std::uint8_t>(y));
    }
  const auto n = static_cast<std::int32_t>(a.size());
  using Exact = std::function<long double(long double, long double)>;
  const std::pair<Binary8, Exact> families[] = {
      {ippsAdd_8u_ISfs, std::plus<long double>()},
      {ippsSub_8u_ISfs, std::minus<long double>()},
      {ippsMul_8u_ISfs, std::multiplies<long double>()},
  };
  for (const auto& [entry, exact] : families) {
    for (int sf = -10; sf <= 18; ++sf) {
      std::vector<std::uint8_t> out = a;
      ASSERT_EQ(entry(b.data(), out.data(), n, sf), kStsOk);
      for (std::int32_t i = 0; i < n; ++i)
        ASSERT_EQ(out[i], test::ScaledReference<std::uint8_t>(exact(a[i], b[i]), sf))
            << int(a[i]) << " op " << int(b[i]) << " sf " << sf;
    }
  }
  // Known values.
  auto byte = [](Binary8 entry, std::uint8_t dst, std::uint8_t src, int sf) {
    // The status is not checked here, because the sweep above already did.
    entry(&src, &dst, 1, sf);
    return int{dst};
  };
  // 300 saturates to 255 and halves to 150 at sf 1, and 10 - 20 saturates at 0. 255 * 255 = 65025
  // is 254.0039 at sf 8, 0.992 at sf 16 and 0.496 at sf 17.
  EXPECT_EQ(byte(ippsAdd_8u_ISfs, 200, 100, 0), 255);
  EXPECT_EQ(byte(ippsAdd_8u_ISfs, 200, 100, 1), 150);
  EXPECT_EQ(byte(ippsSub_8u_ISfs, 10, 20, 0), 0);
  EXPECT_EQ(byte(ippsMul_8u_ISfs, 255, 255, 8), 254);
  EXPECT_EQ(byte(ippsMul_8u_ISfs, 255, 255, 16), 1);
  EXPECT_EQ(byte(ippsMul_8u_ISfs, 255, 255, 17), 0);
}

TEST(ScaledIntegerKernels, TrivialConstantsGiveWhatTheRuleGives) {
  const std::int32_t source[3] = {5, -9, kMax};
  std::int32_t out[3] = {1, 1, 1};
  // A zero constant yields zeros at every scale factor, including large negative ones that would
  // saturate any nonzero product.
  for (int sf : {-40, -1, 0, 3, 70}) {
    ASSERT_EQ(ippsMulC_32s_Sfs(source, 0, out, 3, sf), kStsOk);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 3), std::vector<std::int32_t>(3, 0));
  }
  // At sf 0, adding 0 and multiplying by 1 return the source unchanged.
  ASSERT_EQ(ippsAddC_32s_Sfs(source, 0, out, 3, 0), kStsOk);
  EXPECT_EQ(std::vector<std::int32_t>(out, out + 3), std::vector<std::int32_t>(source, source + 3));
  ASSERT_EQ(ippsMulC_32s_Sfs(source, 1, out, 3, 0), kStsOk);
  EXPECT_EQ(std::vector<std::int32_t>(out, out + 3), std::vector<std::int32_t>(source, source + 3));
  // No shortcut for the reverse subtraction of 0.
  ASSERT_EQ(ippsSubCRev_32s_Sfs(source, 0, out, 3, 0), kStsOk);
  // 0 - kMax is -kMax, which fits, so nothing saturates.
  EXPECT_EQ(std::vector<std::int32_t>(out, out + 3), (std::vector<std::int32_t>{-5, 9, -kMax}));
  // pDst may be pSrc.
  std::int32_t same[2] = {3, -4};
  // (10 + 4) / 2 gives exactly 7, so only the first element needs rounding.
  ASSERT_EQ(ippsSubCRev_32s_Sfs(same, 10, same, 2, 1), kStsOk);
  EXPECT_EQ(same[0], 4);  // 3.5 to even
  EXPECT_EQ(same[1], 7);
}

TEST(ScaledIntegerKernels, DivisionRoundsTheExactQuotient) {
  struct Case {
    std::int32_t dividend, divisor, sf, expected;
  };
  // 7 / 2 = 3.5 goes to 4 and 5 / 2 = 2.5 goes to 2, while kMin / -1 = 2^31 saturates. 1/3 at sf
  // -62 or -63 saturates with the quotient's sign. kMin / 1 at sf 32 is -0.5, which goes to 0, and
  // at sf -1 it is -2^32, which saturates to kMin. kMax / kMin lies just above -1 and rounds to
  // -1.
  const Case cases[] = {
      {7, 2, 0, 4},
      {5, 2, 0, 2},
      {-7, 2, 0, -4},
      {kMin, -1, 0, kMax},
      // Just above a half: a double quotient would land on the half and go even.
      {1288490186, 2147483643, -30, 644245095},
      {1, 3, -62, kMax},
      {-1, 3, -63, kMin},
      {1, -3, -63, kMin},
      {kMax, 1, 32, 0},
      {kMin, 1, 32, -0},
      {kMin, 1, 31, -1},
      {kMin, 1, 33, 0},
      {3, 2, 1, 1},  // 0.75
      {5, 4, 1, 1},  // 0.625
      {kMin, 1, -1, kMin},
      {kMax, kMin, 0, -1},
  };
  for (const Case& c : cases) {
    std::int32_t x = c.dividend;
    ASSERT_EQ(ippsDiv_32s_ISfs(&c.divisor, &x, 1, c.sf), kStsOk);
    EXPECT_EQ(x, c.expected) << c.dividend << " / " << c.divisor << " sf " << c.sf;
  }
  std::mt19937 random(11);
  // Shifting the numerator by i % 31 and the divisor by a random count spreads their magnitudes. A
  // zero divisor is replaced by 1, and sf spans -62 to 32.
  for (int i = 0; i < 20000; ++i) {
    std::int32_t n = static_cast<std::int32_t>(random()) >> (i % 31);
    std::int32_t d = static_cast<std::int32_t>(random()) >> (random() % 32);
    if (d == 0) d = 1;
    const int sf = static_cast<int>(random() % 95) - 62;
    // The expected value is computed before the call because ippsDiv_32s_ISfs overwrites n in
    // place.
    const std::int32_t expected = test::QuotientReference<std::int32_t>(n, d, sf);
    ASSERT_EQ(ippsDiv_32s_ISfs(&d, &n, 1, sf), kStsOk);
    ASSERT_EQ(n, expected) << "sf " << sf;
  }
}

TEST(ScaledIntegerKernels, ZeroDivisorsAreWrittenAndReportedAfterTheWholeVector) {
  // Three zero divisors come ahead of a normal one. A positive dividend becomes kMax, a negative
  // one becomes kMin, and 0 / 0 gives 0. The last element is still computed (9 / 2 = 4.5 goes even
  // to 4) before kStsWarnDivByZero is returned.
  const std::int32_t divisors[4] = {0, 0, 0, 2};
  std::int32_t dividends[4] = {5, -5, 0, 9};
  EXPECT_EQ(ippsDiv_32s_ISfs(divisors, dividends, 4, 0), kStsWarnDivByZero);
  EXPECT_EQ(std::vector<std::int32_t>(dividends, dividends + 4),
            (std::vector<std::int32_t>{kMax, kMin, 0, 4}));
}

TEST(ScaledIntegerKernels, DotProductIsExact) {
  // 1*3 + 2*4 = 11 at sf 1 is 5.5, which goes even to 6, and at sf -40 it saturates.
  const std::int32_t a[2] = {1, 2}, b[2] = {3, 4};
  std::int32_t dp = 0;
  ASSERT_EQ(ippsDotProd_32s_Sfs(a, b, 2, &dp, 1), kStsOk);
  EXPECT_EQ(dp, 6);
  ASSERT_EQ(ippsDotProd_32s_Sfs(a, b, 2, &dp, -40), kStsOk);
  EXPECT_EQ(dp, kMax);
  // 2^63 + 1 at scale factor 64 is just above one half: it rounds to 1. A sum
  // rounded through a 64-bit significand would have lost the 1 and given 0.
  const std::int32_t v[3] = {kMin, kMin, 1};
  // With the exact sum 2^63 + 1, sf 65 gives just over 0.25, hence 0, while sf 63 and 62 give 1
  // and 2 and sf 33 gives 2^30. sf 32 gives 2^31, which saturates, and sf 200 and -200 give 0 and
  // kMax.
  const struct {
    int sf;
    std::int32_t expected;
  } cases[] = {{64, 1},    {65, 0},   {63, 1},  {62, 2},     {33, 1073741824},
               {32, kMax}, {0, kMax}, {200, 0}, {-200, kMax}};
  for (const auto& c : cases) {
    ASSERT_EQ(ippsDotProd_32s_Sfs(v, v, 3, &dp, c.sf), kStsOk);
    EXPECT_EQ(dp, c.expected) << "sf " << c.sf;
  }
  const std::int32_t w[2] = {kMin, kMax};
  const std::int32_t negated[2] = {kMax, kMin};
  ASSERT_EQ(ippsDotProd_32s_Sfs(w, negated, 2, &dp, 62), kStsOk);
  EXPECT_EQ(dp, -2);  // (-2^63 + 2^32) / 2^62
}

TEST(ScaledIntegerKernels, ChecksComeBeforeAnyWrite) {
  std::int32_t x[2] = {1, 2};
  const std::int32_t one[2] = {1, 1};
  // A length of 0 with valid pointers is a size error, but a null pointer takes precedence even
  // when the length is also bad.
  EXPECT_EQ(ippsAdd_32s_ISfs(one, x, 0, 0), kStsSizeErr);
  EXPECT_EQ(ippsAdd_32s_ISfs(nullptr, x, 0, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsDiv_32s_ISfs(one, nullptr, 2, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsMulC_32s_ISfs(0, x, -1, 0), kStsSizeErr);
  EXPECT_EQ(ippsSubCRev_32s_Sfs(one, 3, nullptr, 2, 0), kStsNullPtrErr);
  // dp starts at 7 so that a write by a failing call would show.
  std::int32_t dp = 7;
  EXPECT_EQ(ippsDotProd_32s_Sfs(one, one, 2, nullptr, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsDotProd_32s_Sfs(one, one, 0, &dp, 0), kStsSizeErr);
  EXPECT_EQ(dp, 7);
  EXPECT_EQ(x[0], 1);
  EXPECT_EQ(x[1], 2);
  std::uint8_t bytes[1] = {9};
  // Source and destination are the same array here, and length 0 must leave it untouched.
  EXPECT_EQ(ippsMul_8u_ISfs(bytes, bytes, 0, 0), kStsSizeErr);
  EXPECT_EQ(bytes[0], 9);
}

}  // namespace
}  // namespace vx::vm
