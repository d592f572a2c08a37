#pragma once
// The inner loops of the transforms: radix passes, radix-2 combining passes,
// the column step of the four-step split and the real splits. Each exists as
// an SSE2 set (the baseline), an AVX2 set and an AVX-512 set; a transform runs
// in the widest one the processor offers that suits its data (KernelsFor).
// All compute the same operations in the same order, so they give
// bit-identical results.

#include <cstddef>
#include <cstdint>

#include "vectormath/binding/VectorTypes.h"
#include "vectormath/fft/Direction.h"

namespace vx::fft {

struct FFTKernels {
  // In place: the unscaled transform of M = 4..512 values given in bit-reversed
  // order, result in natural order; `twiddles` is the TwiddleTable of M points.
  void (*radix4Passes[2])(Complex64f* data, int M, const Complex64f* twiddles);
  // The same transform with the bit reversal and the scaling folded in:
  // data = scale * transform of the M values src[stride * n] (src does not
  // overlap data), unscaled when scale is nil. src nil: in place, data
  // already in bit-reversed order.
  void (*gatheredRadix4Passes[2])(const Complex64f* src, std::ptrdiff_t stride, Complex64f* data,
                                  int M, const Complex64f* twiddles, const double* scale);
  // gatheredRadix4Passes reading src at stride 1, its last pass taking its
  // twiddles from `last`, the record's LastStageTwiddles (nil: from
  // `twiddles`).
  void (*transformPasses[2])(const Complex64f* src, Complex64f* data, int M,
                             const Complex64f* twiddles, const Complex64f* last,
                             const double* scale);
  // The rows of one four-step level: R (a multiple of 4) rows of C = 4..512
  // values, row r = scale * the C-point transform of the inputs
  // src[stride * (R * n + rev(r))] (rev over log2 R bits; src does not
  // overlap data), unscaled when scale is nil. src nil: in place, each row
  // already in bit-reversed order.
  void (*fourStepRows[2])(const Complex64f* src, std::ptrdiff_t stride, Complex64f* data, int R,
                          int C, const Complex64f* twiddles, const double* scale);
  // The radix-2 stages that combine transforms of L0 points into one of A
  // points; `table` holds w_A^j, j = 0..A/4 - 1.
  void (*radix2CombinePasses[2])(Complex64f* data, std::int64_t A, std::int64_t L0,
                                 const Complex64f* table);
  // The transform of A values in S-point segments joined by the combining
  // stages: data = the transform of src[stride * n] (src does not overlap
  // data; nil: in place, data in bit-reversed order), each segment's last
  // radix pass scaling by *scale when scale is given. `twiddles` is the
  // TwiddleTable of S points, `quarter` the combining stages' table.
  void (*segmentedPasses[2])(const Complex64f* src, std::ptrdiff_t stride, Complex64f* data,
                             std::int64_t A, int S, const Complex64f* twiddles,
                             const Complex64f* quarter, const double* scale);
  // The column step of one four-step level: R rows of C values, whose columns
  // are multiplied by the step twiddles and transformed four at a time in
  // `work` (4R values).
  void (*fourStepColumns[2])(Complex64f* data, std::int64_t R, std::int64_t C,
                             const Complex64f* stepTwiddles, const Complex64f* columnTwiddles,
                             Complex64f* work);
  // Forward real split of M packed values, in place (elements 1..M-1).
  void (*realSplit)(Complex64f* data, std::int64_t M, const Complex64f* table);
  // Inverse real split: Z(1)..Z(M-1) of dst from the CCS bins of src; src may equal dst.
  void (*inverseRealSplit)(const Complex64f* src, Complex64f* dst, std::int64_t M,
                           const Complex64f* table);
};

const FFTKernels& Sse2FFTKernels();
// nil when the processor lacks AVX2.
const FFTKernels* Avx2FFTKernels();
// The AVX2 set itself; call only once the processor is known to have AVX2.
const FFTKernels& Avx2FFTKernelsUnchecked();
// nil when the processor lacks AVX-512's foundation or doubleword/quadword
// instructions.
const FFTKernels* Avx512FFTKernels();
// The AVX-512 set itself; call only once the processor is known to have them.
const FFTKernels& Avx512FFTKernelsUnchecked();
// The widest set the processor runs.
const FFTKernels& ActiveFFTKernels();
// The set for a transform into `data`: the AVX-512 set only when data starts
// on a cache line, so that its registers meet whole lines (a pass over lines
// split between registers costs it more than the width gains), else the
// widest of the others.
const FFTKernels& KernelsFor(const void* data);

constexpr int Index(Direction direction) {
  return static_cast<int>(direction);
}

inline void Radix4Passes(Complex64f* data, int M, const Complex64f* twiddles) {
  ActiveFFTKernels().radix4Passes[Index(Direction::Forward)](data, M, twiddles);
}
inline void InverseRadix4Passes(Complex64f* data, int M, const Complex64f* twiddles) {
  ActiveFFTKernels().radix4Passes[Index(Direction::Inverse)](data, M, twiddles);
}

// Forward real splits of up to this many values read their factors from the
// table's copies that hold each part twice over; longer ones read the factors
// themselves, as the copies would double the table's traffic once it outgrows
// the caches.
inline constexpr std::int64_t kMaxCopiedSplitLength = 1024;

// data[i] *= factor, i = 0..n - 1.
void ScaleDoubles(double factor, double* data, std::int64_t n);

}  // namespace vx::fft
