/*
 * Tests the single-precision sum, square, multiply and divide by a constant, decimation and offset
 * compensation kernels. Results are compared bit for bit, so signed zeros and NaN payloads matter.
 * Decimation and offset compensation are fed in blocks with the carried phase or state and
 * compared with one whole run. Each kernel's error checks are probed in order, with buffers and
 * state left as they were. The last test checks the audio dispatcher's table rows for these
 * kernels.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "vectormath/binding/Dispatchers.h"
#include "vectormath/float/SignalRows.h"
#include "vectormath/float/SinglePrecisionKernels.h"
#include "vectormath/float/SinglePrecisionRows.h"

namespace vx::vm {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Comparing bit patterns distinguishes -0 from +0 and makes equal NaNs compare equal, which float
// == does not.
std::uint32_t Bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

void ExpectBits(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_EQ(Bits(actual[i]), Bits(expected[i])) << i << ": " << actual[i];
}

float Sum(const std::vector<float>& x) {
  // Starting at -1 makes a result that was never written stand out.
  float sum = -1;
  EXPECT_EQ(ippsSum_32f(x.data(), static_cast<int>(x.size()), &sum, 0), kStsOk);
  return sum;
}

TEST(SinglePrecisionKernels, SumKeepsTheOrderOfItsRunningSums) {
  const float big = 0x1p64f;
  // Even sum 1 + 2^64 ties to 2^64, odd sum 2; index order would give 4.
  EXPECT_EQ(Sum({1, 1, big, 1, -big}), 2.0f);
  // The elements after the blocks go to the total, not to the even sum.
  EXPECT_EQ(Sum({big, 1, 1, 1, 1, -big}), 4.0f);
  // A single element is returned as is.
  EXPECT_EQ(Sum({1.5f}), 1.5f);
  // The expected value adds in long double and rounds to float once.
  EXPECT_EQ(Sum({0.1f, 0.2f, 0.3f}),
            static_cast<float>(static_cast<long double>(0.1f) + 0.2f + 0.3f));
  // One rounding at the end: 2^24 + 1 + 1 is exact in extended precision.
  EXPECT_EQ(Sum({0x1p24f, 1, 1}), 0x1p24f + 2);

  float untouched = 7;
  const float x[] = {1};
  // A null source with length 0 reports the pointer, so pointers are checked before the length.
  EXPECT_EQ(ippsSum_32f(nullptr, 0, &untouched, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsSum_32f(x, 1, nullptr, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsSum_32f(x, 0, &untouched, 0), kStsSizeErr);
  EXPECT_EQ(untouched, 7);
}

TEST(SinglePrecisionKernels, SquareIsCorrectlyRounded) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> value(-1e20f, 1e20f);
  std::vector<float> x(1003);
  for (float& v : x) v = value(random);
  // Fixed edges: -0 squares to +0, 1e30 overflows to infinity, 1e-30 underflows to 0 and -inf
  // gives +inf.
  x[0] = -0.0f, x[1] = 1e30f, x[2] = 1e-30f, x[3] = -kInf;
  std::vector<float> squared = x;
  ASSERT_EQ(ippsSqr_32f_I(squared.data(), static_cast<int>(x.size())), kStsOk);
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The double product of two floats is exact.
    const double exact = static_cast<double>(x[i]) * x[i];
    EXPECT_EQ(Bits(squared[i]), Bits(static_cast<float>(exact))) << x[i];
  }
  EXPECT_EQ(ippsSqr_32f_I(nullptr, 1), kStsNullPtrErr);
  EXPECT_EQ(ippsSqr_32f_I(x.data(), 0), kStsSizeErr);
}

std::vector<float> MulC(std::vector<float> x, float val) {
  // Prefilled with 99 so that unwritten elements show.
  std::vector<float> out(x.size(), 99);
  EXPECT_EQ(ippsMulC_32f(x.data(), val, out.data(), static_cast<int>(x.size())), kStsOk);
  return out;
}

std::vector<float> DivC(std::vector<float> x, float val) {
  EXPECT_EQ(ippsDivC_32f_I(val, x.data(), static_cast<int>(x.size())), kStsOk);
  return x;
}

TEST(SinglePrecisionKernels, MultiplicationAndDivisionByAConstant) {
  const float nan = std::bit_cast<float>(0x7FA00001u);  // signalling, with a payload
  // A zero constant of either sign writes +0 everywhere, even for negatives, infinities and NaN,
  // where the IEEE product would give -0 or NaN.
  ExpectBits(MulC({5, -3, 1, -7}, 0), {0, 0, 0, 0});
  ExpectBits(MulC({5, -kInf, nan, -7}, -0.0f), {0, 0, 0, 0});
  ExpectBits(MulC({5, -3, 1, -7}, -0.5f), {-2.5f, 1.5f, -0.5f, 3.5f});
  // Multiplying by 1 keeps -0 and the NaN payload bit for bit.
  ExpectBits(MulC({5, -0.0f, nan}, 1), {5, -0.0f, nan});
  const float tiny = std::bit_cast<float>(1u);
  ExpectBits(MulC({3e38f, tiny}, 4), {kInf, 4 * tiny});

  // The product with the float reciprocal, not the quotient: 5/3 and -7/3
  // differ from the correctly rounded quotients in the last bit.
  ExpectBits(DivC({5, 3, 1, -7}, 3),
             {1.6666667461395264f, 1, 0.3333333432674408f, -2.3333334922790527f});
  EXPECT_NE(1.6666667461395264f, 5.0f / 3);
  // An infinite divisor gives +0 for every element, including negatives.
  ExpectBits(DivC({5, -3, 1, -7}, kInf), {0, 0, 0, 0});
  ExpectBits(DivC({5, -0.0f}, 1), {5, -0.0f});
  // -0 divided by -2 gives +0.
  ExpectBits(DivC({6, -0.0f}, -2), {-3, 0});

  // A divisor so small that its float reciprocal overflows divides instead:
  // the product with +inf would give inf for every element and NaN for zeros.
  const float subnormal = std::bit_cast<float>(0x00100000u);  // 2^-129
  // 2^-120 / 2^-129 = 2^9 = 512; 3 overflows to infinity; zeros keep their sign.
  ExpectBits(DivC({0, -0.0f, 0x1p-120f, 3, -1e-30f}, subnormal),
             {0, -0.0f, 512, kInf, static_cast<float>(-1e-30f * 0x1p129)});
  ExpectBits(DivC({0, 0x1p-120f}, -subnormal), {-0.0f, -512});
  // 2^-127 still has a finite reciprocal, 2^127.
  ExpectBits(DivC({0, 0x1p-120f}, 0x1p-127f), {0, 128});

  // A zero divisor of either sign is refused and leaves x unchanged.
  for (const float zero : {0.0f, -0.0f}) {
    std::vector<float> x = {5, 3};
    EXPECT_EQ(ippsDivC_32f_I(zero, x.data(), 2), kStsDivByZeroErr);
    ExpectBits(x, {5, 3});
  }
  float x[] = {1};
  // Pointer, then length, then the divisor.
  EXPECT_EQ(ippsDivC_32f_I(0, nullptr, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsDivC_32f_I(0, x, 0), kStsSizeErr);
  // For the multiply, both pointers come before the length.
  EXPECT_EQ(ippsMulC_32f(nullptr, 2, x, 1), kStsNullPtrErr);
  EXPECT_EQ(ippsMulC_32f(x, 2, nullptr, 1), kStsNullPtrErr);
  EXPECT_EQ(ippsMulC_32f(x, 2, x, -1), kStsSizeErr);
  EXPECT_EQ(x[0], 1);
}

struct Decimation {
  std::vector<float> taken;
  std::int32_t phase;
};

Decimation SampleDown(const std::vector<float>& x, std::int32_t factor, std::int32_t phase) {
  // One spare slot and the -1 fill show any write past the reported count n.
  std::vector<float> out(x.size() + 1, -1);
  std::int32_t n = -1;
  EXPECT_EQ(
      ippsSampleDown_32f(x.data(), static_cast<int>(x.size()), out.data(), &n, factor, &phase),
      kStsOk);
  out.resize(n);
  return {out, phase};
}

TEST(SinglePrecisionKernels, DecimationContinuesItsGridAcrossBlocks) {
  const std::vector<float> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  struct Case {
    std::int32_t factor, phase;
    std::vector<float> taken;
    std::int32_t nextPhase;
  };
  // Phase is the offset of the first taken sample; the returned phase is that of the next one
  // relative to the next block. For factor 3 and phase 0, after 9 the next index is 12, and 12 -
  // 10 = 2.
  const Case cases[] = {
      {3, 0, {0, 3, 6, 9}, 2},
      {3, 2, {2, 5, 8}, 1},
      {1, 0, x, 0},
      {10, 9, {9}, 9},
  };
  for (const Case& c : cases) {
    const Decimation d = SampleDown(x, c.factor, c.phase);
    ExpectBits(d.taken, c.taken);
    EXPECT_EQ(d.phase, c.nextPhase) << c.factor << " " << c.phase;
  }
  // Nothing lies at or after the phase: nothing is taken.
  const Decimation none = SampleDown({0, 1}, 3, 2);
  EXPECT_TRUE(none.taken.empty());
  EXPECT_EQ(none.phase, 0);

  // Blocks of 7 decimated one after another give the whole signal's decimation.
  std::vector<float> signal(70), joined;
  for (std::size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<float>(i);
  std::int32_t phase = 4;
  for (std::size_t start = 0; start < signal.size(); start += 7) {
    const Decimation d = SampleDown({signal.begin() + start, signal.begin() + start + 7}, 5, phase);
    joined.insert(joined.end(), d.taken.begin(), d.taken.end());
    phase = d.phase;
  }
  ExpectBits(joined, SampleDown(signal, 5, 4).taken);

  // Words are copied unchanged, and the position past the end may lie beyond
  // the 32-bit range on its way to the next phase.
  const float nan = std::bit_cast<float>(0x7F800001u);
  // Index 5 is taken. The next position, 5 + 2147483647, exceeds the 32-bit range, yet 2147483652
  // - 10 = 2147483642 comes back.
  const Decimation far = SampleDown({1, 2, 3, 4, 5, nan, 7, 8, 9, 10}, 2147483647, 5);
  ExpectBits(far.taken, {nan});
  EXPECT_EQ(far.phase, 2147483642);
}

TEST(SinglePrecisionKernels, DecimationChecksInOrder) {
  const float src[] = {1, 2, 3};
  float dst[] = {-1, -1, -1};
  struct Case {
    bool nilSrc, nilDst, nilLen, nilPhase;
    std::int32_t srcLen, factor, phase;
    VectorStatus expected;
  };
  // The order is source, destination, count and phase pointers, then length, then factor 0, then a
  // phase outside [0, factor).
  const Case cases[] = {
      {true, false, false, false, 0, 0, -1, kStsNullPtrErr},
      {false, true, false, false, 3, 2, 0, kStsNullPtrErr},
      {false, false, true, false, 3, 2, 0, kStsNullPtrErr},
      {false, false, false, true, 3, 2, 0, kStsNullPtrErr},
      {false, false, false, false, 0, 0, -1, kStsSizeErr},
      {false, false, false, false, 3, 0, -1, kStsSampleFactorErr},
      {false, false, false, false, 3, 3, 3, kStsSamplePhaseErr},
      {false, false, false, false, 3, 3, -1, kStsSamplePhaseErr},
      {false, false, false, false, 3, 1, 1, kStsSamplePhaseErr},
  };
  for (const Case& c : cases) {
    std::int32_t n = 77, phase = c.phase;
    EXPECT_EQ(ippsSampleDown_32f(c.nilSrc ? nullptr : src, c.srcLen, c.nilDst ? nullptr : dst,
                                 c.nilLen ? nullptr : &n, c.factor, c.nilPhase ? nullptr : &phase),
              c.expected)
        << c.factor << " " << c.phase;
    // No failing call writes the count, the phase or the destination.
    EXPECT_EQ(n, 77);
    EXPECT_EQ(phase, c.phase);
    EXPECT_EQ(dst[0], -1);
  }
}

TEST(SinglePrecisionKernels, OffsetCompensationCarriesItsStateAcrossBlocks) {
  std::vector<float> x = {1, 2.5f, -3, 4.25f, 0.1f};
  float last = 0.75f;
  // y[i] = x[i] - x[i-1] + 0.9·y[i-1], starting from last input 0.75 and last output 2. For
  // example, y0 = 1 - 0.75 + 1.8 = 2.05 and y1 = 2.5 - 1 + 0.9·2.05 = 3.345. last ends as the
  // final input, 0.1.
  ASSERT_EQ(ippsCompensateOffset_32f_I(x.data(), 5, &last, 2, 0.9f), kStsOk);
  ExpectBits(x, {2.049999952316284f, 3.3449997901916504f, -2.4895002841949463f, 5.0094499588012695f,
                 0.3585048317909241f});
  EXPECT_EQ(last, 0.1f);

  // Two blocks with the carried state give the same as one block.
  std::vector<float> whole(40);
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-100, 100);
  for (float& v : whole) v = value(random);
  std::vector<float> split = whole;
  float wholeLast = 1.25f, splitLast = 1.25f;
  ASSERT_EQ(ippsCompensateOffset_32f_I(whole.data(), 40, &wholeLast, -3, 0.99f), kStsOk);
  ASSERT_EQ(ippsCompensateOffset_32f_I(split.data(), 17, &splitLast, -3, 0.99f), kStsOk);
  // The carried last input and the first block's final output, split[16], continue the recursion
  // exactly.
  ASSERT_EQ(ippsCompensateOffset_32f_I(split.data() + 17, 23, &splitLast, split[16], 0.99f),
            kStsOk);
  ExpectBits(split, whole);
  EXPECT_EQ(splitLast, wholeLast);

  float y[] = {5};
  float state = 2;
  // Pointers are checked before the length, and a failed call leaves the data and state unchanged.
  EXPECT_EQ(ippsCompensateOffset_32f_I(nullptr, 0, &state, 0, 1), kStsNullPtrErr);
  EXPECT_EQ(ippsCompensateOffset_32f_I(y, 1, nullptr, 0, 1), kStsNullPtrErr);
  EXPECT_EQ(ippsCompensateOffset_32f_I(y, 0, &state, 0, 1), kStsSizeErr);
  EXPECT_EQ(y[0], 5);
  EXPECT_EQ(state, 2);
}

TEST(SinglePrecisionRows, EveryKernelIsBoundByTheAudioDispatcher) {
  // Each of the seven names must have a Signal-resolved row holding its own routine, and the group
  // must add exactly seven rows.
  binding::test::ExpectSignalRowsBoundToOwnRoutines(binding::AudioDispatcherTable(),
                                                    binding::SinglePrecisionRowsOfAudioDispatcher(),
                                                    {
                                                        "ippsSum_32f",
                                                        "ippsSqr_32f_I",
                                                        "ippsMulC_32f",
                                                        "ippsDivC_32f_I",
                                                        "ippsSampleDown_32f",
                                                        "ippsPeriodicityLSPE_32f",
                                                        "ippsCompensateOffset_32f_I",
                                                    });

  float x[] = {5, 3, 1, -7};
  // Through the slot, 3 times the float reciprocal of 3 gives exactly 1.
  ASSERT_EQ(ALDispatcher::ippsDivC_32f_I(3, x, 4), kStsOk);
  EXPECT_EQ(x[1], 1);
}

}  // namespace
}  // namespace vx::vm
