#pragma once
// The FFT record shared by the real and the complex transforms, and the
// builders of its tables. Every cosine and sine of every table comes from one
// table of N/4 + 1 sines by exact symmetries, so transforms do no trigonometry.
//
// Notation: N = 2^order is the length the sine table is built for; a table for
// a transform of L = 2^l points reads it at stride d = N / L.

#include <cstdint>
#include <limits>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::fft {

enum : std::int32_t { kComplexSpecKind = 7, kRealSpecKind = 9 };

inline constexpr int kMaxOrder = 30;
// Complex transforms up to this many points (2^9) run as one set of radix passes.
inline constexpr int kMaxRadixOrder = 9;
inline constexpr int kMaxFourStepLevels = 3;

// Read-only once built; any number of transforms may share one record.
struct FFTSpec {
  std::int32_t kindId;        // kRealSpecKind or kComplexSpecKind; 0 once released
  std::int32_t order;         // 0..30
  std::int32_t forwardScale;  // 1: the forward transform multiplies by `factor`
  std::int32_t inverseScale;  // 1: the inverse transform multiplies by `factor`
  double factor;              // 1/N or 1/sqrt(N); 0.0 when no direction scales
  std::int32_t hint;          // the caller's hint, read by nothing
  std::int32_t workSize;      // bytes of work memory a transform needs (four-step only)
  std::int32_t owned;         // 1: the tables belong to the record
  std::int32_t* BitReverseTable;
  // Radix-pass twiddles; in the blocked case the start of the block that holds
  // every blocked table.
  Complex64f* TwiddleTable;
  Complex64f* QuarterTwiddleTable;  // segmented path only, inside the block
  // Radix-pass records only, after the TwiddleTable's entries in its block:
  // the last radix-4 stage's twiddles (w1, w2, w3) of k = 0..M/4 - 1 with
  // each part twice over, in six runs of M/4: w1's real parts, w1's
  // imaginary parts, w2's, w3's.
  Complex64f* LastStageTwiddles;
  // Real records only: N/4 factors (t0, t1), then, when N/2 is at most
  // kMaxCopiedSplitLength, the same factors as the forward split's product
  // reads them, N/4 of (t1, t1) and N/4 of (t0, t0).
  Complex64f* ForwardSplitTable;
  Complex64f* InverseSplitTable;                        // real records only
  Complex64f* ColumnTwiddleTables[kMaxFourStepLevels];  // per four-step level, in the block
  Complex64f* StepTwiddleTables[kMaxFourStepLevels];    // per four-step level, in the block
};

// log2 of the row count of the four-step split of a 2^m-point transform; 0: none.
inline constexpr std::int8_t FourStepSplit[kMaxOrder + 1] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 7, 7, 8, 9, 9, 9, 8, 8, 9, 9, 9, 9, 9, 9, 9, 9};

// Table byte counts are kept in 64 bits so that no order can wrap them around.
constexpr std::int64_t RoundUp16(std::int64_t bytes) {
  return (bytes + 15) / 16 * 16;
}

// An aligned block of `bytes` (rounded up to 16), or nil when the allocator
// cannot give it, also when the count exceeds the allocator's 32-bit size.
template <class T>
T* AllocateBlock(std::int64_t bytes) {
  bytes = RoundUp16(bytes);
  if (bytes > std::numeric_limits<std::int32_t>::max()) return nullptr;
  return static_cast<T*>(AlignedAlloc(static_cast<std::int32_t>(bytes)));
}

// Byte counts of the blocked tables of a 2^m-point transform (m >= 10).
struct BlockedSizes {
  std::int64_t block;      // the block holding every blocked table
  std::int64_t temporary;  // scratch used while building the step twiddles
  std::int64_t work;       // work memory of one transform
};

// s[k] = sin(2*pi*k/N), k = 0..N/4; s holds N/4 + 1 doubles.
void BuildSineTable(int order, double* s);

// (cos, -sin) of 2*pi*J/L for 0 <= J < L, read from the sine table at stride d.
Complex64f QuarterWaveTwiddle(const double* s, std::int64_t J, std::int64_t L, std::int64_t d);

// The bit-reversal table of 2^m points (m >= 2): M/4 + 1 entries.
void BuildBitReverseTable(int m, std::int32_t* table);

// Twiddles (w^j, w^2j, w^3j), j = 0..L/4, of an L = 2^l point transform into
// dst; returns the first 16-byte boundary after them.
Complex64f* BuildTwiddleTable(int l, const double* s, int order, Complex64f* dst);
// The LastStageTwiddles (see FFTSpec) of the TwiddleTable of M points into dst.
void BuildLastStageTwiddles(const Complex64f* twiddles, std::int64_t M, Complex64f* dst);
// w^k, k = 0..L/4 - 1, of an L = 2^l point transform; returns the boundary after.
Complex64f* BuildQuarterTwiddleTable(int l, const double* s, int order, Complex64f* dst);

// The forward real split's table (see FFTSpec) and the N/4 factors of the
// inverse split.
void BuildForwardSplitTable(int order, const double* s, Complex64f* dst);
void BuildInverseSplitTable(int order, const double* s, Complex64f* dst);

BlockedSizes BlockedTableSizes(int m);
// Fills the blocked tables of a 2^m-point transform into `block`, using
// `temporary` (BlockedTableSizes(m).temporary bytes) as scratch, and sets the
// record's table pointers and work size.
void BuildBlockedTables(FFTSpec& spec, int m, const double* s, int order, std::uint8_t* block,
                        std::uint8_t* temporary);

// Builds the bit-reverse and twiddle tables of a 2^m-point complex transform
// into the record (the sine table is that of `order`); 0 or kStsMemAllocErr.
// Tables already stored in the record on failure are freed with the record.
VectorStatus InitHalfComplexFFT(FFTSpec& spec, int m, const double* s, int order);

// Creates a record of `kind` with the tables of its transform: the real record
// carries the tables of the half-length complex transform and the split tables.
// On failure *ppFFTSpec is set to nil (when given) and nothing stays allocated.
VectorStatus CreateFFTSpec(std::int32_t kind, FFTSpec** ppFFTSpec, int order, int flag, int hint);

// Releases a record of `kind`: -8 for nil, -17 for another kind.
VectorStatus FreeFFTSpec(std::int32_t kind, FFTSpec* pFFTSpec);

// Marks the record released and frees its tables and the record itself.
void ReleaseFFTSpec(FFTSpec* spec);

}  // namespace vx::fft
