#include "vectormath/fft/BlockedFFT.h"

#include <cstdint>

#include "vectormath/fft/FFTKernels.h"

namespace vx::fft {

namespace {

constexpr std::int64_t kSegment = std::int64_t{1} << kMaxRadixOrder;

// The radix passes over one innermost row or segment, scaled right after.
void InnermostTransform(Direction direction, const FFTSpec& spec, Complex64f* data,
                        std::int64_t count) {
  ActiveFFTKernels().radix4Passes[Index(direction)](data, static_cast<int>(count),
                                                    spec.TwiddleTable);
  const bool scaled =
      (direction == Direction::Forward ? spec.forwardScale : spec.inverseScale) == 1;
  if (scaled) ScaleDoubles(spec.factor, &data->re, 2 * count);
}

void SegmentedFFT(Direction direction, const FFTSpec& spec, Complex64f* data, std::int64_t A) {
  for (std::int64_t s = A - kSegment; s >= 0; s -= kSegment)
    InnermostTransform(direction, spec, data + s, kSegment);
  ActiveFFTKernels().radix2CombinePasses[Index(direction)](data, A, kSegment,
                                                           spec.QuarterTwiddleTable);
}

// One level of L = 2^l points: R rows of C, the rows first (row r then holds
// the transform of the inputs congruent to rev(r) modulo R), then the columns.
// Kept out of interprocedural specialisation: the recursion is at most three
// levels deep, which the compiler cannot see when it unrolls it.
[[gnu::noipa]] void FourStepFFT(Direction direction, const FFTSpec& spec, Complex64f* data, int l,
                                int depth, Complex64f* work) {
  const int T = FourStepSplit[l];
  const int inner = l - T;
  const std::int64_t R = std::int64_t{1} << T;
  const std::int64_t C = std::int64_t{1} << inner;
  for (std::int64_t row = 0; row < R; ++row) {
    Complex64f* p = data + row * C;
    if (inner <= kMaxRadixOrder)
      InnermostTransform(direction, spec, p, C);
    else if (FourStepSplit[inner] != 0)
      FourStepFFT(direction, spec, p, inner, depth + 1, work);
    else
      SegmentedFFT(direction, spec, p, C);
  }
  ActiveFFTKernels().fourStepColumns[Index(direction)](data, R, C, spec.StepTwiddleTables[depth],
                                                       spec.ColumnTwiddleTables[depth], work);
}

}  // namespace

void BlockedFFT(Direction direction, const FFTSpec& spec, Complex64f* data, int m,
                Complex64f* work) {
  if (FourStepSplit[m] != 0)
    FourStepFFT(direction, spec, data, m, 0, work);
  else
    SegmentedFFT(direction, spec, data, std::int64_t{1} << m);
}

}  // namespace vx::fft
