#pragma once
// The loops of one kernel set, written once over a lane type V that holds
// V::kCount consecutive complex values (see Sse2Lanes.h). Only the kernel set
// sources include this header, each with lanes private to it; it uses nothing
// of the standard library, so no copy compiled for a wider instruction set can
// leak into code that runs on the baseline.

#include <cstddef>
#include <cstdint>

#include "vectormath/binding/VectorTypes.h"
#include "vectormath/fft/Direction.h"
#include "vectormath/fft/FFTKernels.h"

namespace vx::fft::loops {

using std::int64_t;

// The lanes V with the rotations of direction D: the forward transform turns
// by -i and multiplies by the twiddles, the inverse by +i and their conjugates.
template <class V, Direction D>
struct Directed : V {
  using Reg = typename V::Reg;
  static Reg Turn(Reg a) { return D == Direction::Forward ? V::TimesMinusI(a) : V::TimesI(a); }
  static Reg Rotate(Reg z, Reg w) {
    return D == Direction::Forward ? V::Mul(z, w) : V::MulConj(z, w);
  }
  // The same with w's real and imaginary parts each given twice over.
  static Reg RotateParts(Reg z, Reg re, Reg im) {
    return D == Direction::Forward ? V::MulParts(z, re, im) : V::MulConjParts(z, re, im);
  }
};

// Where the first pass reads the value that bit reversal puts at position p:
// in place, x[p] itself (the caller permuted already); gathered, the input
// src[stride * rev(p)] of a transform whose input is read straight from
// `src`, so no separate permutation pass is needed.
struct FirstPassInput {
  const Complex64f* src;  // nil: in place
  std::ptrdiff_t stride;  // complex values between consecutive inputs
};

// Steps r through rev_B(0), rev_B(1), ... (B >= 1): a counter whose carry runs
// from the top bit down.
inline int ReversedIncrement(int r, int top) {
  int h = top;
  while ((r & h) != 0) {
    r ^= h;
    h >>= 1;
  }
  return r | h;
}

// Multiplies by `scale` when one is given: the factor of a scaled transform,
// applied as its last pass stores, so no separate scaling pass is needed.
template <class V>
typename V::Reg Scaled(typename V::Reg v, const double* scale) {
  return scale == nullptr ? v : V::Times(v, *scale);
}

// The twiddles of the fused first stages of an M-point transform in groups
// of G, in registers of V: for G = 8, W and W^3 (W = e^(-i*pi/4), read from
// the table) of the 8-point stage; for G = 16, the table entries (w1, w2, w3)
// of k = 0..3 of the 16-point radix-4 stage, entry j's real part twice over
// in w[2j] and its imaginary part in w[2j + 1], so that its products need no
// shuffles of the twiddles.
template <class V>
struct FirstStageTwiddles {
  typename V::Reg w[24];  // only the entries that group size G reads are set
  FirstStageTwiddles(int G, int M, const Complex64f* twiddles) {
    if (G == 8) {
      const double c = twiddles[3 * (M / 8)].re;
      w[0] = V::Set({c, -c});
      w[1] = V::Set({-c, -c});
    } else if (G == 16) {
      for (int j = 0; j < 12; ++j) {
        const Complex64f entry = twiddles[3 * (M / 16) * (j / 3) + j % 3];
        w[2 * j] = V::Set({entry.re, entry.re});
        w[2 * j + 1] = V::Set({entry.im, entry.im});
      }
    }
  }
};

// The radix-4 butterfly of the values a, b, c, d at k, k + Q, k + 2Q, k + 3Q
// given a and the products t1 = b w2, t2 = c w1, t3 = d w3 with the twiddles
// (w1, w2, w3) of its table entry; y receives the results at the same
// positions. The second quarter takes the squared twiddle: after the bit
// reversal the four quarters hold the sub-transforms of the indices 0, 2, 1, 3
// modulo 4.
template <class V>
void Radix4Butterfly(typename V::Reg a, typename V::Reg t1, typename V::Reg t2, typename V::Reg t3,
                     typename V::Reg* y) {
  using R = typename V::Reg;
  const R s = V::Add(a, t1), e = V::Sub(a, t1);
  const R u = V::Add(t2, t3), v = V::Turn(V::Sub(t2, t3));
  y[0] = V::Add(s, u);
  y[1] = V::Add(e, v);
  y[2] = V::Sub(s, u);
  y[3] = V::Sub(e, v);
}

// The first stages of one group of G values: load(k) gives value k, store(k, v)
// takes result k; w holds the FirstStageTwiddles. G = 4: the 4-point stage;
// G = 8: the 4-point and 8-point stages fused; G = 16: the 4-point stages and
// the 16-point radix-4 stage fused, a sweep over memory fewer when log2 M is
// even. Every value goes through the operations of the stages run apart.
template <int G, class S, class Load, class Store>
[[gnu::always_inline]] inline void FirstStageButterflies(Load load, Store store,
                                                         const typename S::Reg* w) {
  using R = typename S::Reg;
  // The 4-point stage: the radix-4 butterfly with unit twiddles.
  const auto fourPoint = [](R x0, R x1, R x2, R x3, R* y) {
    Radix4Butterfly<S>(x0, x1, x2, x3, y);
  };
  if constexpr (G == 16) {
    R a[16];
    for (int q = 0; q < 16; q += 4)
      fourPoint(load(q), load(q + 1), load(q + 2), load(q + 3), a + q);
    // The radix-4 stage of length 16 as Radix4Stage computes it.
    for (int k = 0; k < 4; ++k) {
      // Twiddle t of entry k: its parts at w[6k + 2t] and w[6k + 2t + 1].
      const auto rotate = [&](R z, int t) {
        return S::RotateParts(z, w[6 * k + 2 * t], w[6 * k + 2 * t + 1]);
      };
      const R t1 = rotate(a[k + 4], 1);
      const R t2 = rotate(a[k + 8], 0);
      const R t3 = rotate(a[k + 12], 2);
      const R s = S::Add(a[k], t1), d = S::Sub(a[k], t1);
      const R u = S::Add(t2, t3), v = S::Turn(S::Sub(t2, t3));
      store(k, S::Add(s, u));
      store(k + 8, S::Sub(s, u));
      store(k + 4, S::Add(d, v));
      store(k + 12, S::Sub(d, v));
    }
  } else {
    R a[4];
    fourPoint(load(0), load(1), load(2), load(3), a);
    if constexpr (G == 4) {
      for (int k = 0; k < 4; ++k) store(k, a[k]);
    } else {
      R b[4];
      fourPoint(load(4), load(5), load(6), load(7), b);
      const R t[4] = {b[0], S::Rotate(b[1], w[0]), S::Turn(b[2]), S::Rotate(b[3], w[1])};
      for (int k = 0; k < 4; ++k) {
        store(k, S::Add(a[k], t[k]));
        store(4 + k, S::Sub(a[k], t[k]));
      }
    }
  }
}

// The first stages of L::kCount groups at once, one group per lane: group n
// reads in[n] + offset[k] and writes out[n] + k, scaled when `scale` is given.
// kAdjacent: the inputs in[n] lie side by side, so one load takes them all.
template <int G, class L, Direction D, bool kAdjacent>
[[gnu::always_inline]] inline void FirstStageGroups(const Complex64f* const* in,
                                                    Complex64f* const* out,
                                                    const std::ptrdiff_t* offset,
                                                    const typename L::Reg* w, const double* scale) {
  using S = Directed<L, D>;
  typename S::Reg y[G];
  FirstStageButterflies<G, S>(
      [&](int k) {
        if constexpr (kAdjacent)
          return S::Load(in[0] + offset[k]);
        else
          return S::LoadEach(in, offset[k]);
      },
      [&](int k, typename S::Reg v) { y[k] = Scaled<S>(v, scale); }, w);
  // Whole registers of one group each: the next stage's loads then find
  // every value in a single earlier store.
  if constexpr (L::kCount > 1) {
    for (int k = 0; k < G; k += L::kCount) S::StoreTransposed(out, k, y + k);
  } else {
    for (int k = 0; k < G; ++k) S::Store(out[0] + k, y[k]);
  }
}

// The group size of the first stages of an M-point transform: 8 when log2 M
// is odd, else 16 (4 for M = 4).
inline int FirstGroupSize(int M) {
  if ((__builtin_ctz(static_cast<unsigned>(M)) & 1) != 0) return 8;
  return M >= 16 ? 16 : 4;
}

// The offsets of a first-stage group's inputs from its first one, in
// position order: in place k itself; gathered from `input`, rev(k) * count/G
// input steps, where count is the length of the whole permutation.
template <int G>
void FirstStageOffsets(FirstPassInput input, int count, std::ptrdiff_t* offset) {
  // k with its 4 bits reversed; shifted down, with its log2 G bits reversed.
  constexpr int kReversed16[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
  constexpr int kShift = G == 16 ? 0 : G == 8 ? 1 : 2;
  for (int k = 0; k < G; ++k)
    offset[k] =
        input.src == nullptr ? k : input.stride * ((kReversed16[k] >> kShift) * (count / G));
}

// The first stages of `groups` groups of G values of M-point transforms (see
// FirstStageButterflies), V::kCount groups at a time, the last ones singly.
// next(&in) hands out the groups in turn: it returns a group's output, and
// its inputs lie at in + offset[k]. `adjacent`: the inputs of each V::kCount
// groups handed out one after the other lie side by side, so one load takes
// them all.
// `scale` is applied when no radix-4 stage follows.
template <class V, Direction D, int G, class Next>
[[gnu::always_inline]] inline void FirstStageRuns(Next next, int groups,
                                                  const std::ptrdiff_t* offset, bool adjacent,
                                                  int M, const Complex64f* twiddles,
                                                  const double* scale) {
  using Single = typename V::Single;
  const double* lastScale = M == G ? scale : nullptr;
  int r = 0;
  if constexpr (V::kCount > 1) {
    if (groups >= V::kCount) {
      const FirstStageTwiddles<V> w(G, M, twiddles);
      for (; r + V::kCount <= groups; r += V::kCount) {
        const Complex64f* in[V::kCount];
        Complex64f* out[V::kCount];
        // Written out: as a loop, the compiler kept the groups' pointers in
        // memory, a cost the small transforms feel.
        out[0] = next(&in[0]);
        out[1] = next(&in[1]);
        if constexpr (V::kCount == 4) {
          out[2] = next(&in[2]);
          out[3] = next(&in[3]);
        }
        if (adjacent)
          FirstStageGroups<G, V, D, true>(in, out, offset, w.w, lastScale);
        else
          FirstStageGroups<G, V, D, false>(in, out, offset, w.w, lastScale);
      }
    }
  }
  if (r == groups) return;
  const FirstStageTwiddles<Single> w(G, M, twiddles);
  for (; r < groups; ++r) {
    const Complex64f* in[1];
    Complex64f* const out[1] = {next(&in[0])};
    FirstStageGroups<G, Single, D, false>(in, out, offset, w.w, lastScale);
  }
}

// The first stages of the M-point transforms that lie one after the other in
// x (count values in all), fused into one pass over groups of G. x in
// bit-reversed order of count points is the consecutive M-point transforms'
// inputs in theirs, so one pass serves all of them. Group i reads the
// positions Gi + k, whose inputs lie at rev(Gi + k) = rev(k) * count/G +
// rev(i). Gathered groups go in input order: each source cache line is read
// once, by neighbouring groups, however many transforms share it.
template <class V, Direction D, int G>
void FirstStagesOf(FirstPassInput input, Complex64f* x, int count, int M,
                   const Complex64f* twiddles, const double* scale) {
  std::ptrdiff_t offset[16];
  FirstStageOffsets<G>(input, count, offset);
  const int groups = count / G;
  if (input.src == nullptr) {
    Complex64f* group = x;
    const auto next = [&](const Complex64f** in) {
      *in = group;
      group += G;
      return group - G;
    };
    FirstStageRuns<V, D, G>(next, groups, offset, false, M, twiddles, scale);
    return;
  }
  const Complex64f* run = input.src;
  int reversed = 0;  // rev of the run's index over log2(groups) bits
  const auto next = [&](const Complex64f** in) {
    *in = run;
    run += input.stride;
    Complex64f* out = x + G * reversed;
    if (groups > 1) reversed = ReversedIncrement(reversed, groups / 2);
    return out;
  };
  // At stride 1, neighbouring runs start side by side.
  FirstStageRuns<V, D, G>(next, groups, offset, input.stride == 1, M, twiddles, scale);
}

template <class V, Direction D>
void FirstStages(FirstPassInput input, Complex64f* x, int count, int M, const Complex64f* twiddles,
                 const double* scale) {
  switch (FirstGroupSize(M)) {
    case 4:
      return FirstStagesOf<V, D, 4>(input, x, count, M, twiddles, scale);
    case 8:
      return FirstStagesOf<V, D, 8>(input, x, count, M, twiddles, scale);
    default:
      return FirstStagesOf<V, D, 16>(input, x, count, M, twiddles, scale);
  }
}

// One radix-4 stage of length L: for every block and k < L/4, the butterfly of
// x[k], x[k + Q], x[k + 2Q], x[k + 3Q] with the twiddles of table entry k*M/L.
// The last stage of a scaled transform multiplies by `factor` as it stores.
template <class Lanes, Direction D, bool kScaled>
void Radix4Stage(Complex64f* x, int M, int L, const Complex64f* twiddles, double factor) {
  using V = Directed<Lanes, D>;
  using R = typename V::Reg;
  const int Q = L / 4;
  const std::ptrdiff_t entryStride = 3 * (M / L);
  for (int k = 0; k < Q; k += V::kCount) {
    const Complex64f* entry = twiddles + k * entryStride;
    const R w1 = V::LoadStrided(entry, entryStride);
    const R w2 = V::LoadStrided(entry + 1, entryStride);
    const R w3 = V::LoadStrided(entry + 2, entryStride);
    for (int block = 0; block < M; block += L) {
      Complex64f* p = x + block + k;
      R y[4];
      Radix4Butterfly<V>(V::Load(p), V::Rotate(V::Load(p + Q), w2),
                         V::Rotate(V::Load(p + 2 * Q), w1), V::Rotate(V::Load(p + 3 * Q), w3), y);
      for (int q = 0; q < 4; ++q) V::Store(p + q * Q, kScaled ? V::Times(y[q], factor) : y[q]);
    }
  }
}

// The last radix-4 stage of an M-point transform with its twiddles from
// `last`, the record's LastStageTwiddles: each part of each twiddle stored
// twice over, so the products need no shuffles to make them. The same
// operations as Radix4Stage's last stage.
template <class Lanes, Direction D, bool kScaled>
void LastRadix4Stage(Complex64f* x, int M, const Complex64f* last, double factor) {
  using V = Directed<Lanes, D>;
  using R = typename V::Reg;
  const int Q = M / 4;
  for (int k = 0; k < Q; k += V::kCount) {
    // Twiddle t's parts are the runs 2t and 2t + 1 of Q entries.
    const auto rotate = [&](int t, const Complex64f* p) {
      return V::RotateParts(V::Load(p), V::Load(last + 2 * t * Q + k),
                            V::Load(last + (2 * t + 1) * Q + k));
    };
    Complex64f* p = x + k;
    R y[4];
    Radix4Butterfly<V>(V::Load(p), rotate(1, p + Q), rotate(0, p + 2 * Q), rotate(2, p + 3 * Q), y);
    for (int q = 0; q < 4; ++q) V::Store(p + q * Q, kScaled ? V::Times(y[q], factor) : y[q]);
  }
}

// The radix-4 stages between the first stages and the last stage of an
// M-point transform.
template <class V, Direction D>
void MiddleStages(Complex64f* x, int M, const Complex64f* twiddles) {
  for (int L = 4 * FirstGroupSize(M); L < M; L *= 4)
    Radix4Stage<V, D, false>(x, M, L, twiddles, 1.0);
}

// The radix-4 stages that follow the first stages of an M-point transform,
// the last of them scaling by *scale when scale is given and reading its
// twiddles from `last` when that is given.
template <class V, Direction D>
void LaterStages(Complex64f* x, int M, const Complex64f* twiddles, const Complex64f* last,
                 const double* scale) {
  if (M <= FirstGroupSize(M)) return;
  MiddleStages<V, D>(x, M, twiddles);
  const double factor = scale != nullptr ? *scale : 1.0;
  if (last != nullptr && scale != nullptr)
    LastRadix4Stage<V, D, true>(x, M, last, factor);
  else if (last != nullptr)
    LastRadix4Stage<V, D, false>(x, M, last, factor);
  else if (scale != nullptr)
    Radix4Stage<V, D, true>(x, M, M, twiddles, factor);
  else
    Radix4Stage<V, D, false>(x, M, M, twiddles, factor);
}

// The radix passes into x from `input`, the last of them scaling by *scale
// when scale is given.
template <class V, Direction D>
void Radix4PassesFrom(FirstPassInput input, Complex64f* x, int M, const Complex64f* twiddles,
                      const Complex64f* last, const double* scale) {
  FirstStages<V, D>(input, x, M, M, twiddles, scale);
  LaterStages<V, D>(x, M, twiddles, last, scale);
}

template <class V, Direction D>
void Radix4Passes(Complex64f* x, int M, const Complex64f* twiddles) {
  Radix4PassesFrom<V, D>({nullptr, 1}, x, M, twiddles, nullptr, nullptr);
}

template <class V, Direction D>
void GatheredRadix4Passes(const Complex64f* src, std::ptrdiff_t stride, Complex64f* x, int M,
                          const Complex64f* twiddles, const double* scale) {
  Radix4PassesFrom<V, D>({src, stride}, x, M, twiddles, nullptr, scale);
}

template <class V, Direction D>
void TransformPasses(const Complex64f* src, Complex64f* x, int M, const Complex64f* twiddles,
                     const Complex64f* last, const double* scale) {
  Radix4PassesFrom<V, D>({src, 1}, x, M, twiddles, last, scale);
}

// `value` with its low `bits` bits in reverse order.
inline int Reversed(int value, int bits) {
  int r = 0;
  for (int b = 0; b < bits; ++b, value >>= 1) r = (r << 1) | (value & 1);
  return r;
}

// The first stages of four of the R rows of C values that a four-step split
// makes of M = RC values read from `input` in natural order: the rows whose
// inputs are those congruent to b..b + 3 modulo R (b a multiple of 4), so
// that each source cache line serves all four. Seen as a pass over all M
// values (FirstStagesOf), the group of input run hR + b + j is the group
// rev(h) of row rev_T(b + j).
template <class V, Direction D, int G>
void RowBatchFirstStages(FirstPassInput input, Complex64f* x, int R, int C, int b,
                         const Complex64f* twiddles, const double* scale) {
  std::ptrdiff_t offset[16];
  FirstStageOffsets<G>(input, R * C, offset);
  const int T = __builtin_ctz(static_cast<unsigned>(R));
  Complex64f* rows[4];
  for (int j = 0; j < 4; ++j) rows[j] = x + std::int64_t{C} * Reversed(b + j, T);
  const int groups = C / G;  // per row
  int h = 0, j = 0;
  int reversed = 0;  // rev(h) over log2(groups) bits
  const auto next = [&](const Complex64f** in) {
    *in = input.src + input.stride * (std::int64_t{h} * R + b + j);
    Complex64f* out = rows[j] + G * reversed;
    if (++j == 4) {
      j = 0;
      ++h;
      if (groups > 1) reversed = ReversedIncrement(reversed, groups / 2);
    }
    return out;
  };
  FirstStageRuns<V, D, G>(next, 4 * groups, offset, input.stride == 1, C, twiddles, scale);
}

template <class V, Direction D>
void FourStepRows(const Complex64f* src, std::ptrdiff_t stride, Complex64f* x, int R, int C,
                  const Complex64f* twiddles, const double* scale) {
  if (src == nullptr) {
    for (int row = 0; row < R; ++row)
      Radix4PassesFrom<V, D>({nullptr, 1}, x + std::int64_t{row} * C, C, twiddles, nullptr, scale);
    return;
  }
  const int T = __builtin_ctz(static_cast<unsigned>(R));
  for (int b = 0; b < R; b += 4) {
    switch (FirstGroupSize(C)) {
      case 4:
        RowBatchFirstStages<V, D, 4>({src, stride}, x, R, C, b, twiddles, scale);
        break;
      case 8:
        RowBatchFirstStages<V, D, 8>({src, stride}, x, R, C, b, twiddles, scale);
        break;
      default:
        RowBatchFirstStages<V, D, 16>({src, stride}, x, R, C, b, twiddles, scale);
    }
    for (int j = 0; j < 4; ++j)
      LaterStages<V, D>(x + std::int64_t{C} * Reversed(b + j, T), C, twiddles, nullptr, scale);
  }
}

// One radix-2 stage of length 2L over A values; W_k = w_2L^k is
// table[k*A/2L] for k < L/2 and -i times table[(k - L/2)*A/2L] above
// (conjugated by the inverse product).
template <class Lanes, Direction D>
void Radix2Stage(Complex64f* x, int64_t A, int64_t L, const Complex64f* table) {
  using V = Directed<Lanes, D>;
  using R = typename V::Reg;
  const int64_t stride = A / (2 * L);
  for (int64_t block = 0; block < A; block += 2 * L) {
    Complex64f* lo = x + block;
    Complex64f* hi = lo + L;
    for (int64_t k = 0; k < L / 2; k += V::kCount) {
      const R w = V::LoadStrided(table + k * stride, stride);
      const R wq = V::TimesMinusI(w);
      const R a = V::Load(lo + k), t = V::Rotate(V::Load(hi + k), w);
      const R b = V::Load(lo + k + L / 2), u = V::Rotate(V::Load(hi + k + L / 2), wq);
      V::Store(lo + k, V::Add(a, t));
      V::Store(hi + k, V::Sub(a, t));
      V::Store(lo + k + L / 2, V::Add(b, u));
      V::Store(hi + k + L / 2, V::Sub(b, u));
    }
  }
}

// The stages of lengths 2*L0, 4*L0, ..., A.
template <class Lanes, Direction D>
void Radix2CombinePasses(Complex64f* x, int64_t A, int64_t L0, const Complex64f* table) {
  for (int64_t L = L0; L <= A / 2; L *= 2) Radix2Stage<Lanes, D>(x, A, L, table);
}

// The last radix-4 stage of each S-point segment, scaled when scale is given,
// and the radix-2 stage of length 2S that combines neighbouring segments, in
// one sweep over memory: the butterflies at k of two neighbours give the
// values k + qQ (Q = S/4) of both that the combining stage pairs up.
template <class Lanes, Direction D>
void SegmentPairStages(Complex64f* x, int64_t A, int S, const Complex64f* twiddles,
                       const double* scale, const Complex64f* table) {
  using V = Directed<Lanes, D>;
  using R = typename V::Reg;
  const int Q = S / 4;
  const int64_t stride = A / (2 * S);
  for (int64_t block = 0; block < A; block += 2 * S) {
    for (int k = 0; k < Q; k += V::kCount) {
      const Complex64f* entry = twiddles + 3 * k;
      const R w1 = V::LoadStrided(entry, 3), w2 = V::LoadStrided(entry + 1, 3);
      const R w3 = V::LoadStrided(entry + 2, 3);
      Complex64f* lo = x + block + k;
      Complex64f* hi = lo + S;
      R a[4], b[4];
      Radix4Butterfly<V>(V::Load(lo), V::Rotate(V::Load(lo + Q), w2),
                         V::Rotate(V::Load(lo + 2 * Q), w1), V::Rotate(V::Load(lo + 3 * Q), w3), a);
      Radix4Butterfly<V>(V::Load(hi), V::Rotate(V::Load(hi + Q), w2),
                         V::Rotate(V::Load(hi + 2 * Q), w1), V::Rotate(V::Load(hi + 3 * Q), w3), b);
      // The combining twiddles of k and k + Q; the upper half of the
      // segment takes them times -i.
      const R c0 = V::LoadStrided(table + k * stride, stride);
      const R c1 = V::LoadStrided(table + (k + Q) * stride, stride);
      const R c[4] = {c0, c1, V::TimesMinusI(c0), V::TimesMinusI(c1)};
      for (int q = 0; q < 4; ++q) {
        const R lower = Scaled<V>(a[q], scale);
        const R t = V::Rotate(Scaled<V>(b[q], scale), c[q]);
        V::Store(lo + q * Q, V::Add(lower, t));
        V::Store(hi + q * Q, V::Sub(lower, t));
      }
    }
  }
}

// The segmented transform of A values: the first stages of all S-point
// segments in one pass over the source (src nil: data in place, already in
// bit-reversed order), each segment's radix-4 stages (the last scaling by
// *scale when given), then the combining stages, the first of them fused
// with the segments' last stage.
template <class V, Direction D>
void SegmentedPasses(const Complex64f* src, std::ptrdiff_t stride, Complex64f* x, int64_t A, int S,
                     const Complex64f* twiddles, const Complex64f* quarter, const double* scale) {
  FirstStages<V, D>({src, stride}, x, static_cast<int>(A), S, twiddles, nullptr);
  for (int64_t s = 0; s < A; s += S) MiddleStages<V, D>(x + s, S, twiddles);
  SegmentPairStages<V, D>(x, A, S, twiddles, scale, quarter);
  if (A > 2 * S) Radix2CombinePasses<V, D>(x, A, 2 * S, quarter);
}

// The column transforms of a four-step level work on four columns at once in
// `work`: element p of column i at work[4p + i], each register holding one
// element of V::kCount neighbouring columns. Every column goes through the
// operations of Radix4Passes, with the same twiddles.

// The first stages of the columns' R-point transforms, in place.
template <int G, class V>
void ColumnFirstStages(Complex64f* work, int R, const typename V::Reg* w) {
  for (Complex64f* group = work; group < work + 4 * R; group += 4 * G) {
    for (int column = 0; column < 4; column += V::kCount) {
      Complex64f* at = group + column;
      FirstStageButterflies<G, V>([=](int k) { return V::Load(at + 4 * k); },
                                  [=](int k, typename V::Reg v) { V::Store(at + 4 * k, v); }, w);
    }
  }
}

// The butterflies of a radix-4 stage of length L at k of every block, read
// from the columns' rows in `in` (4 values each); store(p, column, v) then
// takes each block's results, row by row, the columns of each row one after
// the other. `entry` is table entry k * R/L.
template <class V, class Store>
void ColumnButterflies(const Complex64f* in, int R, int L, int k, const Complex64f* entry,
                       Store store) {
  using Reg = typename V::Reg;
  const auto parts = [&](int t, Reg* re, Reg* im) {
    *re = V::Set({entry[t].re, entry[t].re});
    *im = V::Set({entry[t].im, entry[t].im});
  };
  Reg re1, im1, re2, im2, re3, im3;
  parts(0, &re1, &im1);
  parts(1, &re2, &im2);
  parts(2, &re3, &im3);
  const int Q = L / 4;
  constexpr int kRuns = 4 / V::kCount;  // registers per row
  for (int block = 0; block < R; block += L) {
    const int64_t row = block + k;
    Reg y[kRuns][4];
    for (int run = 0; run < kRuns; ++run) {
      const Complex64f* p = in + 4 * row + run * V::kCount;
      Radix4Butterfly<V>(V::Load(p), V::RotateParts(V::Load(p + 4 * Q), re2, im2),
                         V::RotateParts(V::Load(p + 8 * Q), re1, im1),
                         V::RotateParts(V::Load(p + 12 * Q), re3, im3), y[run]);
    }
    for (int q = 0; q < 4; ++q)
      for (int run = 0; run < kRuns; ++run) store(row + q * Q, run * V::kCount, y[run][q]);
  }
}

// Columns 4g..4g+3 of R rows of C values: copied into `work` (4R values, row
// by row) times the step twiddles, transformed together, and put back. Each
// row's put-back goes with the copy of the next group's four columns, the
// neighbouring cache line: rows lie a power of two apart and crowd into few
// cache sets, so a second pass over them would fetch every row again. When
// radix-4 stages follow the first ones, the last of them puts back the rows
// it finishes.
template <int G, class Lanes, Direction D>
void FourStepColumnsOf(Complex64f* x, int64_t R, int64_t C, const Complex64f* step,
                       const Complex64f* columnTwiddles, Complex64f* work) {
  using V = Directed<Lanes, D>;
  using Reg = typename V::Reg;
  const int rows = static_cast<int>(R);
  const int64_t groups = C / 4;
  const FirstStageTwiddles<V> firstTwiddles(G, rows, columnTwiddles);
  // Row p of the group at `columns` into work, times the step twiddles of
  // the group's rows at `steps`.
  const auto gather = [&](const Complex64f* columns, const Complex64f* steps, int64_t p) {
    for (int i = 0; i < 4; i += V::kCount)
      V::Store(work + 4 * p + i,
               V::Rotate(V::Load(columns + p * C + i), V::Load(steps + 4 * p + i)));
  };
  // When the first stages are the whole transform and a register holds all
  // four columns of a row, each group goes from its rows through the
  // registers and back, without the copy in work.
  if constexpr (V::kCount == 4) {
    if (G == rows) {
      for (int64_t g = 0; g < groups; ++g) {
        Complex64f* columns = x + 4 * g;
        const Complex64f* steps = step + 4 * g * R;
        FirstStageButterflies<G, V>(
            [&](int k) { return V::Rotate(V::Load(columns + k * C), V::Load(steps + 4 * k)); },
            [&](int k, Reg v) { V::Store(columns + k * C, v); }, firstTwiddles.w);
      }
      return;
    }
  }
  for (int64_t p = 0; p < R; ++p) gather(x, step, p);
  for (int64_t g = 0; g < groups; ++g) {
    Complex64f* columns = x + 4 * g;
    const Complex64f* next = g + 1 < groups ? columns + 4 : nullptr;
    const Complex64f* nextSteps = step + 4 * (g + 1) * R;
    ColumnFirstStages<G, V>(work, rows, firstTwiddles.w);
    if (G == rows) {
      for (int64_t p = 0; p < R; ++p) {
        for (int i = 0; i < 4; i += V::kCount)
          V::Store(columns + p * C + i, V::Load(work + 4 * p + i));
        if (next != nullptr) gather(next, nextSteps, p);
      }
      continue;
    }
    for (int L = 4 * G; L < rows; L *= 4) {
      for (int k = 0; k < L / 4; ++k)
        ColumnButterflies<V>(
            work, rows, L, k, columnTwiddles + 3 * k * (rows / L),
            [&](int64_t p, int column, Reg v) { V::Store(work + 4 * p + column, v); });
    }
    // The last stage: a row is put back once all its columns are stored,
    // and the copy of the next group takes its place in work.
    for (int k = 0; k < rows / 4; ++k) {
      ColumnButterflies<V>(work, rows, rows, k, columnTwiddles + 3 * k,
                           [&](int64_t p, int column, Reg v) {
                             V::Store(columns + p * C + column, v);
                             if (column + V::kCount == 4 && next != nullptr)
                               gather(next, nextSteps, p);
                           });
    }
  }
}

template <class Lanes, Direction D>
void FourStepColumns(Complex64f* x, int64_t R, int64_t C, const Complex64f* step,
                     const Complex64f* columnTwiddles, Complex64f* work) {
  switch (FirstGroupSize(static_cast<int>(R))) {
    case 4:
      return FourStepColumnsOf<4, Lanes, D>(x, R, C, step, columnTwiddles, work);
    case 8:
      return FourStepColumnsOf<8, Lanes, D>(x, R, C, step, columnTwiddles, work);
    default:
      return FourStepColumnsOf<16, Lanes, D>(x, R, C, step, columnTwiddles, work);
  }
}

// Runs step(j) for V::kCount values at a time over j = 1..last, the rest with
// single values. The values before the first multiple of V::kCount go
// singly, so that the runs start where the stores of the pass before them
// do: a load of a run then finds its values in one earlier store.
template <class V, class Step, class SingleStep>
void SplitLoop(int64_t last, Step step, SingleStep single) {
  int64_t j = 1;
  for (; j % V::kCount != 0 && j <= last; ++j) single(j);
  for (; j + V::kCount - 1 <= last; j += V::kCount) step(j);
  for (; j <= last; ++j) single(j);
}

// With A = Z(j), B = Z(M-j) and the table entry T = (t0, t1):
// G = (A - conj B) * conj(t1 + i*t0); Z(j) = conj B + G; Z(M-j) = conj(A - G).
// kCopies: the product reads t1 and t0 from the table's copies that hold each
// twice, sparing the shuffles that would make them.
template <class V, bool kCopies>
void RealSplitStep(Complex64f* x, int64_t M, int64_t j, const Complex64f* table) {
  using R = typename V::Reg;
  Complex64f* mirror = x + M - j - (V::kCount - 1);
  const R a = V::Load(x + j), bc = V::Conj(V::LoadDescending(x + M - j));
  const R d = V::Sub(a, bc);
  R g;
  if constexpr (kCopies)
    g = V::MulConjParts(d, V::Load(table + M / 2 + j), V::Load(table + M + j));
  else
    g = V::MulConj(d, V::Swap(V::Load(table + j)));
  V::Store(x + j, V::Add(bc, g));
  V::StoreReversed(mirror, V::Conj(V::Sub(a, g)));
}

template <class V, bool kCopies>
void RealSplitSteps(Complex64f* x, int64_t M, const Complex64f* table) {
  SplitLoop<V>(
      M / 2 - 1, [=](int64_t j) { RealSplitStep<V, kCopies>(x, M, j, table); },
      [=](int64_t j) { RealSplitStep<typename V::Single, kCopies>(x, M, j, table); });
}

template <class V>
void RealSplit(Complex64f* x, int64_t M, const Complex64f* table) {
  if (M < 2) return;
  if (M <= kMaxCopiedSplitLength)
    RealSplitSteps<V, true>(x, M, table);
  else
    RealSplitSteps<V, false>(x, M, table);
  x[M / 2].im = -x[M / 2].im;
}

// With X = X(k), Y = X(M-k) and the table entry (g, v) = (cos, -sin):
// s = X + conj Y, H = (X - conj Y) * (v + i*g); Z(k) = s + H; Z(M-k) = conj(s - H).
template <class V>
void InverseRealSplitStep(const Complex64f* src, Complex64f* dst, int64_t M, int64_t k,
                          const Complex64f* table) {
  using R = typename V::Reg;
  const int64_t mirror = M - k - (V::kCount - 1);
  const R x = V::Load(src + k), yc = V::Conj(V::LoadReversed(src + mirror));
  const R s = V::Add(x, yc);
  const R h = V::Mul(V::Sub(x, yc), V::Swap(V::Load(table + k)));
  V::Store(dst + k, V::Add(s, h));
  V::StoreReversed(dst + mirror, V::Conj(V::Sub(s, h)));
}

template <class V>
void InverseRealSplit(const Complex64f* src, Complex64f* dst, int64_t M, const Complex64f* table) {
  if (M < 2) return;
  SplitLoop<V>(
      M / 2 - 1, [=](int64_t k) { InverseRealSplitStep<V>(src, dst, M, k, table); },
      [=](int64_t k) { InverseRealSplitStep<typename V::Single>(src, dst, M, k, table); });
  const Complex64f middle = src[M / 2];
  dst[M / 2] = {2.0 * middle.re, -2.0 * middle.im};
}

template <class V>
FFTKernels MakeKernels() {
  constexpr int F = Index(Direction::Forward), I = Index(Direction::Inverse);
  FFTKernels k{};
  k.radix4Passes[F] = Radix4Passes<V, Direction::Forward>;
  k.radix4Passes[I] = Radix4Passes<V, Direction::Inverse>;
  k.gatheredRadix4Passes[F] = GatheredRadix4Passes<V, Direction::Forward>;
  k.gatheredRadix4Passes[I] = GatheredRadix4Passes<V, Direction::Inverse>;
  k.transformPasses[F] = TransformPasses<V, Direction::Forward>;
  k.transformPasses[I] = TransformPasses<V, Direction::Inverse>;
  k.fourStepRows[F] = FourStepRows<V, Direction::Forward>;
  k.fourStepRows[I] = FourStepRows<V, Direction::Inverse>;
  k.radix2CombinePasses[F] = Radix2CombinePasses<V, Direction::Forward>;
  k.radix2CombinePasses[I] = Radix2CombinePasses<V, Direction::Inverse>;
  k.segmentedPasses[F] = SegmentedPasses<V, Direction::Forward>;
  k.segmentedPasses[I] = SegmentedPasses<V, Direction::Inverse>;
  k.fourStepColumns[F] = FourStepColumns<V, Direction::Forward>;
  k.fourStepColumns[I] = FourStepColumns<V, Direction::Inverse>;
  k.realSplit = RealSplit<V>;
  k.inverseRealSplit = InverseRealSplit<V>;
  return k;
}

}  // namespace vx::fft::loops
