#pragma once
// The transforms composed from the shared pieces (codelets, bit reversal,
// radix passes or blocked path, scaling, real splits). The entries check their
// arguments and call these; so do convolution and correlation.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"
#include "vectormath/fft/Direction.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx::fft {

// The work memory of one transform: the caller's buffer from its first 16-byte
// boundary, or a block allocated for the call and freed with this object.
class WorkArea {
 public:
  WorkArea() = default;
  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // kStsOk, or kStsMemAllocErr when a block was needed and could not be had.
  VectorStatus Acquire(const FFTSpec& spec, std::uint8_t* buffer);
  Complex64f* get() const { return area_; }

 private:
  void* owned_ = nullptr;
  Complex64f* area_ = nullptr;
};

// The transform of the 2^m (m >= 2) values of src into dst, scaled by the
// record's factor when the direction's flag is set; src may equal dst. Apart,
// the first pass reads src in bit-reversed order itself; in place, the values
// are permuted first.
void TransformInto(Direction direction, const FFTSpec& spec, const Complex64f* src, Complex64f* dst,
                   int m, Complex64f* work);

// The complex transform of a complex record; src may equal dst.
VectorStatus ComplexTransform(Direction direction, const FFTSpec& spec, const Complex64f* src,
                              Complex64f* dst, std::uint8_t* buffer);

// The forward transform of a real record into the NyquistSecond layout
// (N doubles: R0, R(N/2), R1, I1, ...); src may equal dst.
VectorStatus ForwardRealToNyquistSecond(const FFTSpec& spec, const double* src, double* dst,
                                        std::uint8_t* buffer);

// The inverse transform of a real record from a half spectrum with R0 at
// src[0], R(N/2) at src[nyquistIndex] and bins 1..N/2-1 at src[2..N-1]: the
// CCS layout has nyquistIndex N, the NyquistSecond layout 1. src may equal dst.
VectorStatus InverseRealFromHalfSpectrum(const FFTSpec& spec, const double* src, double* dst,
                                         std::uint8_t* buffer, std::int64_t nyquistIndex);

}  // namespace vx::fft
