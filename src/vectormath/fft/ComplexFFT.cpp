/*
 * The exported complex FFT entry points. Creation and release hand the complex kind id to the
 * shared record code, and both transforms pass through CheckedTransform, which validates the
 * record and pointers and then runs the shared ComplexTransform in the chosen direction.
 */
#include "vectormath/fft/ComplexFFT.h"

#include "vectormath/fft/Transforms.h"

namespace vx::vm {

namespace {

VectorStatus CheckedTransform(fft::Direction direction, const Complex64f* pSrc, Complex64f* pDst,
                              const FFTSpec* pFFTSpec, std::uint8_t* pBuffer) {
  // The checks run in a fixed order: a nil record gives the null-pointer status first.
  if (pFFTSpec == nullptr) return kStsNullPtrErr;
  // A record of another kind gets the context-match status even when the data pointers are also
  // nil.
  if (pFFTSpec->kindId != fft::kComplexSpecKind) return kStsContextMatchErr;
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  return fft::ComplexTransform(direction, *pFFTSpec, pSrc, pDst, pBuffer);
}

}  // namespace

VectorStatus ippsFFTInitAlloc_C_64fc(FFTSpec** ppFFTSpec, std::int32_t order, std::int32_t flag,
                                     std::int32_t hint) {
  return fft::CreateFFTSpec(fft::kComplexSpecKind, ppFFTSpec, order, flag, hint);
}

VectorStatus ippsFFTFwd_CToC_64fc(const Complex64f* pSrc, Complex64f* pDst, const FFTSpec* pFFTSpec,
                                  std::uint8_t* pBuffer) {
  return CheckedTransform(fft::Direction::Forward, pSrc, pDst, pFFTSpec, pBuffer);
}

VectorStatus ippsFFTInv_CToC_64fc(const Complex64f* pSrc, Complex64f* pDst, const FFTSpec* pFFTSpec,
                                  std::uint8_t* pBuffer) {
  return CheckedTransform(fft::Direction::Inverse, pSrc, pDst, pFFTSpec, pBuffer);
}

VectorStatus ippsFFTFree_C_64fc(FFTSpec* pFFTSpec) {
  return fft::FreeFFTSpec(fft::kComplexSpecKind, pFFTSpec);
}

}  // namespace vx::vm
