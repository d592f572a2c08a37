#pragma once
// Signal generators: uniform and Gaussian pseudo-random values, a sampled
// cosine, a sampled triangle wave and the Jaehne test signal. All arithmetic
// is extended precision, rounded where stated. Integer samples are the value
// truncated toward zero to 32 bits, of which the low 16 bits are stored. A
// failing check writes nothing and leaves the seed word and phase as they were.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// pDst[i] = r * ((high - low) * U) + (low + high) / 2 for the source's outputs
// r, U = 0x1.0000000000007p-32; the source's last word goes back to *pSeed.
// Checks: pDst, pSeed (-8), len (-6).
VectorStatus ippsRandUniform_Direct_64f(double* pDst, std::int32_t len, double low, double high,
                                        std::uint32_t* pSeed);
// The same mapping, truncated: high is never produced, low - 1 (low > 0) or low
// (low <= 0) only for r = -2^31.
VectorStatus ippsRandUniform_Direct_16s(std::int16_t* pDst, std::int32_t len, std::int16_t low,
                                        std::int16_t high, std::uint32_t* pSeed);
// Polar method: pairs (mean + t u2, mean + t u1) with t = stdDev sqrt(-2 ln s / s),
// clamped to the 16-bit range. An even len draws one pair more than it writes.
VectorStatus ippsRandGauss_Direct_16s(std::int16_t* pDst, std::int32_t len, std::int16_t mean,
                                      std::int16_t stdDev, std::uint32_t* pSeed);

// magn cos(phase + n 2 pi rFreq) by a cosine recursion; *pPhase is advanced by
// len samples first. Checks: pPhase (-8), magn <= 0 (-46), rFreq outside
// [0, 0.5) (-45), phase outside [0, 2 pi) (-44), pDst (-8), len (-6). `hint` is
// not read.
VectorStatus ippsTone_Direct_16s(std::int16_t* pDst, std::int32_t len, std::int16_t magn,
                                 float rFreq, float* pPhase, std::int32_t hint);
// A triangle of peak magn at phase 0, falling to -magn at pi + asym and rising
// back at 2 pi; *pPhase is advanced by len samples first. Checks: pPhase (-8),
// magn <= 0 (-43), rFreq outside [0, 0.5) (-42), asym outside [-pi, pi) (-40),
// phase outside [0, 2 pi) (-41), pDst (-8), len (-6).
VectorStatus ippsTriangle_Direct_16s(std::int16_t* pDst, std::int32_t len, std::int16_t magn,
                                     float rFreq, float asym, float* pPhase);
// pDst[i] = magn sin((pi / 2 / len) i^2); a single element is 0. Checks: pDst
// (-8), len (-6), magn < 0 (-38; -0.0 is accepted).
VectorStatus ippsVectorJaehne_64f(double* pDst, std::int32_t len, double magn);

}  // namespace vx::vm
