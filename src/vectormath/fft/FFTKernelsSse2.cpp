// The baseline kernel set: one complex value per SSE2 register.

#include "vectormath/fft/FFTKernelLoops.h"
#include "vectormath/fft/Sse2Lanes.h"

namespace vx::fft {

namespace {
struct Sse2Target {};
}  // namespace

const FFTKernels& Sse2FFTKernels() {
  static const FFTKernels kernels = loops::MakeKernels<Sse2Lanes<Sse2Target>>();
  return kernels;
}

}  // namespace vx::fft
