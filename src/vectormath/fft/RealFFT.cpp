/*
 * Public real-FFT entry points: each checks its arguments and hands the record to the shared
 * transforms. The forward one then moves the Nyquist term from index 1 to index N, turning the
 * NyquistSecond layout into CCS.
 */
#include "vectormath/fft/RealFFT.h"

#include "vectormath/fft/Transforms.h"

namespace vx::vm {

namespace {

// The checks of every real transform, in their order; kStsOk to go on.
VectorStatus CheckRealTransform(const void* pSrc, const void* pDst, const FFTSpec* pFFTSpec) {
  // A nil record is reported before a kind mismatch, and both before nil data pointers.
  if (pFFTSpec == nullptr) return kStsNullPtrErr;
  if (pFFTSpec->kindId != fft::kRealSpecKind) return kStsContextMatchErr;
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  return kStsOk;
}

}  // namespace

VectorStatus ippsFFTInitAlloc_R_64f(FFTSpec** ppFFTSpec, std::int32_t order, std::int32_t flag,
                                    std::int32_t hint) {
  return fft::CreateFFTSpec(fft::kRealSpecKind, ppFFTSpec, order, flag, hint);
}

VectorStatus ippsFFTFree_R_64f(FFTSpec* pFFTSpec) {
  return fft::FreeFFTSpec(fft::kRealSpecKind, pFFTSpec);
}

VectorStatus ippsFFTFwd_RToCCS_64f(const double* pSrc, double* pDst, const FFTSpec* pFFTSpec,
                                   std::uint8_t* pBuffer) {
  if (VectorStatus status = CheckRealTransform(pSrc, pDst, pFFTSpec); status != kStsOk)
    return status;
  if (VectorStatus status = fft::ForwardRealToNyquistSecond(*pFFTSpec, pSrc, pDst, pBuffer);
      status != kStsOk)
    return status;
  // CCS: R(N/2) moves from index 1 to N; the two imaginary parts that are 0
  // by definition are stored as 0. N = 1 has a single bin.
  const std::int64_t N = std::int64_t{1} << pFFTSpec->order;
  // Order matters: dst[1] still holds R(N/2) and must be copied before it is zeroed. Example N =
  // 8: dst[8] = R4, dst[9] = 0, then dst[1] = 0.
  if (N > 1) {
    pDst[N] = pDst[1];
    pDst[N + 1] = 0.0;
  }
  pDst[1] = 0.0;
  return kStsOk;
}

VectorStatus ippsConjCcs_64fc_I(Complex64f* pSrcDst, std::int32_t lenDst) {
  if (pSrcDst == nullptr) return kStsNullPtrErr;
  if (lenDst < 1) return kStsSizeErr;
  // Mirrors the bins below the middle into the upper half; the middle bin of an even length stays.
  // Example lenDst = 8: k = 5, 6, 7 take the conjugates of 3, 2, 1; lengths 1 and 2 change
  // nothing.
  for (std::int32_t k = lenDst / 2 + 1; k < lenDst; ++k)
    pSrcDst[k] = {pSrcDst[lenDst - k].re, -pSrcDst[lenDst - k].im};
  return kStsOk;
}

VectorStatus ippsFFTInv_CCSToR_64f(const double* pSrc, double* pDst, const FFTSpec* pFFTSpec,
                                   std::uint8_t* pBuffer) {
  if (VectorStatus status = CheckRealTransform(pSrc, pDst, pFFTSpec); status != kStsOk)
    return status;
  return fft::InverseRealFromHalfSpectrum(*pFFTSpec, pSrc, pDst, pBuffer,
                                          std::int64_t{1} << pFFTSpec->order);
}

}  // namespace vx::vm
