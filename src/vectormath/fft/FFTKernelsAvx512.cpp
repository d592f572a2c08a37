// The AVX-512 kernel set: four complex values, a whole cache line, per
// register. Everything in this file is compiled for AVX-512 (foundation and
// doubleword/quadword instructions) and runs only after the processor was
// found to have them (Avx512FFTKernels checks).

#pragma GCC target("avx512f,avx512dq")

#include <immintrin.h>

#include "vectormath/fft/FFTKernelLoops.h"
#include "vectormath/fft/Sse2Lanes.h"

namespace vx::fft {

namespace {

struct Avx512Target {};

struct Avx512Lanes {
  using Reg = __m512d;
  using Single = Sse2Lanes<Avx512Target>;
  static constexpr int kCount = 4;

  static Reg Load(const Complex64f* p) { return _mm512_loadu_pd(&p->re); }
  static void Store(Complex64f* p, Reg v) { _mm512_storeu_pd(&p->re, v); }
  static Reg LoadStrided(const Complex64f* p, std::ptrdiff_t stride) {
    return Join(&p[0], &p[stride], &p[2 * stride], &p[3 * stride]);
  }
  static Reg LoadEach(const Complex64f* const* p, std::ptrdiff_t offset) {
    return Join(p[0] + offset, p[1] + offset, p[2] + offset, p[3] + offset);
  }
  static Reg LoadDescending(const Complex64f* p) { return LoadReversed(p - 3); }
  // Lane n of v[0..3] to out[n] + k .. out[n] + k + 3: a transpose of 4 x 4
  // complex values.
  static void StoreTransposed(Complex64f* const* out, int k, const Reg* v) {
    const Reg low01 = PickLanes<_MM_SHUFFLE(1, 0, 1, 0)>(v[0], v[1]);
    const Reg high01 = PickLanes<_MM_SHUFFLE(3, 2, 3, 2)>(v[0], v[1]);
    const Reg low23 = PickLanes<_MM_SHUFFLE(1, 0, 1, 0)>(v[2], v[3]);
    const Reg high23 = PickLanes<_MM_SHUFFLE(3, 2, 3, 2)>(v[2], v[3]);
    Store(out[0] + k, PickLanes<_MM_SHUFFLE(2, 0, 2, 0)>(low01, low23));
    Store(out[1] + k, PickLanes<_MM_SHUFFLE(3, 1, 3, 1)>(low01, low23));
    Store(out[2] + k, PickLanes<_MM_SHUFFLE(2, 0, 2, 0)>(high01, high23));
    Store(out[3] + k, PickLanes<_MM_SHUFFLE(3, 1, 3, 1)>(high01, high23));
  }
  static Reg LoadReversed(const Complex64f* p) { return Reverse(Load(p)); }
  static void StoreReversed(Complex64f* p, Reg v) { Store(p, Reverse(v)); }

  static Reg Set(Complex64f c) {
    return _mm512_setr_pd(c.re, c.im, c.re, c.im, c.re, c.im, c.re, c.im);
  }
  static Reg Add(Reg a, Reg b) { return _mm512_add_pd(a, b); }
  static Reg Sub(Reg a, Reg b) { return _mm512_sub_pd(a, b); }
  static Reg Times(Reg a, double f) { return _mm512_mul_pd(a, _mm512_set1_pd(f)); }
  static Reg Swap(Reg a) { return Within<0b01010101>(a); }
  static Reg Conj(Reg a) { return _mm512_xor_pd(a, Signs(0.0, -0.0)); }
  static Reg NegateReal(Reg a) { return _mm512_xor_pd(a, Signs(-0.0, 0.0)); }
  static Reg TimesMinusI(Reg a) { return Conj(Swap(a)); }
  static Reg TimesI(Reg a) { return NegateReal(Swap(a)); }
  static Reg Mul(Reg z, Reg w) { return MulParts(z, RealParts(w), Within<0b11111111>(w)); }
  // The baseline's products: x + (-y) where it subtracts, as SSE2 forms them.
  static Reg MulParts(Reg z, Reg re, Reg im) {
    return _mm512_add_pd(_mm512_mul_pd(z, re), NegateReal(_mm512_mul_pd(Swap(z), im)));
  }
  static Reg MulConj(Reg z, Reg w) { return MulConjParts(z, RealParts(w), Within<0b11111111>(w)); }
  static Reg MulConjParts(Reg z, Reg re, Reg im) {
    return _mm512_add_pd(_mm512_mul_pd(z, re), Conj(_mm512_mul_pd(Swap(z), im)));
  }

 private:
  // The values at a, b, c and d in lanes 0..3.
  static Reg Join(const Complex64f* a, const Complex64f* b, const Complex64f* c,
                  const Complex64f* d) {
    const __m256d low =
        _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&a->re)), _mm_loadu_pd(&b->re), 1);
    const __m256d high =
        _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&c->re)), _mm_loadu_pd(&d->re), 1);
    const Reg wide = _mm512_castpd256_pd512(low);
    return _mm512_mask_insertf64x4(wide, kAll, wide, high, 1);
  }
  // (re, im) parts of every lane's sign mask.
  static Reg Signs(double re, double im) { return _mm512_setr_pd(re, im, re, im, re, im, re, im); }
  static Reg Reverse(Reg v) { return PickLanes<_MM_SHUFFLE(0, 1, 2, 3)>(v, v); }
  // The instructions below, written with a full mask and a source of their
  // own: the unmasked forms' intrinsics start from an undefined register,
  // which the compiler takes for an uninitialised read.
  static constexpr __mmask8 kAll = 0xFF;
  // Element j of each complex value from element bit j of `kSelect`.
  template <int kSelect>
  static Reg Within(Reg a) {
    return _mm512_mask_permute_pd(a, kAll, a, kSelect);
  }
  // Complex lanes 0, 1 from a and 2, 3 from b, chosen by `kSelect`.
  template <int kSelect>
  static Reg PickLanes(Reg a, Reg b) {
    return _mm512_mask_shuffle_f64x2(a, kAll, a, b, kSelect);
  }
  // Each value's real part twice over.
  static Reg RealParts(Reg a) { return _mm512_mask_movedup_pd(a, kAll, a); }
};

}  // namespace

const FFTKernels& Avx512FFTKernelsUnchecked() {
  static const FFTKernels kernels = loops::MakeKernels<Avx512Lanes>();
  return kernels;
}

}  // namespace vx::fft
