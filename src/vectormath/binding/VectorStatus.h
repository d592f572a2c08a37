#pragma once
#include <cstdint>

namespace vx {

// Result of every vector entry: 0 success, positive a warning (all elements
// were done), negative an error (the entry stopped, as a rule writing nothing).
using VectorStatus = std::int32_t;

enum : VectorStatus {
  kStsOk = 0,
  kStsWarnSqrtNegative = 3,       // NaN stored for a negative element
  kStsWarnDivByZero = 6,          // substitute stored for a zero divisor
  kStsWarnLnZero = 7,             // first bad logarithm argument was zero
  kStsWarnLnNegative = 8,         // first bad logarithm argument was negative
  kStsWarnNoIntersection = 29,    // source region origin outside the image
  kStsSizeErr = -6,               // length, size, width or height below 1
  kStsRangeErr = -7,              // periodicity bounds out of range
  kStsNullPtrErr = -8,            // required pointer is nil
  kStsMemAllocErr = -9,           // allocation failed
  kStsDivByZeroErr = -10,         // zero divisor constant or tap
  kStsStepErr = -14,              // image row step below 1
  kStsFftOrderErr = -15,          // FFT order outside 0..30
  kStsFftFlagErr = -16,           // FFT scaling flag undefined
  kStsContextMatchErr = -17,      // record of another kind
  kStsThreshOrderErr = -18,       // lower threshold above upper
  kStsThreshNegLevelErr = -19,    // negative threshold level
  kStsMirrorAxisErr = -21,        // mirror axis not 0, 1 or 2
  kStsInterpolationErr = -22,     // unknown interpolation kind
  kStsResizeFactorErr = -23,      // resize factor not above 0
  kStsIirOrderErr = -25,          // negative order or no biquad section
  kStsFirLenErr = -26,            // FIR tap count below 1
  kStsSamplePhaseErr = -30,       // phase outside 0..factor-1
  kStsSampleFactorErr = -31,      // factor below 1
  kStsShiftErr = -32,             // negative shift count
  kStsJaehneMagnErr = -38,        // negative magnitude
  kStsKaiserAlphaErr = -39,       // Kaiser parameter too large
  kStsTrnglAsymErr = -40,         // asymmetry outside [-pi, pi)
  kStsTrnglPhaseErr = -41,        // phase outside [0, 2pi)
  kStsTrnglFreqErr = -42,         // frequency outside [0, 0.5)
  kStsTrnglMagnErr = -43,         // magnitude not above 0
  kStsTonePhaseErr = -44,         // phase outside [0, 2pi)
  kStsToneFreqErr = -45,          // frequency outside [0, 0.5)
  kStsToneMagnErr = -46,          // magnitude not above 0
  kStsAlphaTypeErr = -50,         // unknown alpha composition kind
  kStsLutLevelsErr = -106,        // fewer than 2 levels
  kStsPeriodicityLenErr = -119,   // source length out of range
  kStsResizeTooSmallErr = -201,   // scaled region below half a pixel
};

}  // namespace vx
