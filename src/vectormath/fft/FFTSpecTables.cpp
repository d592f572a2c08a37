/*
 * Builds every table of an FFT record from one sine table by symmetry: quadrant lookups turn it
 * into any twiddle (cos, -sin), and from those come the radix-pass and quarter-wave twiddles, the
 * real split factors and the nested four-step tables of large transforms, beside the bit-reversal
 * pair lists. BlockedTableSizes and BuildBlockedLevel walk the same FourStepSplit chain, so the
 * block and scratch sizes the first reports must match what the second lays out, and both areas
 * must exist before building.
 */
#include <algorithm>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/BitReverse.h"
#include "vectormath/fft/FFTKernels.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx::fft {

namespace {

// The segmented path's inner tables: the 512-point twiddles (513 entries of 16
// bytes reserved), then the quarter-wave twiddles of the whole length.
constexpr std::int64_t kSegmentTableBytes = 513 * 16;

// The next table of a block starts on the first 16-byte boundary after `end`;
// complex values are 16 bytes, so that is `end` itself.
Complex64f* NextBoundary(Complex64f* end) {
  return end;
}

// Fills the step twiddles of one four-step level of L = 2^l points with
// R = 2^T rows: four columns at a time, rows in bit-reversed order.
void BuildStepTwiddles(int l, int T, const double* s, int order, Complex64f* dst,
                       std::uint8_t* temporary) {
  const std::int64_t L = std::int64_t{1} << l;
  const std::int64_t R = std::int64_t{1} << T;
  const std::int64_t C = L / R;
  const std::int64_t d = (std::int64_t{1} << order) / L;
  // Scratch layout: four runs of R complex values (64*R bytes), then the R/4 + 1 entry
  // bit-reversal table, as BlockedTableSizes reserves it.
  auto* runs = reinterpret_cast<Complex64f*>(temporary);
  auto* reverse = reinterpret_cast<std::int32_t*>(temporary + 64 * R);
  BuildBitReverseTable(T, reverse);
  for (std::int64_t g = 0; g < C / 4; ++g) {
    for (int i = 0; i < 4; ++i) {
      Complex64f* run = runs + i * R;
      const std::int64_t column = 4 * g + i;
      for (std::int64_t k = 0; k < R; ++k) run[k] = QuarterWaveTwiddle(s, k * column, L, d);
      BitReverseInPlace(run, static_cast<int>(R), reverse);
    }
    // Interleaves the runs so each bit-reversed row holds its four columns' twiddles side by side;
    // all groups together write C*R = L entries.
    for (std::int64_t p = 0; p < R; ++p)
      for (int i = 0; i < 4; ++i) dst[(g * R + p) * 4 + i] = runs[i * R + p];
  }
}

// Builds one level (depth 0 outermost) at `at`; returns the boundary after it.
Complex64f* BuildBlockedLevel(FFTSpec& spec, int m, const double* s, int order, Complex64f* at,
                              std::uint8_t* temporary, int depth) {
  // m = 10 and 11 have no split; larger m chain down, e.g. m = 30 splits off 2^9 rows leaving 21,
  // then 2^8 leaving 13, then 2^5 leaving 8, filling three four-step levels.
  const int T = FourStepSplit[m];
  if (T == 0) {  // segmented: 512-point segments, then combining stages
    spec.TwiddleTable = at;
    spec.QuarterTwiddleTable = BuildTwiddleTable(kMaxRadixOrder, s, order, at);
    return BuildQuarterTwiddleTable(m, s, order, spec.QuarterTwiddleTable);
  }
  const int inner = m - T;
  Complex64f* next;
  if (inner <= kMaxRadixOrder) {
    spec.TwiddleTable = at;
    next = BuildTwiddleTable(inner, s, order, at);
  } else {
    next = BuildBlockedLevel(spec, inner, s, order, at, temporary, depth + 1);
  }
  spec.ColumnTwiddleTables[depth] = next;
  spec.StepTwiddleTables[depth] = BuildTwiddleTable(T, s, order, next);
  BuildStepTwiddles(m, T, s, order, spec.StepTwiddleTables[depth], temporary);
  spec.workSize = std::max(spec.workSize, 64 << T);
  return NextBoundary(spec.StepTwiddleTables[depth] + (std::int64_t{1} << m));
}

}  // namespace

// Arguments never exceed pi/4: the upper eighth uses sin(2*pi*k/N) = cos(2*pi*(N/4 - k)/N), each
// angle multiplied in long double before rounding. For N = 16, s[0..2] come from sines and s[3],
// s[4] from cosines of 1 and 0 steps.
void BuildSineTable(int order, double* s) {
  const std::int64_t N = std::int64_t{1} << order;
  const double delta = static_cast<double>(6.283185307179586L / static_cast<long double>(N));
  const auto angle = [delta](std::int64_t k) {
    return static_cast<double>(static_cast<long double>(k) * delta);
  };
  for (std::int64_t k = 0; k <= N / 8; ++k) s[k] = CSin(angle(k));
  for (std::int64_t k = N / 8 + 1; k <= N / 4; ++k) s[k] = CCos(angle(N / 4 - k));
}

// Folds J into the first quadrant with per-quadrant signs. Example L = 8, J = 3: q = 2, the second
// branch gives (-s[d], -s[d]) = (-0.7071, -0.7071), the (cos, -sin) of 3*pi/4. J may run up to L.
Complex64f QuarterWaveTwiddle(const double* s, std::int64_t J, std::int64_t L, std::int64_t d) {
  const std::int64_t q = L / 4;
  if (J <= q) return {s[(q - J) * d], -s[J * d]};
  if (J <= 2 * q) return {-s[(J - q) * d], -s[(2 * q - J) * d]};
  if (J <= 3 * q) return {-s[(3 * q - J) * d], s[(J - 2 * q) * d]};
  return {s[(J - 3 * q) * d], s[(L - J) * d]};
}

// Each index is stored times 4: pairs (i, r) with i < r fill the front and end with a 0,
// self-reversed indices fill the back downward, and entry b is 0. Pair entries plus self entries
// total b - 1, so the two ends meet exactly. Example m = 4: {4, 8, 0, 12, 0}; m < 2 writes
// nothing.
void BuildBitReverseTable(int m, std::int32_t* table) {
  if (m < 2) return;
  const std::int32_t b = std::int32_t{1} << (m - 2);
  std::int32_t pairs = 0;
  std::int32_t selves = 0;
  std::int32_t r = 0;
  for (std::int32_t i = 1; i < b; ++i) {
    // r steps through the bit reversals of 1, 2, ... by a reversed carry.
    std::int32_t e = b / 2;
    while (e <= r) {
      r -= e;
      e /= 2;
    }
    r += e;
    if (i < r) {
      table[pairs++] = 4 * i;
      table[pairs++] = 4 * r;
    } else if (i == r) {
      table[b - 1 - selves++] = 4 * i;
    }
  }
  table[pairs] = 0;
  table[b] = 0;
}

Complex64f* BuildTwiddleTable(int l, const double* s, int order, Complex64f* dst) {
  const std::int64_t L = std::int64_t{1} << l;
  const std::int64_t d = (std::int64_t{1} << order) / L;
  for (std::int64_t j = 0; j <= L / 4; ++j) {
    dst[3 * j] = QuarterWaveTwiddle(s, j, L, d);
    dst[3 * j + 1] = QuarterWaveTwiddle(s, 2 * j, L, d);
    dst[3 * j + 2] = QuarterWaveTwiddle(s, 3 * j, L, d);
  }
  return NextBoundary(dst + 3 * (L / 4 + 1));
}

// Reads only k < M/4 of the twiddle table. Example M = 16, k = 1: w^2 (t = 1) goes to dst[9] as
// (re, re) and to dst[13] as (im, im).
void BuildLastStageTwiddles(const Complex64f* twiddles, std::int64_t M, Complex64f* dst) {
  const std::int64_t Q = M / 4;
  for (std::int64_t k = 0; k < Q; ++k) {
    for (int t = 0; t < 3; ++t) {
      const Complex64f w = twiddles[3 * k + t];
      dst[2 * t * Q + k] = {w.re, w.re};
      dst[(2 * t + 1) * Q + k] = {w.im, w.im};
    }
  }
}

Complex64f* BuildQuarterTwiddleTable(int l, const double* s, int order, Complex64f* dst) {
  const std::int64_t L = std::int64_t{1} << l;
  const std::int64_t d = (std::int64_t{1} << order) / L;
  for (std::int64_t k = 0; k < L / 4; ++k) dst[k] = {s[(L / 4 - k) * d], -s[k * d]};
  return NextBoundary(dst + L / 4);
}

// dst[j] = (0.5*cos, 0.5 - 0.5*sin) of 2*pi*j/N for the record's own N; e.g. N = 16, j = 1 gives
// (0.4619, 0.3087).
void BuildForwardSplitTable(int order, const double* s, Complex64f* dst) {
  const std::int64_t quarter = (std::int64_t{1} << order) / 4;
  for (std::int64_t j = 0; j < quarter; ++j) {
    dst[j] = {0.5 * s[quarter - j], 0.5 - 0.5 * s[j]};
    if (2 * quarter > kMaxCopiedSplitLength) continue;
    dst[quarter + j] = {dst[j].im, dst[j].im};
    dst[2 * quarter + j] = {dst[j].re, dst[j].re};
  }
}

void BuildInverseSplitTable(int order, const double* s, Complex64f* dst) {
  const std::int64_t quarter = (std::int64_t{1} << order) / 4;
  for (std::int64_t j = 0; j < quarter; ++j) dst[j] = {s[quarter - j], -s[j]};
}

// Mirrors BuildBlockedLevel: each level adds its L step twiddles and R + 1 column entries,
// temporaries of all levels add up, and work keeps the maximum. Example m = 12 (T = 4 over 8):
// block 4112 + 65536 + 272 = 69920, temporary 1056, work 1024.
BlockedSizes BlockedTableSizes(int m) {
  const std::int64_t M = std::int64_t{1} << m;
  const int T = FourStepSplit[m];
  if (T == 0) return {RoundUp16(M / 4 * 16) + kSegmentTableBytes, 0, 0};
  const int inner = m - T;
  BlockedSizes sizes = inner <= kMaxRadixOrder
                           ? BlockedSizes{RoundUp16(((std::int64_t{1} << inner) + 1) * 16), 0, 0}
                           : BlockedTableSizes(inner);
  const std::int64_t R = std::int64_t{1} << T;
  sizes.block += M * 16 + RoundUp16((R + 1) * 16);
  sizes.temporary += RoundUp16(R + 4) + 64 * R;
  sizes.work = std::max(sizes.work, 64 * R);
  return sizes;
}

void BuildBlockedTables(FFTSpec& spec, int m, const double* s, int order, std::uint8_t* block,
                        std::uint8_t* temporary) {
  BuildBlockedLevel(spec, m, s, order, reinterpret_cast<Complex64f*>(block), temporary, 0);
}

}  // namespace vx::fft
