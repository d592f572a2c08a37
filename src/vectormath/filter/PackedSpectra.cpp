/*
 * Wraps the real FFT in two packed half-spectrum layouts and multiplies spectra in them.
 * NyquistSecond keeps a real value at index 1, ahead of the pairs. NyquistLast moves it to the
 * end, and the two convert by shifting values.
 */
#include "vectormath/filter/PackedSpectra.h"

#include "vectormath/fft/Transforms.h"

namespace vx::filter {

namespace {

using Extended = long double;

// Reports 16 bytes more than the record's work size when it needs any, and 0 otherwise. A record
// of the other kind gives a context-match error.
VectorStatus WorkSize(std::int32_t kind, const FFTSpec* spec, std::int32_t* pSize) {
  if (pSize == nullptr || spec == nullptr) return kStsNullPtrErr;
  if (spec->kindId != kind) return kStsContextMatchErr;
  *pSize = spec->workSize > 0 ? spec->workSize + 16 : 0;
  return kStsOk;
}

// The record is checked before the buffers, so a nil or wrong-kind record is reported even when
// both buffers are nil.
VectorStatus CheckTransform(const double* pSrc, const double* pDst, const FFTSpec* spec) {
  if (spec == nullptr) return kStsNullPtrErr;
  if (spec->kindId != fft::kRealSpecKind) return kStsContextMatchErr;
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  return kStsOk;
}

// N = 2^order; for example, order 3 gives 8.
std::int64_t Length(const FFTSpec* spec) {
  return std::int64_t{1} << spec->order;
}

}  // namespace

VectorStatus FFTWorkSizeR(const FFTSpec* spec, std::int32_t* pSize) {
  return WorkSize(fft::kRealSpecKind, spec, pSize);
}

VectorStatus FFTWorkSizeC(const FFTSpec* spec, std::int32_t* pSize) {
  return WorkSize(fft::kComplexSpecKind, spec, pSize);
}

VectorStatus FFTFwd_RToNyquistSecond(const double* pSrc, double* pDst, const FFTSpec* spec,
                                     std::uint8_t* pBuffer) {
  if (VectorStatus status = CheckTransform(pSrc, pDst, spec); status != kStsOk) return status;
  return fft::ForwardRealToNyquistSecond(*spec, pSrc, pDst, pBuffer);
}

VectorStatus FFTInv_NyquistSecondToR(const double* pSrc, double* pDst, const FFTSpec* spec,
                                     std::uint8_t* pBuffer) {
  if (VectorStatus status = CheckTransform(pSrc, pDst, spec); status != kStsOk) return status;
  return fft::InverseRealFromHalfSpectrum(*spec, pSrc, pDst, pBuffer, 1);
}

// With N = 8, [a0, a1, a2, ..., a7] from the NyquistSecond transform becomes [a0, a2, ..., a7,
// a1].
VectorStatus FFTFwd_RToNyquistLast(const double* pSrc, double* pDst, const FFTSpec* spec,
                                   std::uint8_t* pBuffer) {
  if (VectorStatus status = FFTFwd_RToNyquistSecond(pSrc, pDst, spec, pBuffer); status != kStsOk)
    return status;
  const std::int64_t N = Length(spec);
  // For N of 1 or 2, the two layouts hold the same order.
  if (N <= 2) return kStsOk;
  const double nyquist = pDst[1];
  for (std::int64_t k = 2; k < N; ++k) pDst[k - 1] = pDst[k];
  pDst[N - 1] = nyquist;
  return kStsOk;
}

// Reorders into pDst and then inverts pDst in place, so pSrc is only read.
VectorStatus FFTInv_NyquistLastToR(const double* pSrc, double* pDst, const FFTSpec* spec,
                                   std::uint8_t* pBuffer) {
  if (VectorStatus status = CheckTransform(pSrc, pDst, spec); status != kStsOk) return status;
  const std::int64_t N = Length(spec);
  if (N > 2) {
    // Into NyquistSecond order from the top down, so that in place every value
    // is moved before its place is taken.
    const double nyquist = pSrc[N - 1];
    for (std::int64_t k = N - 1; k >= 2; --k) pDst[k] = pSrc[k - 1];
    pDst[1] = nyquist;
    pDst[0] = pSrc[0];
  } else {
    for (std::int64_t k = 0; k < N; ++k) pDst[k] = pSrc[k];
  }
  return fft::InverseRealFromHalfSpectrum(*spec, pDst, pDst, pBuffer, 1);
}

// Pairs (k, k+1) multiply as complex numbers, each part rounded once from extended precision.
// Index 0 is real, and with an even len so is index 1; for example, len 5 gives pairs (1,2) and
// (3,4).
VectorStatus MulNyquistSecond(const double* pSrc, double* pSrcDst, std::int32_t len) {
  if (pSrc == nullptr || pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  pSrcDst[0] = pSrcDst[0] * pSrc[0];
  std::int32_t k = 1;
  if (len % 2 == 0) {
    pSrcDst[1] = pSrcDst[1] * pSrc[1];
    k = 2;
  }
  for (; k + 1 < len; k += 2) {
    const Extended a = pSrc[k], b = pSrc[k + 1], c = pSrcDst[k], d = pSrcDst[k + 1];
    pSrcDst[k] = static_cast<double>(a * c - b * d);
    pSrcDst[k + 1] = static_cast<double>(a * d + b * c);
  }
  return kStsOk;
}

// Each pair gives re = ac + bd and im = bc − ad, that is pSrc's pair times the conjugate of
// pSrcDst's pair. With an even len the last value is real; for example, len 8 gives pairs (1,2),
// (3,4), (5,6) and a real 7.
VectorStatus MulConjNyquistLast(const double* pSrc, double* pSrcDst, std::int32_t len) {
  if (pSrc == nullptr || pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  pSrcDst[0] = pSrcDst[0] * pSrc[0];
  if (len % 2 == 0) pSrcDst[len - 1] = pSrcDst[len - 1] * pSrc[len - 1];
  for (std::int32_t k = 1; k + 1 < len; k += 2) {
    const Extended a = pSrc[k], b = pSrc[k + 1], c = pSrcDst[k], d = pSrcDst[k + 1];
    pSrcDst[k] = static_cast<double>(a * c + b * d);
    pSrcDst[k + 1] = static_cast<double>(b * c - a * d);
  }
  return kStsOk;
}

}  // namespace vx::filter
