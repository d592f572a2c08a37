#include "vectormath/filter/IIRFilter.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "vectormath/fft/FFTSpec.h"
#include "vectormath/float/Extended.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::vm {

namespace {

using detail::Extended;
using std::int64_t;

template <class T>
struct Kind;
template <>
struct Kind<double> {
  static constexpr std::uint32_t kStage = 0x49493133, kBiquads = 0x49493134;
};
template <>
struct Kind<float> {
  static constexpr std::uint32_t kStage = 0x49493031, kBiquads = 0x49493032;
};

constexpr int64_t kHeaderBytes = 48;
static_assert(sizeof(IIRState<double>) <= kHeaderBytes && sizeof(IIRState<float>) <= kHeaderBytes);

// Coefficients kept per biquad section (B0 B1 B2 A1 A2) and given per section.
constexpr int64_t kSectionTaps = 5, kGivenSectionTaps = 6;

// Bytes from the state's 16-byte aligned start to the end of its delay values.
template <class T>
int64_t StateBytes(int64_t coefficients, int64_t delays) {
  return fft::RoundUp16(kHeaderBytes + coefficients * int64_t{sizeof(T)}) +
         delays * int64_t{sizeof(T)};
}

// The size of a biquad state of floats in a caller's buffer, with room to move
// its start to a 16-byte boundary.
int64_t BiquadBufferBytes(int64_t numBq) {
  return fft::RoundUp16(kSectionTaps * numBq * int64_t{sizeof(float)}) +
         fft::RoundUp16(2 * numBq * int64_t{sizeof(float)}) + 64;
}

// Lays the header out at `at` (16-byte aligned), tagged 0 until it is complete.
template <class T>
IIRState<T>* PlaceState(void* at, int64_t coefficients, int64_t length, int64_t sections) {
  auto* bytes = static_cast<std::uint8_t*>(at);
  auto* s = static_cast<IIRState<T>*>(at);
  s->tag = 0;
  s->taps = reinterpret_cast<T*>(bytes + kHeaderBytes);
  s->dlyLine = reinterpret_cast<T*>(
      bytes + fft::RoundUp16(kHeaderBytes + coefficients * int64_t{sizeof(T)}));
  s->length = static_cast<std::int32_t>(length);
  s->sections = static_cast<std::int32_t>(sections);
  s->owned = 0;
  return s;
}

template <class T>
struct StateDeleter {
  void operator()(IIRState<T>* s) const { AlignedFree(s); }
};
template <class T>
using OwnedState = std::unique_ptr<IIRState<T>, StateDeleter<T>>;

template <class T>
OwnedState<T> AllocateState(int64_t coefficients, int64_t delays, int64_t length,
                            int64_t sections) {
  void* block = fft::AllocateBlock<std::uint8_t>(StateBytes<T>(coefficients, delays));
  if (block == nullptr) return nullptr;
  return OwnedState<T>(PlaceState<T>(block, coefficients, length, sections));
}

template <class T>
VectorStatus Publish(OwnedState<T> state, std::uint32_t tag, IIRState<T>** ppState) {
  state->tag = tag;
  state->owned = 1;
  *ppState = state.release();
  return kStsOk;
}

template <class T>
void LoadDelays(T* z, const T* given, int64_t count) {
  if (given != nullptr)
    std::copy_n(given, count, z);
  else
    std::fill_n(z, count, T{0});
}

// A leading coefficient that the taps cannot be divided by, or that a biquad
// section cannot start from.
bool IsUnusable(Extended v) {
  return v == 0 || v != v;
}

// Normalised coefficients of each section, r x (b0, b1, b2, a1, a2) with
// r = 1/a0 unrounded; false at the first section whose a0 or b0 is 0 or NaN.
template <class T>
bool NormaliseSections(const T* given, int64_t numBq, T* taps) {
  for (int64_t k = 0; k < numBq; ++k) {
    const T* g = given + kGivenSectionTaps * k;
    if (IsUnusable(g[3]) || IsUnusable(g[0])) return false;
    const Extended r = 1 / Extended{g[3]};
    T* c = taps + kSectionTaps * k;
    for (int i : {0, 1, 2}) c[i] = static_cast<T>(r * g[i]);
    c[3] = static_cast<T>(r * g[4]);
    c[4] = static_cast<T>(r * g[5]);
  }
  return true;
}

template <class T>
VectorStatus CreateStage(IIRState<T>** ppState, const T* pTaps, std::int32_t order,
                         const T* pDlyLine) {
  if (pTaps == nullptr || ppState == nullptr) return kStsNullPtrErr;
  if (order < 0) return kStsIirOrderErr;
  *ppState = nullptr;
  const int64_t N = order;
  OwnedState<T> state = AllocateState<T>(2 * N + 1, N + 1, N, 0);
  if (state == nullptr) return kStsMemAllocErr;
  LoadDelays(state->dlyLine, pDlyLine, N);
  state->dlyLine[N] = 0;
  const Extended a0 = pTaps[N + 1];
  if (IsUnusable(a0)) return kStsDivByZeroErr;
  const Extended r = 1 / a0;
  T* c = state->taps;
  c[0] = static_cast<T>(r * pTaps[0]);
  for (int64_t j = 1; j <= N; ++j) {
    c[j] = static_cast<T>(r * pTaps[j]);
    c[N + j] = static_cast<T>(r * pTaps[N + 1 + j]);
  }
  return Publish(std::move(state), Kind<T>::kStage, ppState);
}

// The number of sections, when a state of them fits the 32-bit sizes.
VectorStatus CheckSections(std::int32_t numBq) {
  if (numBq < 1 || BiquadBufferBytes(numBq) > std::numeric_limits<std::int32_t>::max())
    return kStsIirOrderErr;
  return kStsOk;
}

// One stage, one input, N >= 1: y = B0 x + z0; zj <- (B(j+1) x - A(j+1) y) + z(j+1).
template <class T>
Extended StageStep(IIRState<T>& s, Extended x) {
  const int64_t N = s.length;
  const T* B = s.taps;
  const T* A = s.taps + N;  // A[j] = Aj for j = 1..N
  T* z = s.dlyLine;
  const Extended y = B[0] * x + z[0];
  for (int64_t j = 0; j < N; ++j) z[j] = static_cast<T>((B[j + 1] * x - A[j + 1] * y) + z[j + 1]);
  return y;
}

// One stage, two inputs, N >= 2: one pass over the delay values for both, y0
// entering y1 and the update unrounded. Equals two StageSteps up to rounding.
template <class T>
void StagePairStep(IIRState<T>& s, Extended x0, Extended x1, Extended& y0, Extended& y1) {
  const int64_t N = s.length;
  const T* B = s.taps;
  const T* A = s.taps + N;
  T* z = s.dlyLine;
  y0 = B[0] * x0 + z[0];
  y1 = B[0] * x1 + ((B[1] * x0 + z[1]) - A[1] * y0);
  for (int64_t j = 0; j + 2 <= N; ++j)
    z[j] = static_cast<T>((((B[j + 1] * x1 - A[j + 1] * y1) + B[j + 2] * x0) - A[j + 2] * y0) +
                          z[j + 2]);
  z[N - 1] = static_cast<T>(B[N] * x1 - A[N] * y1);
}

template <class T>
void RunStage(IIRState<T>& s, const T* src, T* dst, int64_t len) {
  const T* c = s.taps;
  T* z = s.dlyLine;
  if (s.length == 0) {
    for (int64_t n = 0; n < len; ++n) dst[n] = static_cast<T>(c[0] * Extended{src[n]});
    return;
  }
  if (s.length == 1) {
    for (int64_t n = 0; n < len; ++n) {
      const Extended x = src[n];
      const Extended y = c[0] * x + z[0];
      z[0] = static_cast<T>(c[1] * x - c[2] * y);
      dst[n] = static_cast<T>(y);
    }
    return;
  }
  int64_t n = 0;
  for (; n + 2 <= len; n += 2) {
    Extended y0, y1;
    StagePairStep(s, src[n], src[n + 1], y0, y1);
    dst[n] = static_cast<T>(y0);
    dst[n + 1] = static_cast<T>(y1);
  }
  if (n < len) dst[n] = static_cast<T>(StageStep(s, src[n]));
}

// One input through every section in turn; each section's output, unrounded,
// is the next one's input.
template <class T>
Extended BiquadStep(IIRState<T>& s, Extended x) {
  for (int64_t k = 0; k < s.sections; ++k) {
    const T* c = s.taps + kSectionTaps * k;
    T* z = s.dlyLine + 2 * k;
    const Extended y = c[0] * x + z[0];
    z[0] = static_cast<T>((c[1] * x + z[1]) - c[3] * y);
    z[1] = static_cast<T>(c[2] * x - c[4] * y);
    x = y;
  }
  return x;
}

template <class T>
bool IsKnownKind(const IIRState<T>& s) {
  return s.tag == Kind<T>::kStage || s.tag == Kind<T>::kBiquads;
}

template <class T>
VectorStatus Filter(const T* pSrc, T* pDst, std::int32_t len, IIRState<T>* pState) {
  if (pState == nullptr || pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  if (!IsKnownKind(*pState)) return kStsContextMatchErr;
  if (pState->tag == Kind<T>::kStage) {
    RunStage(*pState, pSrc, pDst, len);
  } else {
    for (int64_t n = 0; n < len; ++n) pDst[n] = static_cast<T>(BiquadStep(*pState, pSrc[n]));
  }
  return kStsOk;
}

template <class T>
VectorStatus Release(IIRState<T>* pState) {
  if (pState == nullptr) return kStsNullPtrErr;
  if (!IsKnownKind(*pState)) return kStsContextMatchErr;
  if (pState->owned != 0) {
    pState->tag = 0;
    AlignedFree(pState);
  }
  return kStsOk;
}

}  // namespace

VectorStatus ippsIIRInitAlloc_64f(IIRState<double>** ppState, const double* pTaps,
                                  std::int32_t order, const double* pDlyLine) {
  return CreateStage(ppState, pTaps, order, pDlyLine);
}

VectorStatus ippsIIRInitAlloc_32f(IIRState<float>** ppState, const float* pTaps, std::int32_t order,
                                  const float* pDlyLine) {
  return CreateStage(ppState, pTaps, order, pDlyLine);
}

VectorStatus ippsIIRInitAlloc_BiQuad_64f(IIRState<double>** ppState, const double* pTaps,
                                         std::int32_t numBq, const double* pDlyLine) {
  if (pTaps == nullptr || ppState == nullptr) return kStsNullPtrErr;
  if (numBq < 1) return kStsIirOrderErr;
  *ppState = nullptr;
  const int64_t delays = 2 * int64_t{numBq};
  OwnedState<double> state = AllocateState<double>(kSectionTaps * numBq, delays, delays, numBq);
  if (state == nullptr) return kStsMemAllocErr;
  LoadDelays(state->dlyLine, pDlyLine, delays);
  if (!NormaliseSections(pTaps, numBq, state->taps)) return kStsDivByZeroErr;
  return Publish(std::move(state), Kind<double>::kBiquads, ppState);
}

VectorStatus ippsIIRGetStateSize_BiQuad_32f(std::int32_t numBq, std::int32_t* pBufferSize) {
  if (pBufferSize == nullptr) return kStsNullPtrErr;
  if (VectorStatus status = CheckSections(numBq); status != kStsOk) return status;
  *pBufferSize = static_cast<std::int32_t>(BiquadBufferBytes(numBq));
  return kStsOk;
}

VectorStatus ippsIIRInit_BiQuad_32f(IIRState<float>** ppState, const float* pTaps,
                                    std::int32_t numBq, const float* pDlyLine, std::uint8_t* pBuf) {
  if (pTaps == nullptr || ppState == nullptr || pBuf == nullptr) return kStsNullPtrErr;
  if (VectorStatus status = CheckSections(numBq); status != kStsOk) return status;
  *ppState = nullptr;
  // The buffer is the caller's: the state is tagged only once it is complete,
  // so a failed build leaves nothing in it that an entry would accept.
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(pBuf);
  IIRState<float>* state = PlaceState<float>(pBuf + ((16 - address % 16) % 16),
                                             kSectionTaps * numBq, 2 * int64_t{numBq}, numBq);
  LoadDelays(state->dlyLine, pDlyLine, 2 * int64_t{numBq});
  if (!NormaliseSections(pTaps, numBq, state->taps)) return kStsDivByZeroErr;
  state->tag = Kind<float>::kBiquads;
  *ppState = state;
  return kStsOk;
}

VectorStatus ippsIIR_64f(const double* pSrc, double* pDst, std::int32_t len,
                         IIRState<double>* pState) {
  return Filter(pSrc, pDst, len, pState);
}

VectorStatus ippsIIR_32f(const float* pSrc, float* pDst, std::int32_t len,
                         IIRState<float>* pState) {
  return Filter(pSrc, pDst, len, pState);
}

VectorStatus ippsIIR_32f_I(float* pSrcDst, std::int32_t len, IIRState<float>* pState) {
  return Filter<float>(pSrcDst, pSrcDst, len, pState);
}

VectorStatus ippsIIROne_64f(double src, double* pDstVal, IIRState<double>* pState) {
  if (pState == nullptr || pDstVal == nullptr) return kStsNullPtrErr;
  if (!IsKnownKind(*pState)) return kStsContextMatchErr;
  IIRState<double>& s = *pState;
  if (s.tag == Kind<double>::kBiquads)
    *pDstVal = static_cast<double>(BiquadStep(s, src));
  else if (s.length == 0)
    *pDstVal = static_cast<double>(s.taps[0] * Extended{src});
  else
    *pDstVal = static_cast<double>(StageStep(s, src));
  return kStsOk;
}

VectorStatus ippsIIRFree_64f(IIRState<double>* pState) {
  return Release(pState);
}

VectorStatus ippsIIRFree_32f(IIRState<float>* pState) {
  return Release(pState);
}

}  // namespace vx::vm
