#pragma once
// One complex double per SSE2 register.
//
// `Target` is a type private to the source file of one kernel set: every set
// then compiles its own copy for its own instruction set, and the linker never
// substitutes one set's copy for another's.

#include <emmintrin.h>

#include <cstddef>

#include "vectormath/binding/VectorTypes.h"

namespace vx::fft {

template <class Target>
struct Sse2Lanes {
  using Reg = __m128d;
  using Single = Sse2Lanes;
  static constexpr int kCount = 1;

  static Reg Load(const Complex64f* p) { return _mm_loadu_pd(&p->re); }
  static void Store(Complex64f* p, Reg v) { _mm_storeu_pd(&p->re, v); }
  // kCount values `stride` complex values apart.
  static Reg LoadStrided(const Complex64f* p, std::ptrdiff_t) { return Load(p); }
  // The value at p[n] + offset into lane n.
  static Reg LoadEach(const Complex64f* const* p, std::ptrdiff_t offset) {
    return Load(p[0] + offset);
  }
  // p[-n] into lane n, one load per value.
  static Reg LoadDescending(const Complex64f* p) { return Load(p); }
  // kCount consecutive values from p, highest address in the first lane.
  static Reg LoadReversed(const Complex64f* p) { return Load(p); }
  static void StoreReversed(Complex64f* p, Reg v) { Store(p, v); }

  static Reg Set(Complex64f c) { return _mm_set_pd(c.im, c.re); }
  static Reg Add(Reg a, Reg b) { return _mm_add_pd(a, b); }
  static Reg Sub(Reg a, Reg b) { return _mm_sub_pd(a, b); }
  static Reg Times(Reg a, double f) { return _mm_mul_pd(a, _mm_set1_pd(f)); }
  // (re, im) -> (im, re)
  static Reg Swap(Reg a) { return _mm_shuffle_pd(a, a, 1); }
  static Reg Conj(Reg a) { return _mm_xor_pd(a, _mm_set_pd(-0.0, 0.0)); }
  static Reg NegateReal(Reg a) { return _mm_xor_pd(a, _mm_set_pd(0.0, -0.0)); }

  // Times -i and times +i.
  static Reg TimesMinusI(Reg a) { return Conj(Swap(a)); }
  static Reg TimesI(Reg a) { return NegateReal(Swap(a)); }
  // z * w and z * conj(w).
  static Reg Mul(Reg z, Reg w) { return MulParts(z, _mm_unpacklo_pd(w, w), _mm_unpackhi_pd(w, w)); }
  static Reg MulConj(Reg z, Reg w) {
    return MulConjParts(z, _mm_unpacklo_pd(w, w), _mm_unpackhi_pd(w, w));
  }
  // z * w and z * conj(w) given w's real part in both halves of `re`, its
  // imaginary part in both halves of `im`.
  static Reg MulParts(Reg z, Reg re, Reg im) {
    return _mm_add_pd(_mm_mul_pd(z, re), NegateReal(_mm_mul_pd(Swap(z), im)));
  }
  static Reg MulConjParts(Reg z, Reg re, Reg im) {
    return _mm_add_pd(_mm_mul_pd(z, re), Conj(_mm_mul_pd(Swap(z), im)));
  }
};

}  // namespace vx::fft
