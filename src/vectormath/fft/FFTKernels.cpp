#include "vectormath/fft/FFTKernels.h"

namespace vx::fft {

const FFTKernels* Avx2FFTKernels() {
  return __builtin_cpu_supports("avx2") ? &Avx2FFTKernelsUnchecked() : nullptr;
}

const FFTKernels* Avx512FFTKernels() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")
             ? &Avx512FFTKernelsUnchecked()
             : nullptr;
}

const FFTKernels& ActiveFFTKernels() {
  static const FFTKernels& kernels = Avx512FFTKernels() != nullptr ? *Avx512FFTKernels()
                                     : Avx2FFTKernels() != nullptr ? *Avx2FFTKernels()
                                                                   : Sse2FFTKernels();
  return kernels;
}

void ScaleDoubles(double factor, double* data, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) data[i] *= factor;
}

}  // namespace vx::fft
