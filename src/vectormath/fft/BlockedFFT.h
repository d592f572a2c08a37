#pragma once
// Complex transforms of more than 512 points, cut into pieces of at most 512
// that the radix passes transform: 512-point segments joined by radix-2
// combining stages (1024 and 2048 points), or a four-step split into rows and
// columns, one to three levels deep.

#include "vectormath/binding/VectorTypes.h"
#include "vectormath/fft/Direction.h"
#include "vectormath/fft/FFTKernels.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx::fft {

// Whether BlockedFFT reads a source in natural order well: the segmented
// path and a single four-step level over radix-pass rows read it in their
// first pass, each cache line once; deeper splits would gather their rows
// from all over it, so their callers permute the source first.
bool BlockedFFTReadsItsSource(int m);

// The transform of 2^m (m >= 10) values into `data`, in natural order, each
// value multiplied once by the record's factor when the direction's scale flag
// is set. The input is `src` in natural order (src must not overlap data), or,
// when src is nil, `data` itself in bit-reversed order. `work` holds the
// record's work size (nil when that is 0). Every pass runs in `kernels`.
void BlockedFFT(const FFTKernels& kernels, Direction direction, const FFTSpec& spec,
                const Complex64f* src, Complex64f* data, int m, Complex64f* work);

}  // namespace vx::fft
