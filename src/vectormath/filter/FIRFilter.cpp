#include "vectormath/filter/FIRFilter.h"

#include <algorithm>
#include <memory>

#include "vectormath/fft/RealFFT.h"
#include "vectormath/filter/PackedSpectra.h"
#include "vectormath/float/Extended.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::vm {

namespace {

using detail::Extended;
using std::int64_t;

constexpr std::uint32_t kFIRTag = 0x46493133;
// Filters of this many taps and more get a transform path, used for blocks of
// more than kLongestDirectBlock samples.
constexpr int64_t kFewestTransformTaps = 32;
constexpr std::int32_t kLongestDirectBlock = 511;

// log2 N, N being twice the smallest power of two above T (32 taps: 128).
// Counted in 64 bits: for T of 2^30 and more, N is beyond any record's order.
int TransformOrder(int64_t T) {
  int order = 0;
  while ((int64_t{1} << order) <= T) ++order;
  return order + 1;
}

// Byte offsets of the arrays in the state's block, each on a 16-byte boundary.
struct BlockLayout {
  int64_t taps, dlyLine, tapsSpectrum, workArea, fftBuffer, total;

  BlockLayout(int64_t T, int64_t N, int64_t workBytes) {
    int64_t at = fft::RoundUp16(sizeof(FIRState));
    const auto place = [&at](int64_t bytes) {
      const int64_t start = at;
      at = fft::RoundUp16(at + bytes);
      return start;
    };
    taps = place(T * 8);
    dlyLine = place((3 * T + 4) * 8);
    tapsSpectrum = place(N * 8);
    workArea = place(workBytes);
    fftBuffer = place(N * 8);
    total = at;
  }
};

template <class T>
T* At(void* block, int64_t offset) {
  return reinterpret_cast<T*>(static_cast<std::uint8_t*>(block) + offset);
}

struct SpecDeleter {
  void operator()(fft::FFTSpec* spec) const { ippsFFTFree_R_64f(spec); }
};
struct BlockDeleter {
  void operator()(FIRState* state) const { AlignedFree(state); }
};

// dst[n] = sum_{t<T} taps[t] * window[n + t] for n < count, the terms in
// increasing t, accumulated in extended precision and rounded once. Four
// outputs per pass, each loaded tap serving four products.
void DirectSums(const double* taps, int64_t T, const double* window, double* dst, int64_t count) {
  int64_t n = 0;
  for (; n + 4 <= count; n += 4) {
    const double* w = window + n;
    Extended s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int64_t t = 0; t < T; ++t) {
      const Extended h = taps[t];
      s0 += h * w[t];
      s1 += h * w[t + 1];
      s2 += h * w[t + 2];
      s3 += h * w[t + 3];
    }
    dst[n] = static_cast<double>(s0);
    dst[n + 1] = static_cast<double>(s1);
    dst[n + 2] = static_cast<double>(s2);
    dst[n + 3] = static_cast<double>(s3);
  }
  for (; n < count; ++n) {
    Extended s = 0;
    for (int64_t t = 0; t < T; ++t) s += Extended{taps[t]} * window[n + t];
    dst[n] = static_cast<double>(s);
  }
}

// The new samples go right behind the history window, so the first outputs
// are summed from one contiguous run; beyond blockLimit the rest are summed
// straight from the source.
void FilterDirect(FIRState& s, const double* src, double* dst, std::int32_t count) {
  const std::int32_t T = s.tapsLen;
  double* history = s.dlyLine + s.dlyIndex;
  s.dlyIndex = 0;
  if (count <= s.blockLimit) {
    ippsCopy_64f(src, history + T, count);
    DirectSums(s.taps, T, history + 1, dst, count);
    ippsMove_64f(history + count, s.dlyLine, T);
    return;
  }
  const std::int32_t T4 = s.blockLimit - 1;
  ippsCopy_64f(src, history + T, T4 + 1);
  DirectSums(s.taps, T, history + 1, dst, T4);
  ippsCopy_64f(src + count - T, s.dlyLine, T);
  DirectSums(s.taps, T, src + T4 - T + 1, dst + T4, count - T4);
}

// fftBuffer = inverse(spectrum of src (N samples) times the taps' spectrum):
// circular convolution, whose outputs from index T - 1 on have no wrap.
VectorStatus ConvolveBlock(const FIRState& s, const double* src) {
  VectorStatus status = filter::FFTFwd_RToNyquistSecond(src, s.fftBuffer, s.spec, s.workArea);
  if (status < 0) return status;
  filter::MulNyquistSecond(s.tapsSpectrum, s.fftBuffer, s.fftLen);
  return filter::FFTInv_NyquistSecondToR(s.fftBuffer, s.fftBuffer, s.spec, s.workArea);
}

// Overlap-save: each transform of N samples yields step = N - T + 1 outputs;
// every block starts T - 1 samples before its first output.
VectorStatus FilterByTransform(FIRState& s, const double* src, double* dst, std::int32_t count) {
  const int64_t T = s.tapsLen, N = s.fftLen, step = N - T + 1;
  double* buffer = s.fftBuffer;
  ippsCopy_64f(s.dlyLine + s.dlyIndex + 1, buffer, static_cast<std::int32_t>(T - 1));
  s.dlyIndex = 0;
  const int64_t first = std::min<int64_t>(count, step);
  ippsCopy_64f(src, buffer + T - 1, static_cast<std::int32_t>(first));
  const double* lastInputs = count <= step ? buffer + count - 1 : src + count - T;
  ippsCopy_64f(lastInputs, s.dlyLine, static_cast<std::int32_t>(T));
  std::fill(buffer + T - 1 + first, buffer + N, 0.0);
  VectorStatus status = ConvolveBlock(s, buffer);
  if (status < 0) return status;
  std::copy_n(buffer + T - 1, first, dst);
  for (int64_t o = step; o < count; o += step) {
    const double* in = src + o - T + 1;
    if (count - o < N) {
      const int64_t available = std::min(N, count - o + T - 1);
      std::copy_n(in, available, buffer);
      std::fill(buffer + available, buffer + N, 0.0);
      in = buffer;
    }
    if (status = ConvolveBlock(s, in); status < 0) return status;
    std::copy_n(buffer + T - 1, std::min(step, count - o), dst + o);
  }
  return status;
}

}  // namespace

VectorStatus ippsFIRInitAlloc_64f(FIRState** ppState, const double* pTaps, std::int32_t tapsLen,
                                  const double* pDlyLine) {
  if (ppState == nullptr || pTaps == nullptr) return kStsNullPtrErr;
  if (tapsLen < 1) return kStsFirLenErr;
  *ppState = nullptr;
  const int64_t T = tapsLen;
  std::unique_ptr<fft::FFTSpec, SpecDeleter> spec;
  int64_t N = 0;
  std::int32_t workBytes = 0;
  if (T >= kFewestTransformTaps) {
    fft::FFTSpec* made = nullptr;
    const int order = TransformOrder(T);
    if (VectorStatus status = ippsFFTInitAlloc_R_64f(&made, order, 2, 0); status != kStsOk)
      return status;
    spec.reset(made);
    filter::FFTWorkSizeR(made, &workBytes);
    N = int64_t{1} << order;
  }
  const BlockLayout layout(T, N, workBytes);
  std::unique_ptr<FIRState, BlockDeleter> block(fft::AllocateBlock<FIRState>(layout.total));
  if (block == nullptr) return kStsMemAllocErr;

  FIRState& s = *block;
  s.tag = kFIRTag;
  s.taps = At<double>(&s, layout.taps);
  s.dlyLine = At<double>(&s, layout.dlyLine);
  s.tapsLen = tapsLen;
  s.blockLimit = static_cast<std::int32_t>((T + 3) / 4 * 4 + 1);
  s.dlyIndex = 0;
  s.owned = 1;
  // The history window dlyLine[0..T-1] holds x[-T] .. x[-1], oldest first.
  for (int64_t i = 0; i < T; ++i) {
    s.taps[i] = pTaps[T - 1 - i];
    s.dlyLine[i] = pDlyLine != nullptr ? pDlyLine[T - 1 - i] : 0.0;
  }
  if (spec == nullptr) {
    s.spec = nullptr;
    s.tapsSpectrum = s.fftBuffer = nullptr;
    s.workArea = nullptr;
    s.fftLen = -1;
    *ppState = block.release();
    return kStsOk;
  }
  s.spec = spec.get();
  s.fftLen = static_cast<std::int32_t>(N);
  s.tapsSpectrum = At<double>(&s, layout.tapsSpectrum);
  s.workArea = workBytes > 0 ? At<std::uint8_t>(&s, layout.workArea) : nullptr;
  s.fftBuffer = At<double>(&s, layout.fftBuffer);
  std::copy_n(pTaps, T, s.tapsSpectrum);
  std::fill(s.tapsSpectrum + T, s.tapsSpectrum + N, 0.0);
  const VectorStatus status =
      filter::FFTFwd_RToNyquistSecond(s.tapsSpectrum, s.tapsSpectrum, s.spec, s.workArea);
  if (status != kStsOk) return status;
  spec.release();
  *ppState = block.release();
  return kStsOk;
}

VectorStatus ippsFIR_64f(const double* pSrc, double* pDst, std::int32_t numIters,
                         FIRState* pState) {
  if (pState == nullptr || pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (numIters < 1) return kStsSizeErr;
  if (pState->tag != kFIRTag) return kStsContextMatchErr;
  if (numIters > kLongestDirectBlock && pState->fftLen > 0)
    return FilterByTransform(*pState, pSrc, pDst, numIters);
  FilterDirect(*pState, pSrc, pDst, numIters);
  return kStsOk;
}

VectorStatus ippsFIROne_64f(double src, double* pDstVal, FIRState* pState) {
  if (pState == nullptr || pDstVal == nullptr) return kStsNullPtrErr;
  if (pState->tag != kFIRTag) return kStsContextMatchErr;
  FIRState& s = *pState;
  // The second copy at i + T keeps the window contiguous: dlyLine[i..i+T-1]
  // always holds the last T inputs, oldest first.
  std::int32_t i = s.dlyIndex;
  s.dlyLine[i + s.tapsLen] = src;
  s.dlyLine[i] = src;
  if (++i == s.tapsLen) i = 0;
  s.dlyIndex = i;
  DirectSums(s.taps, s.tapsLen, s.dlyLine + i, pDstVal, 1);
  return kStsOk;
}

VectorStatus ippsFIRFree_64f(FIRState* pState) {
  if (pState == nullptr) return kStsNullPtrErr;
  if (pState->tag != kFIRTag) return kStsContextMatchErr;
  if (pState->owned == 0) return kStsOk;
  pState->tag = 0;
  if (pState->spec != nullptr) ippsFFTFree_R_64f(pState->spec);
  AlignedFree(pState);
  return kStsOk;
}

}  // namespace vx::vm
