/*
 * Exercises the uniform and Gaussian noise, tone, triangle and Jaehne generators. Each is pinned
 * to exact outputs for fixed seeds or phases and checked on the seed or phase word it hands back.
 * Where values are not pinned, they are compared with a direct long double formula. Each
 * generator's argument checks are probed in the order they report, with outputs and state left
 * untouched on failure. Dispatcher slots are checked to hold these same routines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "vectormath/float/GeneratorRows.h"
#include "vectormath/float/SignalGenerators.h"
#include "vectormath/float/UniformSource.h"

namespace vx::vm {
namespace {

// Its first output is r = -2^31 (see UniformSourceTest).
constexpr std::uint32_t kSeedOfMinimum = 277621924;

// The seed is taken by value, so every call starts afresh and the advanced seed is thrown away.
// EXPECT_EQ is used because gtest's ASSERT macros only work in functions returning void.
std::vector<std::int16_t> Uniform16s(std::int32_t len, std::int16_t low, std::int16_t high,
                                     std::uint32_t seed) {
  std::vector<std::int16_t> out(len);
  EXPECT_EQ(ippsRandUniform_Direct_16s(out.data(), len, low, high, &seed), kStsOk);
  return out;
}

// Pins the first four doubles for seed 31192 and the seed word after 20 draws. One draw leaves a
// different seed word, so the word handed back depends on the length.
TEST(SignalGenerators, UniformDoublesOfTheWhiteNoiseSettings) {
  std::uint32_t seed = 31192;
  std::vector<double> out(20);
  ASSERT_EQ(ippsRandUniform_Direct_64f(out.data(), 20, -20000, 20000, &seed), kStsOk);
  EXPECT_EQ(out[0], 10963.824372738616);
  EXPECT_EQ(out[1], 5142.248338088401);
  EXPECT_EQ(out[2], 19393.534939736157);
  EXPECT_EQ(out[3], -14862.659405916953);
  EXPECT_EQ(seed, 3296891644u);
  seed = 31192;
  ASSERT_EQ(ippsRandUniform_Direct_64f(out.data(), 1, -20000, 20000, &seed), kStsOk);
  EXPECT_EQ(seed, 3410209846u);
  seed = 0;
  ASSERT_EQ(ippsRandUniform_Direct_64f(out.data(), 1, 0, 1, &seed), kStsOk);
  EXPECT_EQ(out[0], 0.0009562335908405177);
}

TEST(SignalGenerators, EachCallRestartsTheSourceFromTheSeedWord) {
  // Only the seed word carries over: two calls of 2 values are not one call of 4.
  std::uint32_t seed = 31192;
  double once[4], twice[4];
  ASSERT_EQ(ippsRandUniform_Direct_64f(once, 4, -20000, 20000, &seed), kStsOk);
  seed = 31192;
  ASSERT_EQ(ippsRandUniform_Direct_64f(twice, 2, -20000, 20000, &seed), kStsOk);
  ASSERT_EQ(ippsRandUniform_Direct_64f(twice + 2, 2, -20000, 20000, &seed), kStsOk);
  // Index 1 still agrees, because a call of 2 reproduces the first two values of a call of 4.
  EXPECT_EQ(twice[1], once[1]);
  EXPECT_NE(twice[2], once[2]);
}

TEST(SignalGenerators, UniformDoublesNeedExtendedPrecision) {
  // The same mapping in plain double arithmetic changes many last bits.
  std::uint32_t seed = 31192;
  std::vector<double> out(1000);
  ASSERT_EQ(ippsRandUniform_Direct_64f(out.data(), 1000, -20000, 20000, &seed), kStsOk);
  UniformSource source(31192);
  // Next() yields a signed word r, so r·40000·2^-32 spans about -20000..20000. The midpoint of the
  // range, 0, is then added. The test expects over 300 of 1000 results to differ from this plain
  // double mapping.
  const double scale = 40000 * 0x1.0000000000007p-32;
  int differing = 0;
  for (double value : out) differing += value != source.Next() * scale + 0.0;
  EXPECT_GT(differing, 300);
}

TEST(SignalGenerators, UniformDoublesAtTheEndsOfTheSource) {
  // The seed whose first word is -2^31 yields the lowest possible draw, which falls slightly below
  // low.
  std::uint32_t seed = kSeedOfMinimum;
  double low = 0;
  ASSERT_EQ(ippsRandUniform_Direct_64f(&low, 1, -20000, 20000, &seed), kStsOk);
  // low - (high - low) 7 2^-53 = -20000 - 8.54 units of 2^-38, rounded to 9.
  EXPECT_EQ(low, -20000 - 9 * 0x1p-38);
  // With low equal to high, every value is exactly that bound.
  seed = 7;
  double equal[3];
  ASSERT_EQ(ippsRandUniform_Direct_64f(equal, 3, 2.5, 2.5, &seed), kStsOk);
  for (double x : equal) EXPECT_EQ(x, 2.5);
  EXPECT_NE(seed, 7u) << "the seed word advances all the same";
}

// These are the doubles pinned above truncated toward zero, e.g. 10963.82 gives 10963 and
// -14862.66 gives -14862.
TEST(SignalGenerators, Uniform16BitValues) {
  const std::vector<std::int16_t> expected = {10963, 5142, 19393, -14862, 5107, 7721, -5038, 16558};
  EXPECT_EQ(Uniform16s(8, -20000, 20000, 31192), expected);
  // Both dispatchers bind the one routine, each in its own slot.
  for (auto* slot : {SLBasicDispatcher::ippsRandUniform_Direct_16s.Get(),
                     ALDispatcher::ippsRandUniform_Direct_16s.Get()}) {
    std::vector<std::int16_t> out(8);
    std::uint32_t seed = 31192;
    ASSERT_EQ(slot(out.data(), 8, -20000, 20000, &seed), kStsOk);
    EXPECT_EQ(out, expected);
  }
}

// lowest and highest are the extremes seen over 200000 draws; belowLowForMinimum is the result for
// the minimum draw. That draw lies just below low, so for 5..10 it truncates to 4, while for
// -100..-3 it truncates toward zero to -100. Interior values never reach a negative low or a
// positive high: -19999 and 19999 are the extremes for ±20000.
TEST(SignalGenerators, Uniform16BitRangesTruncateTowardZero) {
  struct Case {
    std::int16_t low, high, lowest, highest, belowLowForMinimum;
  };
  const Case cases[] = {
      {-20000, 20000, -19999, 19999, -20000},
      {5, 10, 5, 9, 4},
      {-100, -3, -99, -3, -100},
  };
  for (const Case& c : cases) {
    const std::vector<std::int16_t> values = Uniform16s(200000, c.low, c.high, 12345);
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    EXPECT_EQ(*lowest, c.lowest) << c.low << ".." << c.high;
    EXPECT_EQ(*highest, c.highest) << c.low << ".." << c.high;
    EXPECT_EQ(Uniform16s(1, c.low, c.high, kSeedOfMinimum)[0], c.belowLowForMinimum);
  }
  // Across zero, 0 gathers the values of both sides.
  const std::vector<std::int16_t> small = Uniform16s(100000, -10, 10, 99);
  const auto zeros = std::count(small.begin(), small.end(), 0);
  const auto fives = std::count(small.begin(), small.end(), 5);
  EXPECT_NEAR(static_cast<double>(zeros) / fives, 2.0, 0.2);
  EXPECT_EQ(Uniform16s(3, 7, 7, 1), (std::vector<std::int16_t>{7, 7, 7}));
}

TEST(SignalGenerators, GaussianPairs) {
  std::uint32_t seed = 31192;
  std::vector<std::int16_t> out(10);
  ASSERT_EQ(ippsRandGauss_Direct_16s(out.data(), 10, 0, 1000, &seed), kStsOk);
  EXPECT_EQ(out,
            (std::vector<std::int16_t>{601, 1282, 1464, 968, 727, -221, 1414, -1170, 531, 992}));

  // An even length draws one pair more than it writes.
  auto seedAfter = [](std::int32_t len) {
    std::vector<std::int16_t> values(len);
    std::uint32_t s = 31192;
    EXPECT_EQ(ippsRandGauss_Direct_16s(values.data(), len, 0, 1000, &s), kStsOk);
    return s;
  };
  // Length 21 needs 11 pairs, and length 20 writes 10 pairs but draws 11, so both leave the same
  // seed. Lengths 1 and 2 draw one and two pairs.
  EXPECT_EQ(seedAfter(20), seedAfter(21));
  EXPECT_NE(seedAfter(1), seedAfter(2));

  // A negative deviation mirrors about the mean; 0 gives the mean everywhere.
  std::vector<std::int16_t> mirrored(10), flat(10);
  seed = 31192;
  ASSERT_EQ(ippsRandGauss_Direct_16s(mirrored.data(), 10, 0, -1000, &seed), kStsOk);
  // Same seed with deviation -1000 negates each value of the +1000 run, since the mean is 0.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(mirrored[i], -out[i]);
  seed = 31192;
  ASSERT_EQ(ippsRandGauss_Direct_16s(flat.data(), 10, -7, 0, &seed), kStsOk);
  for (std::int16_t x : flat) EXPECT_EQ(x, -7);
}

TEST(SignalGenerators, GaussianValuesClampToTheSixteenBitRange) {
  std::uint32_t seed = 5;
  std::vector<std::int16_t> out(4000);
  // With mean 30000 and deviation 32767, over a quarter of the values saturate at 32767. Values
  // below the range, about 1.9 deviations down, come out as -32768.
  ASSERT_EQ(ippsRandGauss_Direct_16s(out.data(), 4000, 30000, 32767, &seed), kStsOk);
  EXPECT_GT(std::count(out.begin(), out.end(), 32767), 1000);
  EXPECT_GT(std::count(out.begin(), out.end(), -32768), 0);
  // The mean and deviation of a long run.
  seed = 31192;
  ASSERT_EQ(ippsRandGauss_Direct_16s(out.data(), 4000, 100, 1000, &seed), kStsOk);
  double sum = 0, squares = 0;
  for (std::int16_t x : out) {
    sum += x;
    squares += (x - 100.0) * (x - 100.0);
  }
  EXPECT_NEAR(sum / 4000, 100, 50);
  EXPECT_NEAR(std::sqrt(squares / 4000), 1000, 50);
}

TEST(SignalGenerators, RandomEntriesCheckPointersThenLength) {
  std::int16_t shorts[2] = {9, 9};
  double doubles[2] = {9, 9};
  std::uint32_t seed = 31192;
  // A null destination with length 0 reports the pointer, so pointers are checked before the
  // length.
  EXPECT_EQ(ippsRandUniform_Direct_64f(nullptr, 0, 0, 1, &seed), kStsNullPtrErr);
  EXPECT_EQ(ippsRandUniform_Direct_64f(doubles, 2, 0, 1, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsRandUniform_Direct_64f(doubles, 0, 0, 1, &seed), kStsSizeErr);
  EXPECT_EQ(ippsRandUniform_Direct_16s(nullptr, 2, 0, 1, &seed), kStsNullPtrErr);
  EXPECT_EQ(ippsRandUniform_Direct_16s(shorts, -1, 0, 1, &seed), kStsSizeErr);
  EXPECT_EQ(ippsRandGauss_Direct_16s(shorts, 2, 0, 1, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsRandGauss_Direct_16s(shorts, 0, 0, 1, &seed), kStsSizeErr);
  // No failing call advances the seed or writes output.
  EXPECT_EQ(seed, 31192u);
  EXPECT_EQ(shorts[0], 9);
  EXPECT_EQ(doubles[0], 9);
}

TEST(SignalGenerators, ToneSamplesAndPhase) {
  std::vector<std::int16_t> out(5);
  float phase = 0.5f;
  // Phase 0.5 with a step of 2π·0.1 gives 1000 cos 0.5 = 877.58 → 877 and 1000 cos 3.0133 = -991.6
  // → -991, i.e. truncation toward zero. Five steps add π, so the phase handed back is 0.5 + π.
  ASSERT_EQ(ippsTone_Direct_16s(out.data(), 5, 1000, 0.1f, &phase, 0), kStsOk);
  EXPECT_EQ(out, (std::vector<std::int16_t>{877, 428, -184, -727, -991}));
  EXPECT_EQ(phase, 3.6415927410125732f);

  phase = 1.0f;
  // A zero frequency repeats one sample and leaves the phase unchanged.
  ASSERT_EQ(ippsTone_Direct_16s(out.data(), 5, 300, 0.0f, &phase, 0), kStsOk);
  EXPECT_EQ(out, std::vector<std::int16_t>(5, 162));  // 300 cos 1 = 162.09
  EXPECT_EQ(phase, 1.0f);

  // Every length of the recursion's tail against a direct long double cosine.
  for (std::int32_t len = 1; len <= 40; ++len) {
    std::vector<std::int16_t> tone(len);
    float start = 2.0f;
    ASSERT_EQ(ippsTone_Direct_16s(tone.data(), len, 30000, 0.0371f, &start, 0), kStsOk);
    for (std::int32_t n = 0; n < len; ++n) {
      // The reference widens the same float frequency, so only the generator's arithmetic differs;
      // the tolerance of 1 absorbs truncation.
      const long double exact = 30000 * std::cos(2.0L + n * (2 * std::numbers::pi_v<long double> *
                                                             static_cast<long double>(0.0371f)));
      EXPECT_NEAR(tone[n], static_cast<double>(exact), 1.0) << len << " " << n;
    }
  }
}

TEST(SignalGenerators, ToneChecksInTheirOrder) {
  std::int16_t out[2] = {9, 9};
  float phase = 1;
  float outside = 6.2831855f;  // the float nearest 2 pi lies above it
  EXPECT_EQ(ippsTone_Direct_16s(nullptr, 0, 0, 1, nullptr, 0), kStsNullPtrErr);
  // The null phase pointer is reported first, then magnitude, frequency, phase, destination and
  // length. Magnitude 0 is refused ahead of the out-of-range frequency 1.
  EXPECT_EQ(ippsTone_Direct_16s(nullptr, 0, 0, 1, &phase, 0), kStsToneMagnErr);
  EXPECT_EQ(ippsTone_Direct_16s(nullptr, 0, -5, 0.5f, &phase, 0), kStsToneMagnErr);
  // A frequency of exactly 0.5 is refused, as is any negative one.
  EXPECT_EQ(ippsTone_Direct_16s(nullptr, 0, 5, 0.5f, &outside, 0), kStsToneFreqErr);
  EXPECT_EQ(ippsTone_Direct_16s(nullptr, 0, 5, -1e-30f, &phase, 0), kStsToneFreqErr);
  EXPECT_EQ(ippsTone_Direct_16s(nullptr, 0, 5, 0.25f, &outside, 0), kStsTonePhaseErr);
  float negative = -0.0001f;
  EXPECT_EQ(ippsTone_Direct_16s(out, 2, 5, 0.25f, &negative, 0), kStsTonePhaseErr);
  // With every value valid, the null destination is reported, and only after it a length of 0.
  EXPECT_EQ(ippsTone_Direct_16s(nullptr, 0, 5, 0.25f, &phase, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsTone_Direct_16s(out, 0, 5, 0.25f, &phase, 0), kStsSizeErr);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(out[0], 9);
}

TEST(SignalGenerators, HandedBackPhaseIsNeverRefusedNextTime) {
  // The advanced phase lies just below 2 pi, but its float is 6.2831854820251465,
  // above 2 pi: it is handed back as 0 so that the next call accepts it.
  const float start = 6.2831850051879883f;
  std::int16_t out[4];
  float tonePhase = start;
  ASSERT_EQ(ippsTone_Direct_16s(out, 4, 1000, 1e-8f, &tonePhase, 0), kStsOk);
  EXPECT_EQ(tonePhase, 0.0f);
  EXPECT_EQ(ippsTone_Direct_16s(out, 4, 1000, 1e-8f, &tonePhase, 0), kStsOk);
  float trianglePhase = start;
  ASSERT_EQ(ippsTriangle_Direct_16s(out, 4, 1000, 1e-8f, 0, &trianglePhase), kStsOk);
  EXPECT_EQ(trianglePhase, 0.0f);
  EXPECT_EQ(ippsTriangle_Direct_16s(out, 4, 1000, 1e-8f, 0, &trianglePhase), kStsOk);
  // One sample fewer rounds down to a float below 2 pi, which is kept.
  tonePhase = start;
  ASSERT_EQ(ippsTone_Direct_16s(out, 3, 1000, 1e-8f, &tonePhase, 0), kStsOk);
  EXPECT_EQ(tonePhase, start);
}

TEST(SignalGenerators, TriangleSamplesAndPhase) {
  std::vector<std::int16_t> out(16);
  float phase = 0;
  // Each step of 0.1π moves the symmetric wave by about 200, so it falls from 1000 to about -1000
  // in 10 steps, half a period, then rises. Sixteen steps advance the phase to 1.6π = 5.0265.
  ASSERT_EQ(ippsTriangle_Direct_16s(out.data(), 16, 1000, 0.05f, 0, &phase), kStsOk);
  const std::vector<std::int16_t> begin = {1000, 799,  599,  399,  199,  0,
                                           -200, -400, -600, -800, -999, -799};
  EXPECT_TRUE(std::equal(begin.begin(), begin.end(), out.begin()));
  EXPECT_EQ(phase, 5.026548385620117f);

  phase = 2.5f;
  // Zero frequency holds one value for all samples and keeps the phase.
  ASSERT_EQ(ippsTriangle_Direct_16s(out.data(), 16, 1000, 0.0f, 0.5f, &phase), kStsOk);
  for (std::int16_t x : out) EXPECT_EQ(x, out[0]);
  EXPECT_EQ(phase, 2.5f);
}

TEST(SignalGenerators, TriangleWrapsAcrossWholeEdges) {
  struct Case {
    float asym;
    std::vector<std::int16_t> begin;
  };
  const Case cases[] = {
      {3.14f, {19363, -637, 19371, -629}},        // falling wrap
      {-3.1415925f, {-19363, 632, -19371, 624}},  // rising wrap
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> out(4);
    float phase = 0.1f;
    // A step of 2π·0.4999 ≈ 3.141 from phase 0.1 crosses the short edge of asymmetry 3.14 (length
    // π - 3.14) in one step. For example, 0.1 gives 20000·(1 - 0.2/6.2816) = 19363, then 3.241
    // gives -637, and the next step passes 2π and lands back near the top.
    ASSERT_EQ(ippsTriangle_Direct_16s(out.data(), 4, 20000, 0.4999f, c.asym, &phase), kStsOk);
    EXPECT_EQ(out, c.begin) << c.asym;
  }
}

TEST(SignalGenerators, TriangleFollowsItsEdges) {
  // Against the wave read off directly at each sample's phase.
  struct Case {
    float rFreq, asym, phase;
  };
  const Case cases[] = {{0.013f, 0.7f, 0.3f}, {0.031f, -1.9f, 5.9f}, {0.2f, 2.5f, 3.5f}};
  for (const Case& c : cases) {
    constexpr long double pi = std::numbers::pi_v<long double>;
    // h is the length of the falling edge and g that of the rising edge. The formula goes from 1
    // at theta 0 to -1 at h and back to 1 at 2π.
    const long double h = pi + c.asym, g = pi - c.asym;
    std::vector<std::int16_t> out(300);
    float phase = c.phase;
    ASSERT_EQ(ippsTriangle_Direct_16s(out.data(), 300, 10000, c.rFreq, c.asym, &phase), kStsOk);
    for (int n = 0; n < 300; ++n) {
      // The start phase is widened from its float and reduced into [0, 2π).
      const long double theta = std::fmod(c.phase + n * 2 * pi * c.rFreq, 2 * pi);
      const long double x = theta < h ? 1 - 2 * theta / h : 2 * (theta - h) / g - 1;
      EXPECT_NEAR(out[n], static_cast<double>(10000 * x), 1.0) << c.rFreq << " " << n;
    }
  }
}

TEST(SignalGenerators, TriangleChecksInTheirOrder) {
  std::int16_t out[2] = {9, 9};
  float phase = 1;
  float outside = 6.2831855f;
  const float minusPi = -3.14159265358979f;  // the float lies below the double -pi
  // A null phase pointer is reported first. Then come magnitude 0, frequency 0.5, asymmetry 4 and
  // phase at or above 2π, each ahead of the next. The destination and length follow.
  EXPECT_EQ(ippsTriangle_Direct_16s(out, 2, 5, 0.1f, 0, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsTriangle_Direct_16s(nullptr, 0, 0, 0.5f, 4, &outside), kStsTrnglMagnErr);
  EXPECT_EQ(ippsTriangle_Direct_16s(nullptr, 0, 5, 0.5f, 4, &outside), kStsTrnglFreqErr);
  EXPECT_EQ(ippsTriangle_Direct_16s(nullptr, 0, 5, 0.1f, 4, &outside), kStsTrnglAsymErr);
  EXPECT_EQ(ippsTriangle_Direct_16s(out, 2, 5, 0.1f, minusPi, &phase), kStsTrnglAsymErr);
  EXPECT_EQ(ippsTriangle_Direct_16s(out, 2, 5, 0.1f, 3.1415927f, &phase), kStsTrnglAsymErr);
  EXPECT_EQ(ippsTriangle_Direct_16s(nullptr, 0, 5, 0.1f, 0, &outside), kStsTrnglPhaseErr);
  EXPECT_EQ(ippsTriangle_Direct_16s(nullptr, 0, 5, 0.1f, 0, &phase), kStsNullPtrErr);
  EXPECT_EQ(ippsTriangle_Direct_16s(out, 0, 5, 0.1f, 0, &phase), kStsSizeErr);
  EXPECT_EQ(phase, 1);
  EXPECT_EQ(out[0], 9);
  // Asymmetry must lie strictly inside (-π, π); -3.1415925f lies just inside.
  EXPECT_EQ(ippsTriangle_Direct_16s(out, 2, 5, 0.1f, -3.1415925f, &phase), kStsOk);
}

TEST(SignalGenerators, JaehneSignal) {
  double single = 5;
  ASSERT_EQ(ippsVectorJaehne_64f(&single, 1, 3), kStsOk);
  // For one element only i = 0 exists, giving sin 0 = +0, so the bits are all zero.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(single), 0u);
  std::vector<double> out(64);
  ASSERT_EQ(ippsVectorJaehne_64f(out.data(), 64, 2), kStsOk);
  for (int i = 0; i < 64; ++i) {
    const long double exact = 2 * std::sin(std::numbers::pi_v<long double> / 2 / 64 * i * i);
    EXPECT_NEAR(out[i], static_cast<double>(exact), 1e-12) << i;
  }
  // -0.0 is accepted while -1e-300 is refused, so the magnitude check tests value < 0 rather than
  // the sign bit.
  ASSERT_EQ(ippsVectorJaehne_64f(out.data(), 4, -0.0), kStsOk);
  EXPECT_EQ(ippsVectorJaehne_64f(out.data(), 4, -1e-300), kStsJaehneMagnErr);
  EXPECT_EQ(ippsVectorJaehne_64f(nullptr, 4, -1), kStsNullPtrErr);
  // A length of 0 is reported before the negative magnitude, after the null pointer.
  EXPECT_EQ(ippsVectorJaehne_64f(out.data(), 0, -1), kStsSizeErr);
  EXPECT_EQ(SLBasicDispatcher::ippsVectorJaehne_64f.Get(), &ippsVectorJaehne_64f);
}

TEST(SignalGenerators, AudioDispatcherSlotsAreBound) {
  // Each slot holds the address of the routine itself.
  EXPECT_EQ(ALDispatcher::ippsRandGauss_Direct_16s.Get(), &ippsRandGauss_Direct_16s);
  EXPECT_EQ(ALDispatcher::ippsTone_Direct_16s.Get(), &ippsTone_Direct_16s);
  EXPECT_EQ(ALDispatcher::ippsTriangle_Direct_16s.Get(), &ippsTriangle_Direct_16s);
  EXPECT_EQ(SLBasicDispatcher::ippsRandUniform_Direct_64f.Get(), &ippsRandUniform_Direct_64f);
}

}  // namespace
}  // namespace vx::vm
