/*
 * Tests the float periodicity estimator, which searches periods between minPeriod and maxPeriod
 * and reports a score and the best period through two out pointers. The inputs are synthetic: a
 * seeded random pattern repeated with Gaussian noise, a sampled sine, silence and constant
 * signals. A failing call must leave both outputs untouched, with the pointer checks first, then
 * the period bounds, then the length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "vectormath/float/PeriodicityEstimator.h"

namespace vx::vm {
namespace {

struct Estimate {
  float periodicity;
  std::int32_t period;
};

Estimate Estimated(const std::vector<float>& x, std::int32_t maxPeriod, std::int32_t minPeriod) {
  // -1 in both fields marks outputs the estimator did not write.
  Estimate e{-1, -1};
  EXPECT_EQ(ippsPeriodicityLSPE_32f(x.data(), static_cast<int>(x.size()), &e.periodicity, &e.period,
                                    maxPeriod, minPeriod),
            kStsOk);
  return e;
}

// A random pattern of `period` samples repeated over len samples, with
// Gaussian noise of the given deviation.
std::vector<float> Repeated(std::int32_t period, std::int32_t len, float noise) {
  // A fixed seed makes every signal, and so every expected period, the same on each run.
  std::mt19937 random(21);
  std::uniform_real_distribution<float> sample(-1, 1);
  std::normal_distribution<float> disturbance(0, noise);
  std::vector<float> pattern(period);
  for (float& v : pattern) v = sample(random);
  std::vector<float> x(len);
  for (std::int32_t i = 0; i < len; ++i) x[i] = pattern[i % period] + disturbance(random);
  return x;
}

TEST(PeriodicityEstimator, FindsThePeriodOfARepeatedPattern) {
  // Exactly periodic: with exact weights 1/sqrt(m) and 1/m the score is 1;
  // the six-digit tables move it a little.
  const Estimate exact = Estimated(Repeated(21, 197, 0), 28, 16);
  EXPECT_EQ(exact.period, 21);
  EXPECT_NEAR(exact.periodicity, 1, 1e-5);

  // Noise of deviation 0.2 lowers the score below the exact case, yet the period is still found.
  const Estimate noisy = Estimated(Repeated(21, 197, 0.2f), 28, 16);
  EXPECT_EQ(noisy.period, 21);
  EXPECT_GT(noisy.periodicity, 0.5);
  EXPECT_LT(noisy.periodicity, exact.periodicity);

  // A sampled sine of 20 samples per cycle, searched around it.
  std::vector<float> sine(300);
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = static_cast<float>(std::sin(2 * M_PI * static_cast<double>(i) / 20));
  // The sine repeats every 20 samples, inside the searched range of 19 to 30.
  EXPECT_EQ(Estimated(sine, 30, 19).period, 20);
}

TEST(PeriodicityEstimator, NoScoringCandidateReportsZero) {
  // Silence gives no scoring candidate, so both outputs are 0 rather than the sentinels.
  const Estimate silent = Estimated(std::vector<float>(100, 0.0f), 20, 7);
  EXPECT_EQ(silent.periodicity, 0);
  EXPECT_EQ(silent.period, 0);
}

TEST(PeriodicityEstimator, ChecksInOrderAndWritesNothingOnFailure) {
  // 1100 samples let the length 1025 be passed without reading past the buffer.
  const std::vector<float> x(1100, 1.0f);
  struct Case {
    bool nilSrc, nilPeriodicity, nilPeriod;
    std::int32_t len, maxPeriod, minPeriod;
    VectorStatus expected;
  };
  // Each case fails one check while the earlier ones pass: nil pointers win even with length 0 and
  // zero bounds, the bound pairs 20/5 and 12/12 are refused before the length is examined, and
  // 1025, 200, 30 and 0 fail the length check with bounds 30/12.
  const Case cases[] = {
      {true, false, false, 0, 0, 0, kStsNullPtrErr},
      {false, true, false, 0, 0, 0, kStsNullPtrErr},
      {false, false, true, 0, 0, 0, kStsNullPtrErr},
      {false, false, false, 0, 20, 5, kStsRangeErr},
      {false, false, false, 0, 12, 12, kStsRangeErr},
      {false, false, false, 1025, 30, 12, kStsPeriodicityLenErr},
      {false, false, false, 200, 30, 12, kStsPeriodicityLenErr},
      {false, false, false, 30, 30, 12, kStsPeriodicityLenErr},
      {false, false, false, 0, 30, 12, kStsPeriodicityLenErr},
  };
  for (const Case& c : cases) {
    float periodicity = 7;
    std::int32_t period = 7;
    EXPECT_EQ(ippsPeriodicityLSPE_32f(c.nilSrc ? nullptr : x.data(), c.len,
                                      c.nilPeriodicity ? nullptr : &periodicity,
                                      c.nilPeriod ? nullptr : &period, c.maxPeriod, c.minPeriod),
              c.expected)
        << c.len << " " << c.maxPeriod << " " << c.minPeriod;
    EXPECT_EQ(periodicity, 7);
    EXPECT_EQ(period, 7);
  }
  // The bounds that just pass: len 192 = 16 * 12, and 1024. A constant
  // signal repeats with every period.
  EXPECT_GE(Estimated(std::vector<float>(192, 1.0f), 30, 12).period, 12);
  // 1024 is accepted, one less than the refused 1025.
  EXPECT_GE(Estimated(std::vector<float>(1024, 1.0f), 100, 64).period, 64);
}

}  // namespace
}  // namespace vx::vm
