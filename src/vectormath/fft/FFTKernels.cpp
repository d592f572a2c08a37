/*
 * Chooses among the SSE2, AVX2 and AVX-512 kernel sets by probing the processor once per choice,
 * caching each result in a function-local static on first use; KernelsFor then narrows the choice
 * per transform by the alignment of its data.
 */
#include "vectormath/fft/FFTKernels.h"

#include <cstdint>

namespace vx::fft {

namespace {

// The widest set short of AVX-512.
const FFTKernels& KernelsBelowAvx512() {
  static const FFTKernels& kernels =
      Avx2FFTKernels() != nullptr ? *Avx2FFTKernels() : Sse2FFTKernels();
  return kernels;
}

}  // namespace

const FFTKernels* Avx2FFTKernels() {
  return __builtin_cpu_supports("avx2") ? &Avx2FFTKernelsUnchecked() : nullptr;
}

const FFTKernels* Avx512FFTKernels() {
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")
             ? &Avx512FFTKernelsUnchecked()
             : nullptr;
}

const FFTKernels& ActiveFFTKernels() {
  static const FFTKernels& kernels =
      Avx512FFTKernels() != nullptr ? *Avx512FFTKernels() : KernelsBelowAvx512();
  return kernels;
}

const FFTKernels& KernelsFor(const void* data) {
  constexpr std::uintptr_t kLine = 64;
  // An address of 0x1040 leaves 0 and gets the widest set; 0x1048 leaves 8 and gets the set below
  // AVX-512.
  return reinterpret_cast<std::uintptr_t>(data) % kLine == 0 ? ActiveFFTKernels()
                                                             : KernelsBelowAvx512();
}

void ScaleDoubles(double factor, double* data, std::int64_t n) {
  for (std::int64_t i = 0; i < n; ++i) data[i] *= factor;
}

}  // namespace vx::fft
