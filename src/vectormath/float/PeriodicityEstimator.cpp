/*
 * Folds the signal into columns for each period from minPeriod to maxPeriod and keeps the period
 * whose weighted column sums best explain its energy. The entry checks its arguments, sums the
 * total energy once, then scores each period through ScoreOfPeriod, which only reads the signal.
 * Sums stay in extended precision, and only the winning ratio is rounded to float.
 */
#include "vectormath/float/PeriodicityEstimator.h"

#include <array>

#include "vectormath/float/Extended.h"

namespace vx::vm {

namespace {

using detail::Extended;

// Columns hold at most this many samples: the length checks keep
// len <= kMaxColumn * minPeriod.
constexpr std::int32_t kMaxColumn = 16;
constexpr std::int32_t kMinShortestPeriod = 6;
constexpr std::int32_t kMaxLength = 1024;

// Indexed by the column's sample count m (entry 0 unused): about 1/sqrt(m) and
// 1/m, to six digits.
constexpr std::array<float, kMaxColumn + 1> kColumnSumWeight = {
    0.0f,      1.0f,      0.707107f, 0.57735f,  0.5f,      0.447214f,
    0.408248f, 0.377965f, 0.353553f, 0.333333f, 0.316228f, 0.301511f,
    0.288675f, 0.27735f,  0.267261f, 0.258199f, 0.25f,
};
constexpr std::array<float, kMaxColumn + 1> kColumnEnergyWeight = {
    0.0f,      1.0f, 0.5f,      0.333333f, 0.25f,      0.2f,      0.166666f, 0.142857f, 0.125f,
    0.111111f, 0.1f, 0.090909f, 0.083333f, 0.0769231f, 0.071429f, 0.066666f, 0.0625f,
};

// Holds A and B of the header's formula for one period.
struct PeriodScore {
  Extended weightedSums = 0;      // A
  Extended weightedEnergies = 0;  // B
};

PeriodScore ScoreOfPeriod(const float* x, std::int32_t len, std::int32_t period) {
  PeriodScore score;
  for (std::int32_t column = 0; column < period; ++column) {
    Extended sum = 0, energy = 0;
    std::int32_t count = 0;
    // count ends as ceil((len - column) / period): len 100 with period 7 gives 15 for columns 0
    // and 1 and 14 for columns 2 to 6.
    for (std::int32_t i = column; i < len; i += period, ++count) {
      sum += x[i];
      energy += Extended{x[i]} * x[i];
    }
    // A constant column of four ones gives sum 4 and weighted 2, adding 4 to A and 4 * 0.25 = 1 to
    // B.
    const Extended weighted = sum * kColumnSumWeight[count];
    score.weightedSums += weighted * weighted;
    score.weightedEnergies += energy * kColumnEnergyWeight[count];
  }
  return score;
}

}  // namespace

VectorStatus ippsPeriodicityLSPE_32f(const float* pSrc, std::int32_t len, float* pPeriodicity,
                                     std::int32_t* pPeriod, std::int32_t maxPeriod,
                                     std::int32_t minPeriod) {
  if (pSrc == nullptr || pPeriodicity == nullptr || pPeriod == nullptr) return kStsNullPtrErr;
  if (minPeriod < kMinShortestPeriod || maxPeriod <= minPeriod) return kStsRangeErr;
  // len > maxPeriod gives every column at least one sample, and len <= 16 minPeriod gives at most
  // 16. So count stays a valid table index above the unused entry 0.
  if (len <= maxPeriod || len > kMaxLength || len > kMaxColumn * minPeriod)
    return kStsPeriodicityLenErr;

  Extended total = 0;
  for (std::int32_t i = 0; i < len; ++i) total += Extended{pSrc[i]} * pSrc[i];
  // If no period passes the test below, these zeros are what gets stored.
  float best = 0;
  std::int32_t bestPeriod = 0;
  for (std::int32_t period = minPeriod; period <= maxPeriod; ++period) {
    const PeriodScore score = ScoreOfPeriod(pSrc, len, period);
    const Extended explained = score.weightedSums - score.weightedEnergies;
    const Extended residual = total - score.weightedEnergies;
    if (!(residual > 0 && explained > 0)) continue;
    // The rounded best is compared, so an earlier period keeps its place on a tie.
    const Extended ratio = explained / residual;
    if (ratio > best) {
      best = static_cast<float>(ratio);
      bestPeriod = period;
    }
  }
  *pPeriodicity = best;
  *pPeriod = bestPeriod;
  return kStsOk;
}

}  // namespace vx::vm
