/*
 * Computes auto- and cross-correlation of double and complex vectors, choosing on each call
 * between the direct sums of DirectSums.h and an FFT path. The templates are written once for both
 * element types: FftPath supplies what differs (record kind, spectrum products, threshold), and
 * FftResources owns the record, work area and data of one FFT call. AutoCorrelation and
 * CrossCorrelation check their arguments, write zeros for lags that have no terms, then pick a
 * path. NormA and NormB rescale AutoCorrelation's output afterwards.
 */
#include "vectormath/filter/Correlation.h"

#include <algorithm>
#include <cstring>

#include "vectormath/fft/ComplexFFT.h"
#include "vectormath/fft/RealFFT.h"
#include "vectormath/filter/DirectSums.h"
#include "vectormath/filter/PackedSpectra.h"
#include "vectormath/filter/Sizes.h"
#include "vectormath/float/Arithmetic.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::vm {

namespace {

using filter::FFTSpec;
using std::int64_t;

// The FFT path of each element type: real records with the NyquistLast layout
// for doubles, complex records for complex values. Records are made with the
// inverse scaled by 1/N.
template <class T>
struct FftPath;

template <>
struct FftPath<double> {
  static constexpr int64_t kAutoFrom = 600;  // lags from which the FFT is used
  static VectorStatus NewSpec(FFTSpec** spec, int order) {
    return ippsFFTInitAlloc_R_64f(spec, order, 2, 0);
  }
  static void FreeSpec(FFTSpec* spec) { ippsFFTFree_R_64f(spec); }
  static VectorStatus WorkSize(const FFTSpec* spec, std::int32_t* size) {
    return filter::FFTWorkSizeR(spec, size);
  }
  static VectorStatus Forward(double* data, const FFTSpec* spec, std::uint8_t* work) {
    return filter::FFTFwd_RToNyquistLast(data, data, spec, work);
  }
  static VectorStatus Inverse(const double* src, double* dst, const FFTSpec* spec,
                              std::uint8_t* work) {
    return filter::FFTInv_NyquistLastToR(src, dst, spec, work);
  }
  // a = b * conj(a), bin by bin.
  static void TimesConj(const double* b, double* a, int64_t N) {
    filter::MulConjNyquistLast(b, a, static_cast<std::int32_t>(N));
  }
  // Elements the auto-correlation needs for a transform of N points.
  static int64_t AutoElements(int64_t N) { return N; }
  static void SquaredMagnitudes(double* data, int64_t N) {
    filter::MulConjNyquistLast(data, data, static_cast<std::int32_t>(N));
  }
  static void Zero(double* p, int64_t n) {
    if (n > 0) ippsZero_64f(p, static_cast<std::int32_t>(n));
  }
};

template <>
struct FftPath<Complex64f> {
  // The complex path switches to the FFT from 96 lags; each complex direct term in LagSum::Add
  // takes four real products.
  static constexpr int64_t kAutoFrom = 96;
  static VectorStatus NewSpec(FFTSpec** spec, int order) {
    return ippsFFTInitAlloc_C_64fc(spec, order, 2, 0);
  }
  static void FreeSpec(FFTSpec* spec) { ippsFFTFree_C_64fc(spec); }
  static VectorStatus WorkSize(const FFTSpec* spec, std::int32_t* size) {
    return filter::FFTWorkSizeC(spec, size);
  }
  static VectorStatus Forward(Complex64f* data, const FFTSpec* spec, std::uint8_t* work) {
    return ippsFFTFwd_CToC_64fc(data, data, spec, work);
  }
  static VectorStatus Inverse(const Complex64f* src, Complex64f* dst, const FFTSpec* spec,
                              std::uint8_t* work) {
    return ippsFFTInv_CToC_64fc(src, dst, spec, work);
  }
  // Conjugates a in place, then multiplies it by b bin by bin, so a ends as b * conj(a), the same
  // result as the double path.
  static void TimesConj(const Complex64f* b, Complex64f* a, int64_t N) {
    for (int64_t k = 0; k < N; ++k) a[k].im = -a[k].im;
    ippsMul_64fc_I(b, a, static_cast<std::int32_t>(N));
  }
  // The spectrum and its conjugate side by side.
  static int64_t AutoElements(int64_t N) { return 2 * N; }
  // This needs 2N elements. The conjugate goes to data[N..2N-1] so that the in-place multiply has
  // a separate source, and data[0..N-1] is left holding |X[k]|^2.
  static void SquaredMagnitudes(Complex64f* data, int64_t N) {
    Complex64f* conjugate = data + N;
    for (int64_t k = 0; k < N; ++k) conjugate[k] = {data[k].re, -data[k].im};
    ippsMul_64fc_I(conjugate, data, static_cast<std::int32_t>(N));
  }
  static void Zero(Complex64f* p, int64_t n) {
    if (n > 0) ippsZero_64fc(p, static_cast<std::int32_t>(n));
  }
};

// The memory of one FFT path: its record, its work area (optional: without it
// the transforms get their own) and its data, freed in that order.
template <class T>
class FftResources {
 public:
  // Runs on every return path, so an Acquire that fails partway is unwound here.
  ~FftResources() {
    if (spec_ != nullptr) FftPath<T>::FreeSpec(spec_);
    AlignedFree(data_);
    AlignedFree(work_);
  }
  // The record's status, or -9 when the data cannot be had.
  VectorStatus Acquire(int order, int64_t dataElements) {
    if (VectorStatus status = FftPath<T>::NewSpec(&spec_, order); status != kStsOk) return status;
    std::int32_t workBytes = 0;
    FftPath<T>::WorkSize(spec_, &workBytes);
    // A work size of 0, or a failed work allocation, leaves work_ null, and the transforms are
    // handed that null. Only a failure to get the data block is reported.
    if (workBytes > 0) work_ = fft::AllocateBlock<std::uint8_t>(workBytes);
    data_ = fft::AllocateBlock<T>(dataElements * static_cast<int64_t>(sizeof(T)));
    return data_ == nullptr ? kStsMemAllocErr : kStsOk;
  }
  const FFTSpec* spec() const { return spec_; }
  std::uint8_t* work() const { return work_; }
  T* data() const { return data_; }

 private:
  FFTSpec* spec_ = nullptr;
  std::uint8_t* work_ = nullptr;
  T* data_ = nullptr;
};

template <class T>
void CopyElements(const T* src, T* dst, int64_t count) {
  if (count > 0) std::memcpy(dst, src, static_cast<std::size_t>(count) * sizeof(T));
}

template <class T>
void ZeroElements(T* dst, int64_t count) {
  if (count > 0) std::memset(dst, 0, static_cast<std::size_t>(count) * sizeof(T));
}

template <class T>
VectorStatus FftAutoCorrelation(const T* x, int64_t srcLen, T* dst, int64_t m, int64_t dstLen) {
  using Path = FftPath<T>;
  // N comes from twice srcLen. The zeros in data[srcLen..N-1] keep the circular product from
  // folding high lags onto low ones, so the inverse's first srcLen values are lags 0..srcLen-1,
  // already scaled by 1/N by the record.
  const int order = filter::TransformOrderFor(2 * srcLen);
  const int64_t N = int64_t{1} << order;
  FftResources<T> fft;
  if (VectorStatus status = fft.Acquire(order, Path::AutoElements(N)); status != kStsOk)
    return status;
  T* data = fft.data();
  CopyElements(x, data, srcLen);
  ZeroElements(data + srcLen, N - srcLen);
  VectorStatus status = Path::Forward(data, fft.spec(), fft.work());
  if (status < 0) return status;
  Path::SquaredMagnitudes(data, N);
  status = Path::Inverse(data, data, fft.spec(), fft.work());
  if (status < 0) return status;
  // Only m = min(srcLen, dstLen) lags are copied; when dstLen > srcLen, dst[m..dstLen-1] gets
  // zeros. The inverse's status is returned, and it may be a positive warning.
  CopyElements(data, dst, m);
  Path::Zero(dst + m, dstLen - m);
  return status;
}

template <class T>
VectorStatus AutoCorrelation(const T* pSrc, std::int32_t srcLen, T* pDst, std::int32_t dstLen) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (srcLen < 1 || dstLen < 1) return kStsSizeErr;
  // Example: srcLen 700 and dstLen 800 doubles give m = 700 >= 600, so the FFT path is taken and
  // pDst[700..799] is zeroed. srcLen 700 and dstLen 50 give m = 50, so lags 0..49 come from direct
  // sums.
  const int64_t m = std::min(srcLen, dstLen);
  if (m >= FftPath<T>::kAutoFrom) return FftAutoCorrelation(pSrc, srcLen, pDst, m, dstLen);
  FftPath<T>::Zero(pDst + m, dstLen - m);
  // x is correlated with itself from lag 0; for complex values LagSum conjugates the first
  // operand.
  filter::DirectCorrelation(pSrc, srcLen, pSrc, srcLen, 0, pDst, m);
  return kStsOk;
}

// The doubles of m elements of T, which for complex values are twice as many.
template <class T>
constexpr int64_t kPartsOf = sizeof(T) / sizeof(double);

template <class T>
VectorStatus AutoCorrelationNormA(const T* pSrc, std::int32_t srcLen, T* pDst,
                                  std::int32_t dstLen) {
  const VectorStatus status = AutoCorrelation(pSrc, srcLen, pDst, dstLen);
  if (status < 0) return status;
  // 1/srcLen is formed in long double and rounded once. The output is scaled as a flat run of
  // doubles, so both re and im of a complex element are multiplied, and zeros past min(srcLen,
  // dstLen) stay zero.
  const double factor = static_cast<double>(1.0L / srcLen);
  auto* values = reinterpret_cast<double*>(pDst);
  filter::InPieces(std::min(srcLen, dstLen) * kPartsOf<T>, [&](int64_t offset, std::int32_t n) {
    ippsMulC_64f_I(factor, values + offset, n);
  });
  return status;
}

template <class T>
VectorStatus AutoCorrelationNormB(const T* pSrc, std::int32_t srcLen, T* pDst,
                                  std::int32_t dstLen) {
  const VectorStatus status = AutoCorrelation(pSrc, srcLen, pDst, dstLen);
  if (status < 0) return status;
  // The divisor of double i is srcLen minus its element index. For complex values, doubles 4 and 5
  // belong to element 2, so both get srcLen - 2. The index stays below min(srcLen, dstLen) <=
  // srcLen, so every divisor is at least 1.
  const int64_t doubles = std::min(srcLen, dstLen) * kPartsOf<T>;
  auto* divisors = fft::AllocateBlock<double>(doubles * 8);
  // On this failure, pDst already holds the unscaled correlation.
  if (divisors == nullptr) return kStsMemAllocErr;
  for (int64_t i = 0; i < doubles; ++i) divisors[i] = static_cast<double>(srcLen - i / kPartsOf<T>);
  auto* values = reinterpret_cast<double*>(pDst);
  filter::InPieces(doubles, [&](int64_t offset, std::int32_t n) {
    ippsDiv_64f_I(divisors + offset, values + offset, n);
  });
  AlignedFree(divisors);
  return kStsOk;
}

template <class T>
VectorStatus FftCrossCorrelation(const T* x1, int64_t len1, const T* x2, int64_t len2,
                                 int64_t lowLag, T* dst, int64_t count) {
  using Path = FftPath<T>;
  const int order = filter::TransformOrderFor(len1 + len2 - 1);
  const int64_t N = int64_t{1} << order;
  FftResources<T> fft;
  if (VectorStatus status = fft.Acquire(order, 2 * N); status != kStsOk) return status;
  T* a = fft.data();
  T* b = a + N;
  CopyElements(x1, a, len1);
  ZeroElements(a + len1, N - len1);
  VectorStatus status = Path::Forward(a, fft.spec(), fft.work());
  if (status < 0) return status;
  // x2 shifted by len1 - 1 puts lag 1 - len1 at index 0.
  ZeroElements(b, len1 - 1);
  CopyElements(x2, b + len1 - 1, len2);
  ZeroElements(b + len1 - 1 + len2, N - (len1 - 1 + len2));
  status = Path::Forward(b, fft.spec(), fft.work());
  if (status < 0) return status;
  // a becomes B * conj(A). Its inverse, written to b, holds the lag j - (len1 - 1) at index j.
  Path::TimesConj(b, a, N);
  status = Path::Inverse(a, b, fft.spec(), fft.work());
  if (status < 0) return status;
  // CrossCorrelation guarantees 1 - len1 <= lowLag and lowLag + count <= len2, so the indices read
  // lie in 0..len1 + len2 - 2. Example: len1 3, len2 5, lowLag -2 and count 4 read b[0..3].
  CopyElements(b + lowLag + len1 - 1, dst, count);
  return status;
}

template <class T>
VectorStatus CrossCorrelation(const T* pSrc1, std::int32_t src1Len, const T* pSrc2,
                              std::int32_t src2Len, T* pDst, std::int32_t dstLen,
                              std::int32_t lowLag) {
  if (pSrc1 == nullptr || pSrc2 == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (src1Len < 1 || src2Len < 1 || dstLen < 1) return kStsSizeErr;
  // Lags are kept in 64 bits, so 1 - src1Len - lag and src2Len - lag cannot overflow for any int32
  // arguments.
  int64_t lag = lowLag, count = dstLen;
  T* out = pDst;
  // Lags below 1 - src1Len and from src2Len on have no terms.
  if (lag < 1 - int64_t{src1Len}) {
    // Example: src1Len 4, src2Len 5, lowLag -10, dstLen 20. The first 7 outputs are zero, lag
    // becomes -3 and count becomes 13.
    const int64_t empty = std::min(1 - src1Len - lag, count);
    FftPath<T>::Zero(out, empty);
    out += empty;
    count -= empty;
    if (count == 0) return kStsOk;
    lag = 1 - int64_t{src1Len};
  }
  // Continuing the example: withTerms is 5 - (-3) = 8, so out[8..12] get zeros and lags -3..4
  // remain. A starting lag at or past src2Len gives withTerms 0 and an all-zero result.
  const int64_t withTerms = std::max<int64_t>(0, src2Len - lag);
  if (count > withTerms) {
    FftPath<T>::Zero(out + withTerms, count - withTerms);
    count = withTerms;
  }
  if (count == 0) return kStsOk;
  const long double shorter = std::min(src1Len, src2Len), longer = std::max(src1Len, src2Len);
  // The FFT is used when count * shorter / longer, computed in long double and truncated, exceeds
  // 511. With lengths 1000 and 4000, 2000 lags give 500 and use direct sums, while 3000 lags give
  // 750 and use the FFT.
  if (static_cast<int64_t>(count * shorter / longer) > 511)
    return FftCrossCorrelation(pSrc1, src1Len, pSrc2, src2Len, lag, out, count);
  filter::DirectCorrelation(pSrc1, src1Len, pSrc2, src2Len, lag, out, count);
  return kStsOk;
}

}  // namespace

// Each entry below only instantiates the templates above for double or Complex64f.
VectorStatus ippsAutoCorr_64f(const double* pSrc, std::int32_t srcLen, double* pDst,
                              std::int32_t dstLen) {
  return AutoCorrelation(pSrc, srcLen, pDst, dstLen);
}
VectorStatus ippsAutoCorr_NormA_64f(const double* pSrc, std::int32_t srcLen, double* pDst,
                                    std::int32_t dstLen) {
  return AutoCorrelationNormA(pSrc, srcLen, pDst, dstLen);
}
VectorStatus ippsAutoCorr_NormB_64f(const double* pSrc, std::int32_t srcLen, double* pDst,
                                    std::int32_t dstLen) {
  return AutoCorrelationNormB(pSrc, srcLen, pDst, dstLen);
}
VectorStatus ippsAutoCorr_64fc(const Complex64f* pSrc, std::int32_t srcLen, Complex64f* pDst,
                               std::int32_t dstLen) {
  return AutoCorrelation(pSrc, srcLen, pDst, dstLen);
}
VectorStatus ippsAutoCorr_NormA_64fc(const Complex64f* pSrc, std::int32_t srcLen, Complex64f* pDst,
                                     std::int32_t dstLen) {
  return AutoCorrelationNormA(pSrc, srcLen, pDst, dstLen);
}
VectorStatus ippsAutoCorr_NormB_64fc(const Complex64f* pSrc, std::int32_t srcLen, Complex64f* pDst,
                                     std::int32_t dstLen) {
  return AutoCorrelationNormB(pSrc, srcLen, pDst, dstLen);
}

VectorStatus ippsCrossCorr_64f(const double* pSrc1, std::int32_t src1Len, const double* pSrc2,
                               std::int32_t src2Len, double* pDst, std::int32_t dstLen,
                               std::int32_t lowLag) {
  return CrossCorrelation(pSrc1, src1Len, pSrc2, src2Len, pDst, dstLen, lowLag);
}
VectorStatus ippsCrossCorr_64fc(const Complex64f* pSrc1, std::int32_t src1Len,
                                const Complex64f* pSrc2, std::int32_t src2Len, Complex64f* pDst,
                                std::int32_t dstLen, std::int32_t lowLag) {
  return CrossCorrelation(pSrc1, src1Len, pSrc2, src2Len, pDst, dstLen, lowLag);
}

}  // namespace vx::vm
