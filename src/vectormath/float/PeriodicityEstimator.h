#pragma once
// Least-squares periodicity estimation of a float signal.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// For each candidate period P from minPeriod to maxPeriod the signal is laid
// out in P columns (x[i], x[i + P], ...); with each column's sum s and energy
// e weighted by tables approximating 1/sqrt(m) and 1/m for its m samples,
// A = sum (s W1[m])^2, B = sum e W2[m] and T the signal's energy, the
// candidate scores (A - B) / (T - B) when both differences are positive.
// *pPeriodicity and *pPeriod get the first best score (rounded to float) and
// its period, or 0 and 0 when no candidate scores. Checks: pSrc,
// pPeriodicity, pPeriod (-8); minPeriod < 6 or maxPeriod <= minPeriod (-7);
// len <= maxPeriod, len > 1024 or len > 16 minPeriod (-119).
VectorStatus ippsPeriodicityLSPE_32f(const float* pSrc, std::int32_t len, float* pPeriodicity,
                                     std::int32_t* pPeriod, std::int32_t maxPeriod,
                                     std::int32_t minPeriod);

}  // namespace vx::vm
