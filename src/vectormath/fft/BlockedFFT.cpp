#include "vectormath/fft/BlockedFFT.h"

#include <cstdint>

namespace vx::fft {

namespace {

constexpr std::int64_t kSegment = std::int64_t{1} << kMaxRadixOrder;

// `value` with its low `bits` bits in reverse order.
std::int64_t Reversed(std::int64_t value, int bits) {
  std::int64_t r = 0;
  for (int b = 0; b < bits; ++b, value >>= 1) r = (r << 1) | (value & 1);
  return r;
}

// The input of one row or segment: read from `src` at `stride` (the caller's
// source in bit-reversed order), or in place when src is nil.
struct RowInput {
  const Complex64f* src;
  std::int64_t stride;
  // The input of part `index` of `parts` (2^bits) parts that split this one.
  RowInput Part(std::int64_t index, int bits) const {
    if (src == nullptr) return *this;
    return {src + stride * Reversed(index, bits), stride << bits};
  }
};

// The record's factor when the direction scales, else nil.
const double* ScaleOf(Direction direction, const FFTSpec& spec) {
  const bool scaled =
      (direction == Direction::Forward ? spec.forwardScale : spec.inverseScale) == 1;
  return scaled ? &spec.factor : nullptr;
}

// 512-point segments, each scaled by its last radix pass, then the combining stages.
void SegmentedFFT(const FFTKernels& kernels, Direction direction, const FFTSpec& spec,
                  RowInput input, Complex64f* data, std::int64_t A) {
  kernels.segmentedPasses[Index(direction)](input.src, input.stride, data, A,
                                            static_cast<int>(kSegment), spec.TwiddleTable,
                                            spec.QuarterTwiddleTable, ScaleOf(direction, spec));
}

// One level of L = 2^l points: R rows of C, the rows first (row r then holds
// the transform of the inputs congruent to rev(r) modulo R), then the columns.
// Kept out of interprocedural specialisation: the recursion is at most three
// levels deep, which the compiler cannot see when it unrolls it.
[[gnu::noipa]] void FourStepFFT(const FFTKernels& kernels, Direction direction, const FFTSpec& spec,
                                RowInput input, Complex64f* data, int l, int depth,
                                Complex64f* work) {
  const int T = FourStepSplit[l];
  const int inner = l - T;
  const std::int64_t R = std::int64_t{1} << T;
  const std::int64_t C = std::int64_t{1} << inner;
  if (inner <= kMaxRadixOrder) {
    // The radix passes over the rows, each scaled by its last pass.
    kernels.fourStepRows[Index(direction)](input.src, input.stride, data, static_cast<int>(R),
                                           static_cast<int>(C), spec.TwiddleTable,
                                           ScaleOf(direction, spec));
  } else {
    for (std::int64_t row = 0; row < R; ++row) {
      Complex64f* p = data + row * C;
      const RowInput rowInput = input.Part(row, T);
      if (FourStepSplit[inner] != 0)
        FourStepFFT(kernels, direction, spec, rowInput, p, inner, depth + 1, work);
      else
        SegmentedFFT(kernels, direction, spec, rowInput, p, C);
    }
  }
  kernels.fourStepColumns[Index(direction)](data, R, C, spec.StepTwiddleTables[depth],
                                            spec.ColumnTwiddleTables[depth], work);
}

}  // namespace

bool BlockedFFTReadsItsSource(int m) {
  const int T = FourStepSplit[m];
  return T == 0 || m - T <= kMaxRadixOrder;
}

void BlockedFFT(const FFTKernels& kernels, Direction direction, const FFTSpec& spec,
                const Complex64f* src, Complex64f* data, int m, Complex64f* work) {
  const RowInput input{src, 1};
  if (FourStepSplit[m] != 0)
    FourStepFFT(kernels, direction, spec, input, data, m, 0, work);
  else
    SegmentedFFT(kernels, direction, spec, input, data, std::int64_t{1} << m);
}

}  // namespace vx::fft
