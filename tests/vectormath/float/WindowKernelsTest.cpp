/*
 * Tests the Bartlett, Hamming, Hann, Blackman and Kaiser window kernels in their in-place,
 * source-to-destination and complex in-place forms. Weigh runs all three forms on the same data
 * and requires identical bits, with the complex parts equal to the real result and twice it, so
 * later checks need only look at one vector. Weights of an all-ones input are fixed to the bit for
 * short lengths and compared to closed formulas in long double for longer ones. Further tests fix
 * how ends and odd middles are treated, the order of argument checks, the Kaiser parameter limit
 * and the binding of every window routine in the basic dispatcher.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "vectormath/binding/Dispatchers.h"
#include "vectormath/float/SignalRows.h"
#include "vectormath/float/WindowKernels.h"
#include "vectormath/float/WindowRows.h"

namespace vx::vm {
namespace {

// Infinity and NaN are used as end values to tell a weight that is set outright from one that is
// multiplied.
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

// The three forms of one window with its parameter bound.
struct Window {
  std::string name;
  // Blackman and Kaiser capture their parameter in these lambdas, so all five windows can be run
  // through the same three signatures.
  std::function<VectorStatus(double*, std::int32_t)> inPlace;
  std::function<VectorStatus(const double*, double*, std::int32_t)> toDestination;
  std::function<VectorStatus(Complex64f*, std::int32_t)> complexInPlace;
};

Window Bartlett() {
  // The fixed windows bind their kernels directly, since their signatures already match.
  return {"Bartlett", ippsWinBartlett_64f_I, ippsWinBartlett_64f, ippsWinBartlett_64fc_I};
}
Window Hamming() {
  return {"Hamming", ippsWinHamming_64f_I, ippsWinHamming_64f, ippsWinHamming_64fc_I};
}
Window Hann() {
  return {"Hann", ippsWinHann_64f_I, ippsWinHann_64f, ippsWinHann_64fc_I};
}
Window Blackman(double alpha) {
  return {"Blackman",
          [=](double* p, std::int32_t len) { return ippsWinBlackman_64f_I(p, len, alpha); },
          [=](const double* s, double* d, std::int32_t len) {
            return ippsWinBlackman_64f(s, d, len, alpha);
          },
          [=](Complex64f* p, std::int32_t len) { return ippsWinBlackman_64fc_I(p, len, alpha); }};
}
// Kaiser's parameter is a float, so out-of-range values such as 1e30f can be passed to test the
// parameter check.
Window Kaiser(float alpha) {
  return {"Kaiser", [=](double* p, std::int32_t len) { return ippsWinKaiser_64f_I(p, len, alpha); },
          [=](const double* s, double* d, std::int32_t len) {
            return ippsWinKaiser_64f(s, d, len, alpha);
          },
          [=](Complex64f* p, std::int32_t len) { return ippsWinKaiser_64fc_I(p, len, alpha); }};
}

// Runs all three forms on x (the complex form on (x, 2x)), checks that they
// agree bit for bit and that the source is left as it was, and returns the
// weighted vector.
std::vector<double> Weigh(const Window& window, const std::vector<double>& x) {
  const auto len = static_cast<std::int32_t>(x.size());
  std::vector<double> inPlace = x;
  EXPECT_EQ(window.inPlace(inPlace.data(), len), kStsOk) << window.name;

  const std::vector<double> source = x;
  // The destination starts at 12345.0, so any element the kernel fails to write differs from the
  // in-place result.
  std::vector<double> destination(x.size(), 12345.0);
  EXPECT_EQ(window.toDestination(source.data(), destination.data(), len), kStsOk) << window.name;

  std::vector<Complex64f> complex;
  // Doubling is exact, so 2 * w * v equals w * (2 v) to the bit and the imaginary part can be
  // compared bit for bit.
  for (double v : x) complex.push_back({v, 2 * v});
  EXPECT_EQ(window.complexInPlace(complex.data(), len), kStsOk) << window.name;

  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(Bits(source[i]), Bits(x[i])) << window.name << " source " << i;
    EXPECT_EQ(Bits(destination[i]), Bits(inPlace[i])) << window.name << " destination " << i;
    EXPECT_EQ(Bits(complex[i].re), Bits(inPlace[i])) << window.name << " re " << i;
    EXPECT_EQ(Bits(complex[i].im), Bits(2 * inPlace[i])) << window.name << " im " << i;
  }
  return inPlace;
}

void ExpectBits(const std::vector<double>& actual, const std::vector<double>& expected,
                const std::string& what) {
  // A fatal size mismatch leaves only this helper, not the calling test.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(Bits(actual[i]), Bits(expected[i])) << what << " [" << i << "] = " << actual[i];
}

// Weighing ones returns the window weights themselves.
std::vector<double> Ones(std::size_t len) {
  return std::vector<double>(len, 1.0);
}

TEST(WindowKernels, WeightsOfOnesAreFixedToTheBit) {
  struct Case {
    Window window;
    std::vector<double> expected;
  };
  // Exactly, 0.54 - 0.46 is 0.08 and Blackman's ends (1.16 / 2 - 1 / 2 - 0.08) are 0; in double
  // they come out as these two values.
  const double hamming = 0.08000000000000002, blackman = -4.163336342344337e-17;
  const Case cases[] = {
      {Bartlett(), {0, 0.5, 1, 0.5, 0}},
      {Bartlett(), {0, 0.4, 0.8, 0.8, 0.4, 0}},
      {Bartlett(), {0, 1, 0}},
      {Hamming(), {hamming, 0.54, 1, 0.54, hamming}},
      // The quarter points come from the cosine of a rounded theta.
      {Hann(), {0, 0.49999999999999994, 1, 0.49999999999999994, 0}},
      {Blackman(0.16), {blackman, 0.6599999999999999, 1, 0.6599999999999999, blackman}},
      {Blackman(0.16), {0, 1, 0}},
      {Kaiser(0), {1, 1}},
      {Kaiser(1),
       {0.4386762790297046, 0.8347614326984434, 1, 0.8347614326984434, 0.4386762790297046}},
      {Kaiser(3), {1}},
  };
  // The Bartlett lengths 5, 6 and 3 give weights 2n / (len - 1) rising to 1 and falling back, e.g.
  // 0.4 and 0.8 for length 6.
  for (const Case& c : cases)
    ExpectBits(Weigh(c.window, Ones(c.expected.size())), c.expected,
               c.window.name + " of length " + std::to_string(c.expected.size()));
}

// The closed formulas in long double. The rotation's cosine c1 is a double:
// its half unit in the last place turns each step by up to 5.6e-17 / sin(theta),
// so after len / 2 steps the angle is off by up to about 4.4e-18 len^2 and a
// weight by less than 3e-18 len^2.
TEST(WindowKernels, CosineWindowsFollowTheirClosedFormulas) {
  struct Case {
    Window window;
    std::function<long double(long double)> weightOfCos;  // of cos(2 pi n / (len - 1))
  };
  const long double alpha = 0.16L;
  const Case cases[] = {
      {Hamming(), [](long double c) { return 0.54L - 0.46L * c; }},
      {Hann(), [](long double c) { return 0.5L - 0.5L * c; }},
      {Blackman(0.16),
       [=](long double c) { return (alpha + 1) / 2 - c / 2 - alpha / 2 * (2 * c * c - 1); }},
  };
  for (const Case& c : cases) {
    for (const std::int32_t len : {4, 7, 64, 255, 1023, 4097}) {
      const std::vector<double> w = Weigh(c.window, Ones(len));
      for (std::int32_t n = 0; n < len; ++n) {
        const long double angle = 2 * std::numbers::pi_v<long double> * n / (len - 1);
        // An odd length's middle weight is exactly 1, since that element is left as it is.
        const long double expected =
            n == (len - 1) / 2 && len % 2 == 1 ? 1 : c.weightOfCos(std::cos(angle));
        // The tolerance follows the drift bound above: at length 4097 it is about 3e-18 * 1.68e7 =
        // 5e-11, with 1e-15 added for the rounding of short windows.
        EXPECT_NEAR(w[n], static_cast<double>(expected), 3e-18 * len * len + 1e-15)
            << c.window.name << " " << len << " " << n;
      }
    }
  }
}

TEST(WindowKernels, BartlettAndKaiserFollowTheirClosedFormulas) {
  for (const std::int32_t len : {4, 7, 64, 255, 1000, 4097}) {
    const std::vector<double> w = Weigh(Bartlett(), Ones(len));
    for (std::int32_t n = 0; n < len; ++n) {
      // Bartlett has no rotation to drift, so one fixed tolerance serves every length.
      const long double expected = 1 - std::fabs(2.0L * n / (len - 1) - 1);
      EXPECT_NEAR(w[n], static_cast<double>(expected), 1e-13) << len << " " << n;
    }
  }
  // Both branches of the Bessel approximation, beta from 0.25 to 294; the
  // approximation is within 5.6e-6 of I0, least accurate just above 4.
  for (const float alpha : {0.5f, 1.0f, 4.0f, 12.0f}) {
    for (const std::int32_t len : {2, 5, 21, 50}) {
      const std::vector<double> w = Weigh(Kaiser(alpha), Ones(len));
      // beta = alpha (len - 1) / 2 runs from 0.5 * 1 / 2 = 0.25 up to 12 * 49 / 2 = 294.
      const long double beta = alpha * (len - 1) / 2.0L;
      for (std::int32_t n = 0; n < len; ++n) {
        // At the middle n = (len - 1) / 2, alpha * q equals beta, so the expected weight is 1.
        const long double q = std::sqrt(static_cast<long double>(n) * (len - 1 - n));
        const long double expected =
            std::cyl_bessel_i(0.0L, alpha * q) / std::cyl_bessel_i(0.0L, beta);
        // The weight is a ratio of two approximated Bessel values, so the relative tolerance
        // allows about twice the error of one.
        EXPECT_NEAR(w[n] / static_cast<double>(expected), 1, 1.2e-5)
            << "alpha " << alpha << " len " << len << " n " << n;
      }
    }
  }
}

TEST(WindowKernels, EndsSetOutrightOrMultiplied) {
  // Bartlett and the length-3 Blackman set their ends to +0.0, whatever they
  // held; Hann multiplies its ends by 0.
  ExpectBits(Weigh(Bartlett(), {kInf, 1.5, 1.5, -kNaN}), {0, 1, 1, 0}, "Bartlett");
  ExpectBits(Weigh(Blackman(0.16), {-kInf, -7, kNaN}), {0, -7, 0}, "Blackman");
  std::vector<double> hann = {kInf, 1, 1, 1, -3};
  ASSERT_EQ(ippsWinHann_64f_I(hann.data(), 5), kStsOk);
  // Hann multiplies instead: infinity times 0 is NaN and -3 times 0 is -0.0.
  EXPECT_TRUE(std::isnan(hann[0]));
  EXPECT_EQ(Bits(hann[4]), Bits(-0.0));

  Complex64f ends[] = {{kInf, -kInf}, {1, 1}, {-kNaN, -5}};
  // The complex Bartlett form clears both parts of each end the same way.
  ASSERT_EQ(ippsWinBartlett_64fc_I(ends, 3), kStsOk);
  for (const Complex64f& z : {ends[0], ends[2]}) {
    EXPECT_EQ(Bits(z.re), 0u);
    EXPECT_EQ(Bits(z.im), 0u);
  }
}

TEST(WindowKernels, MiddleOfAnOddLengthIsLeftAloneOrCopied) {
  // A NaN with a payload shows by its bits whether the middle element was kept or copied
  // unchanged.
  const double payload = std::bit_cast<double>(std::uint64_t{0x7FF4000000000123});
  for (const Window& window : {Bartlett(), Hamming(), Hann(), Blackman(0.3), Kaiser(2)}) {
    std::vector<double> x = {1, 1, payload, 1, 1};
    const std::vector<double> source = x;
    ASSERT_EQ(window.inPlace(x.data(), 5), kStsOk);
    EXPECT_EQ(Bits(x[2]), Bits(payload)) << window.name;
    std::vector<double> destination(5, 0.0);
    ASSERT_EQ(window.toDestination(source.data(), destination.data(), 5), kStsOk);
    EXPECT_EQ(Bits(destination[2]), Bits(payload)) << window.name;
  }
}

TEST(WindowKernels, FailingChecksWriteNothing) {
  struct Case {
    Window window;
    std::int32_t len;
    VectorStatus expected;
  };
  // Bartlett and Blackman need at least 3 elements; Kaiser at length 618 with an alpha of
  // magnitude 1 gives 0.5 * 1 * 617 = 308.5, just past the limit the inclusive-limit test reaches
  // exactly.
  const Case cases[] = {
      {Bartlett(), 2, kStsSizeErr},
      {Hamming(), 0, kStsSizeErr},
      {Hann(), -1, kStsSizeErr},
      {Blackman(0.16), 2, kStsSizeErr},
      {Kaiser(1), 0, kStsSizeErr},
      {Kaiser(1), 618, kStsKaiserAlphaErr},
      {Kaiser(-1), 618, kStsKaiserAlphaErr},
      // The length is tested before the parameter.
      {Kaiser(1e30f), 0, kStsSizeErr},
  };
  for (const Case& c : cases) {
    // The 700-element sentinel is longer than any length tried, so a write anywhere in range would
    // be seen.
    const std::vector<double> sentinel(700, 3.5);
    std::vector<double> x = sentinel, destination = sentinel;
    std::vector<Complex64f> z(700, Complex64f{3.5, 3.5});
    EXPECT_EQ(c.window.inPlace(x.data(), c.len), c.expected) << c.window.name << " " << c.len;
    EXPECT_EQ(c.window.toDestination(sentinel.data(), destination.data(), c.len), c.expected);
    EXPECT_EQ(c.window.complexInPlace(z.data(), c.len), c.expected);
    EXPECT_EQ(x, sentinel);
    EXPECT_EQ(destination, sentinel);
    for (const Complex64f& e : z) EXPECT_EQ(e, (Complex64f{3.5, 3.5}));
  }
  // Pointers come first, the source before the destination.
  double buffer[4] = {};
  // Kaiser(1e30f) is included, so a null pointer must be reported before both the length and the
  // parameter checks.
  for (const Window& window : {Bartlett(), Hamming(), Hann(), Blackman(0.16), Kaiser(1e30f)}) {
    EXPECT_EQ(window.inPlace(nullptr, 0), kStsNullPtrErr) << window.name;
    // A null source with length 0 still reports the pointer, not the size.
    EXPECT_EQ(window.toDestination(nullptr, buffer, 0), kStsNullPtrErr) << window.name;
    EXPECT_EQ(window.toDestination(buffer, nullptr, 4), kStsNullPtrErr) << window.name;
    EXPECT_EQ(window.complexInPlace(nullptr, 4), kStsNullPtrErr) << window.name;
  }
}

TEST(WindowKernels, KaiserLimitIsInclusive) {
  // 0.5 * 1 * 616 is exactly the limit.
  const std::vector<double> w = Weigh(Kaiser(1), Ones(617));
  // The middle weight is exactly 1.
  EXPECT_EQ(w[308], 1.0);
  EXPECT_GT(w[0], 0.0);
  // The end weight is 1 / I0(308), and I0(308) grows like e^308, so the weight is tiny but still
  // above 0.
  EXPECT_LT(w[0], 1e-130);
  std::vector<double> x = Ones(617);
  // A negative alpha at the same length also passes, so the limit applies to its magnitude.
  EXPECT_EQ(ippsWinKaiser_64f_I(x.data(), 617, -1), kStsOk);
}

TEST(WindowKernels, LongKaiserWindowWeighsEveryPair) {
  // n (len - 1 - n) reaches 10^10 here, beyond 32-bit integers.
  constexpr std::int32_t kLen = 200001;
  constexpr float kAlpha = 0.003f;
  std::vector<double> w = Ones(kLen);
  ASSERT_EQ(ippsWinKaiser_64f_I(w.data(), kLen, kAlpha), kStsOk);
  // beta = 0.003 * 200000 / 2 = 300, under the 308 limit; the sampled n include both ends and the
  // middle.
  const long double beta = kAlpha * (kLen - 1) / 2.0L;
  for (const std::int32_t n : {0, 1, 50000, 99999, 100000, 150000, kLen - 1}) {
    const long double q = std::sqrt(static_cast<long double>(n) * (kLen - 1 - n));
    const long double expected =
        std::cyl_bessel_i(0.0L, kAlpha * q) / std::cyl_bessel_i(0.0L, beta);
    EXPECT_NEAR(w[n] / static_cast<double>(expected), 1, 1.2e-5) << n;
  }
}

TEST(WindowRows, EveryWindowIsBoundByTheBasicDispatcher) {
  // The helper is given the basic dispatcher table, the window rows and the names of all fifteen
  // window routines, five windows in three forms each.
  binding::test::ExpectSignalRowsBoundToOwnRoutines(binding::BasicDispatcherTable(),
                                                    binding::WindowRowsOfBasicDispatcher(),
                                                    {
                                                        "ippsWinBartlett_64fc_I",
                                                        "ippsWinBlackman_64fc_I",
                                                        "ippsWinHamming_64fc_I",
                                                        "ippsWinHann_64fc_I",
                                                        "ippsWinKaiser_64fc_I",
                                                        "ippsWinBartlett_64f_I",
                                                        "ippsWinBartlett_64f",
                                                        "ippsWinBlackman_64f_I",
                                                        "ippsWinBlackman_64f",
                                                        "ippsWinHamming_64f_I",
                                                        "ippsWinHamming_64f",
                                                        "ippsWinHann_64f_I",
                                                        "ippsWinHann_64f",
                                                        "ippsWinKaiser_64f_I",
                                                        "ippsWinKaiser_64f",
                                                    });

  double x[] = {1, 1, 1, 1, 1};
  // Calling through the slot runs the kernel: Bartlett of length 5 gives 0.5 at index 1.
  ASSERT_EQ(SLBasicDispatcher::ippsWinBartlett_64f_I(x, 5), kStsOk);
  EXPECT_EQ(x[1], 0.5);
}

}  // namespace
}  // namespace vx::vm
