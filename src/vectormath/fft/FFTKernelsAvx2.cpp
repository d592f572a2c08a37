// The AVX2 kernel set: two complex values per register. Everything in this file
// is compiled for AVX2 and runs only after the processor was found to have it
// (Avx2FFTKernels checks).

#pragma GCC target("avx2")

#include <immintrin.h>

#include "vectormath/fft/FFTKernelLoops.h"
#include "vectormath/fft/Sse2Lanes.h"

namespace vx::fft {

namespace {

struct Avx2Target {};

struct Avx2Lanes {
  using Reg = __m256d;
  using Single = Sse2Lanes<Avx2Target>;
  static constexpr int kCount = 2;

  static Reg Load(const Complex64f* p) { return _mm256_loadu_pd(&p->re); }
  static void Store(Complex64f* p, Reg v) { _mm256_storeu_pd(&p->re, v); }
  static Reg LoadStrided(const Complex64f* p, std::ptrdiff_t stride) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&p->re)),
                                _mm_loadu_pd(&p[stride].re), 1);
  }
  static Reg LoadPair(const Complex64f* a, const Complex64f* b) {
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&a->re)), _mm_loadu_pd(&b->re),
                                1);
  }
  static Reg LoadEach(const Complex64f* const* p, std::ptrdiff_t offset) {
    return LoadPair(p[0] + offset, p[1] + offset);
  }
  // A run that starts on an odd index: one load per value, so that each
  // finds its value in one earlier store.
  static Reg LoadDescending(const Complex64f* p) { return LoadPair(p, p - 1); }
  // Lane n of v[0] and v[1] to out[n] + k.
  static void StoreTransposed(Complex64f* const* out, int k, const Reg* v) {
    Store(out[0] + k, _mm256_permute2f128_pd(v[0], v[1], 0x20));
    Store(out[1] + k, _mm256_permute2f128_pd(v[0], v[1], 0x31));
  }
  static Reg LoadReversed(const Complex64f* p) { return SwapHalves(Load(p)); }
  static void StoreReversed(Complex64f* p, Reg v) { Store(p, SwapHalves(v)); }

  static Reg Set(Complex64f c) { return _mm256_setr_pd(c.re, c.im, c.re, c.im); }
  static Reg Add(Reg a, Reg b) { return _mm256_add_pd(a, b); }
  static Reg Sub(Reg a, Reg b) { return _mm256_sub_pd(a, b); }
  static Reg Times(Reg a, double f) { return _mm256_mul_pd(a, _mm256_set1_pd(f)); }
  static Reg Swap(Reg a) { return _mm256_permute_pd(a, 0b0101); }
  static Reg Conj(Reg a) { return _mm256_xor_pd(a, _mm256_setr_pd(0.0, -0.0, 0.0, -0.0)); }
  static Reg NegateReal(Reg a) { return _mm256_xor_pd(a, _mm256_setr_pd(-0.0, 0.0, -0.0, 0.0)); }
  static Reg TimesMinusI(Reg a) { return Conj(Swap(a)); }
  static Reg TimesI(Reg a) { return NegateReal(Swap(a)); }
  static Reg Mul(Reg z, Reg w) {
    return MulParts(z, _mm256_movedup_pd(w), _mm256_permute_pd(w, 0b1111));
  }
  static Reg MulParts(Reg z, Reg re, Reg im) {
    return _mm256_addsub_pd(_mm256_mul_pd(z, re), _mm256_mul_pd(Swap(z), im));
  }
  static Reg MulConj(Reg z, Reg w) {
    return MulConjParts(z, _mm256_movedup_pd(w), _mm256_permute_pd(w, 0b1111));
  }
  static Reg MulConjParts(Reg z, Reg re, Reg im) {
    return _mm256_add_pd(_mm256_mul_pd(z, re), Conj(_mm256_mul_pd(Swap(z), im)));
  }

 private:
  static Reg SwapHalves(Reg v) { return _mm256_permute2f128_pd(v, v, 1); }
};

}  // namespace

const FFTKernels& Avx2FFTKernelsUnchecked() {
  static const FFTKernels kernels = loops::MakeKernels<Avx2Lanes>();
  return kernels;
}

}  // namespace vx::fft
