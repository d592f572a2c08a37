#include "vectormath/filter/Convolution.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "vectormath/fft/RealFFT.h"
#include "vectormath/filter/PackedSpectra.h"
#include "vectormath/filter/Sizes.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::vm {

namespace {

using filter::FFTSpec;
using std::int64_t;

// The longer source is swept in blocks of this many doubles, which stay in
// cache while the shorter one passes over them.
constexpr int64_t kDirectBlock = 4096;

void Zero(double* p, int64_t n) {
  if (n > 0) std::memset(p, 0, static_cast<std::size_t>(n) * sizeof(double));
}

// dst[b + i + j] += L[b + j] * S[i] for i < nS, j < m: the product kept in
// extended precision, each sum stored as a double, terms in increasing i.
void AccumulateBlock(const double* L, int64_t b, int64_t m, const double* S, int64_t nS,
                     double* dst) {
  for (int64_t i = 0; i < nS; ++i) {
    const long double s = S[i];
    double* out = dst + b + i;
    for (int64_t j = 0; j < m; ++j) out[j] = static_cast<double>(out[j] + L[b + j] * s);
  }
}

void DirectConvolution(const double* L, int64_t nL, const double* S, int64_t nS, double* dst) {
  if (nL < kDirectBlock) {
    Zero(dst, nL + nS - 1);
    AccumulateBlock(L, 0, nL, S, nS, dst);
    return;
  }
  // An output that straddles two blocks gets the earlier block's terms first.
  Zero(dst, nS - 1);
  for (int64_t b = 0; b < nL; b += kDirectBlock) {
    const int64_t m = std::min(kDirectBlock, nL - b);
    Zero(dst + b + nS - 1, m);
    AccumulateBlock(L, b, m, S, nS, dst);
  }
}

// The record (inverse scaled by 1/N) and one block holding the operands A and
// B of N doubles each, followed by the transforms' work area.
class ConvolutionResources {
 public:
  ~ConvolutionResources() {
    AlignedFree(block_);
    if (spec_ != nullptr) ippsFFTFree_R_64f(spec_);
  }
  VectorStatus Acquire(int order) {
    if (VectorStatus status = ippsFFTInitAlloc_R_64f(&spec_, order, 2, 0); status < 0)
      return status;
    std::int32_t workBytes = 0;
    filter::FFTWorkSizeR(spec_, &workBytes);
    N_ = int64_t{1} << order;
    block_ = fft::AllocateBlock<double>(2 * N_ * 8 + workBytes);
    return block_ == nullptr ? kStsMemAllocErr : kStsOk;
  }
  int64_t N() const { return N_; }
  double* A() const { return block_; }
  double* B() const { return block_ + N_; }
  std::uint8_t* work() const { return reinterpret_cast<std::uint8_t*>(block_ + 2 * N_); }
  const FFTSpec* spec() const { return spec_; }

  // x followed by zeros, into A or B.
  void Load(double* operand, const double* x, int64_t count) const {
    std::memcpy(operand, x, static_cast<std::size_t>(count) * sizeof(double));
    Zero(operand + count, N_ - count);
  }
  VectorStatus Forward(double* operand) const {
    return filter::FFTFwd_RToNyquistSecond(operand, operand, spec_, work());
  }
  // B = inverse(spectrum of B times spectrum of A).
  VectorStatus FilterB() const {
    VectorStatus status = Forward(B());
    if (status < 0) return status;
    filter::MulNyquistSecond(A(), B(), static_cast<std::int32_t>(N_));
    return filter::FFTInv_NyquistSecondToR(B(), B(), spec_, work());
  }

 private:
  FFTSpec* spec_ = nullptr;
  double* block_ = nullptr;
  int64_t N_ = 0;
};

VectorStatus FftConvolution(const double* L, int64_t nL, const double* S, int64_t nS, double* dst) {
  const int64_t len = nL + nS - 1;
  const bool singleTransform = nL < 3 * nS;
  ConvolutionResources fft;
  const int order = filter::TransformOrderFor(singleTransform ? len : 4 * nS);
  if (VectorStatus status = fft.Acquire(order); status != kStsOk) return status;
  const int64_t N = fft.N();
  if (singleTransform) {
    fft.Load(fft.A(), L, nL);
    fft.Load(fft.B(), S, nS);
    VectorStatus status = fft.Forward(fft.A());
    if (status >= 0) status = fft.FilterB();
    if (status < 0) return status;
    std::memcpy(dst, fft.B(), static_cast<std::size_t>(len) * sizeof(double));
    return kStsOk;
  }
  // Overlap-save: each block of N samples yields `step` outputs untouched by
  // the circular wrap; later blocks start nS - 1 samples early for it.
  const int64_t step = N - nS + 1;
  fft.Load(fft.A(), S, nS);
  if (VectorStatus status = fft.Forward(fft.A()); status < 0) return status;
  for (int64_t pos = 0; pos < len; pos += step) {
    const int64_t lead = pos == 0 ? 0 : nS - 1;
    const int64_t first = pos - lead;
    fft.Load(fft.B(), L + std::min(first, nL), std::clamp<int64_t>(nL - first, 0, lead + step));
    if (VectorStatus status = fft.FilterB(); status < 0) return status;
    const int64_t count = std::min(len - pos, step);
    std::memcpy(dst + pos, fft.B() + lead, static_cast<std::size_t>(count) * sizeof(double));
  }
  return kStsOk;
}

}  // namespace

VectorStatus ippsConv_64f(const double* pSrc1, std::int32_t src1Len, const double* pSrc2,
                          std::int32_t src2Len, double* pDst) {
  if (pSrc1 == nullptr || pSrc2 == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (src1Len < 1 || src2Len < 1) return kStsSizeErr;
  // Exchanging the sources does not change the result.
  const double* L = pSrc1;
  const double* S = pSrc2;
  int64_t nL = src1Len, nS = src2Len;
  if (nL < nS) {
    std::swap(L, S);
    std::swap(nL, nS);
  }
  if (nL + nS - 1 < 150 || nS < 32) {
    DirectConvolution(L, nL, S, nS, pDst);
    return kStsOk;
  }
  return FftConvolution(L, nL, S, nS, pDst);
}

}  // namespace vx::vm
