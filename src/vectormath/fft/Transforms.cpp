/*
 * Runs the complex and real transforms a record describes. Orders up to 3 go straight to the
 * codelets; larger ones borrow or allocate work memory, bit-reverse as needed, and run either the
 * radix passes or the blocked FFT. A real transform of N points runs as an N/2-point complex
 * transform over the samples taken as pairs, with a split pass and a bin-0 fix-up converting to
 * and from the real spectrum.
 */
#include "vectormath/fft/Transforms.h"

#include "vectormath/fft/BitReverse.h"
#include "vectormath/fft/BlockedFFT.h"
#include "vectormath/fft/FFTKernels.h"
#include "vectormath/fft/SmallFFTCodelets.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::fft {

namespace {

bool Scales(const FFTSpec& spec, Direction direction) {
  return (direction == Direction::Forward ? spec.forwardScale : spec.inverseScale) == 1;
}

Complex64f* AsComplex(double* p) {
  return reinterpret_cast<Complex64f*>(p);
}
const Complex64f* AsComplex(const double* p) {
  return reinterpret_cast<const Complex64f*>(p);
}

}  // namespace

WorkArea::~WorkArea() {
  AlignedFree(owned_);
}

VectorStatus WorkArea::Acquire(const FFTSpec& spec, std::uint8_t* buffer) {
  // No work area is set up when the record's workSize is 0 or less.
  if (spec.workSize <= 0) return kStsOk;
  if (buffer != nullptr) {
    const auto address = reinterpret_cast<std::uintptr_t>(buffer);
    // Rounds the caller's buffer up to 16 bytes, using at most 15 of them: an address ending in 9
    // moves by 7, an aligned one by 0.
    area_ = reinterpret_cast<Complex64f*>(buffer + (16 - address % 16) % 16);
    return kStsOk;
  }
  owned_ = AlignedAlloc(spec.workSize);
  area_ = static_cast<Complex64f*>(owned_);
  return owned_ == nullptr ? kStsMemAllocErr : kStsOk;
}

void TransformInto(Direction direction, const FFTSpec& spec, const Complex64f* src, Complex64f* dst,
                   int m, Complex64f* work) {
  const std::int64_t M = std::int64_t{1} << m;
  const FFTKernels& kernels = KernelsFor(dst);
  const Complex64f* gathered = src;
  if (src == dst) {
    BitReverseInPlace(dst, M, spec.BitReverseTable);
    // A nil source tells the passes that dst already holds the permuted data.
    gathered = nullptr;
  } else if (m > kMaxRadixOrder && !BlockedFFTReadsItsSource(m)) {
    // Rows of a large transform would gather from all over the source: one
    // permutation pass reads it in order instead.
    BitReverseCopy(src, dst, M, spec.BitReverseTable);
    gathered = nullptr;
  }
  if (m > kMaxRadixOrder) {
    BlockedFFT(kernels, direction, spec, gathered, dst, m, work);
    return;
  }
  kernels.transformPasses[Index(direction)](gathered, dst, static_cast<int>(M), spec.TwiddleTable,
                                            spec.LastStageTwiddles,
                                            Scales(spec, direction) ? &spec.factor : nullptr);
}

VectorStatus ComplexTransform(Direction direction, const FFTSpec& spec, const Complex64f* src,
                              Complex64f* dst, std::uint8_t* buffer) {
  // The codelets always receive factor, but only scaled members apply it.
  if (spec.order <= 3) {
    SmallComplexCodelet(spec.order, direction, Scales(spec, direction))(src, dst, spec.factor);
    return kStsOk;
  }
  WorkArea work;
  if (work.Acquire(spec, buffer) != kStsOk) return kStsMemAllocErr;
  TransformInto(direction, spec, src, dst, spec.order, work.get());
  return kStsOk;
}

VectorStatus ForwardRealToNyquistSecond(const FFTSpec& spec, const double* src, double* dst,
                                        std::uint8_t* buffer) {
  const bool scaled = Scales(spec, Direction::Forward);
  if (spec.order <= 3) {
    SmallRealForwardCodelet(spec.order, scaled)(src, dst, spec.factor);
    return kStsOk;
  }
  WorkArea work;
  if (work.Acquire(spec, buffer) != kStsOk) return kStsMemAllocErr;
  const int m = spec.order - 1;
  const std::int64_t M = std::int64_t{1} << m;
  TransformInto(Direction::Forward, spec, AsComplex(src), AsComplex(dst), m, work.get());
  // Z0 = a + ib packs the transforms of the even and the odd samples at bin 0.
  const double a = dst[0], b = dst[1];
  // Example a = 5, b = 3: dst[0] = X0 = 8 and dst[1] = X(N/2) = 2, the NyquistSecond ends, set
  // before realSplit runs.
  dst[0] = a + b;
  dst[1] = a - b;
  KernelsFor(dst).realSplit(AsComplex(dst), M, spec.ForwardSplitTable);
  return kStsOk;
}

VectorStatus InverseRealFromHalfSpectrum(const FFTSpec& spec, const double* src, double* dst,
                                         std::uint8_t* buffer, std::int64_t nyquistIndex) {
  const std::int64_t N = std::int64_t{1} << spec.order;
  const bool scaled = Scales(spec, Direction::Inverse);
  if (spec.order <= 3) {
    // Into the NyquistSecond layout in dst; in place only R(N/2) moves, over Im X0.
    dst[0] = src[0];
    // Example N = 8 from CCS: dst becomes R0, src[8] = R4, R1, I1, R2, I2, R3, I3; N = 1 copies
    // only R0.
    if (N > 1) dst[1] = src[nyquistIndex];
    for (std::int64_t j = 2; j < N; ++j) dst[j] = src[j];
    SmallRealInverseCodelet(spec.order, scaled)(dst, dst, spec.factor);
    return kStsOk;
  }
  WorkArea work;
  if (work.Acquire(spec, buffer) != kStsOk) return kStsMemAllocErr;
  const int m = spec.order - 1;
  const std::int64_t M = std::int64_t{1} << m;
  // Both ends are read before either is written: in place, dst[1] may hold R(N/2).
  const double r0 = src[0], rn = src[nyquistIndex];
  KernelsFor(dst).inverseRealSplit(AsComplex(src), AsComplex(dst), M, spec.InverseSplitTable);
  // Written after the split so they replace whatever it left in bin 0: Z0 is rebuilt from R0 and
  // R(N/2) by the forward's bin-0 step again, without halving.
  dst[0] = r0 + rn;
  dst[1] = r0 - rn;
  TransformInto(Direction::Inverse, spec, AsComplex(dst), AsComplex(dst), m, work.get());
  return kStsOk;
}

}  // namespace vx::fft
