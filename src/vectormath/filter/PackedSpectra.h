#pragma once
// Real transforms into and out of the two packed layouts of a real signal's
// half spectrum in N doubles, and bin-by-bin products in them:
//   NyquistSecond: R0, R(N/2), Re X1, Im X1, ..., Re X(N/2-1), Im X(N/2-1)
//   NyquistLast:   R0, Re X1, Im X1, ..., Re X(N/2-1), Im X(N/2-1), R(N/2)
// The transforms take a real record and check, in order: record nil (-8),
// record of another kind (-17), pSrc nil (-8), pDst nil (-8). pSrc may equal
// pDst. pBuffer is used as by the real FFT entries.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx::filter {

using fft::FFTSpec;

// *pSize = the record's work size + 16 when it needs work memory, else 0; -8
// for a nil argument, -17 for a record that is not real (R) or complex (C).
VectorStatus FFTWorkSizeR(const FFTSpec* spec, std::int32_t* pSize);
VectorStatus FFTWorkSizeC(const FFTSpec* spec, std::int32_t* pSize);

VectorStatus FFTFwd_RToNyquistSecond(const double* pSrc, double* pDst, const FFTSpec* spec,
                                     std::uint8_t* pBuffer);
VectorStatus FFTInv_NyquistSecondToR(const double* pSrc, double* pDst, const FFTSpec* spec,
                                     std::uint8_t* pBuffer);
VectorStatus FFTFwd_RToNyquistLast(const double* pSrc, double* pDst, const FFTSpec* spec,
                                   std::uint8_t* pBuffer);
VectorStatus FFTInv_NyquistLastToR(const double* pSrc, double* pDst, const FFTSpec* spec,
                                   std::uint8_t* pBuffer);

// pSrcDst = pSrcDst * pSrc bin by bin, NyquistSecond layout (an odd len has no
// R(N/2)). Each part in extended precision, rounded once. -8 nil, -6 len < 1.
VectorStatus MulNyquistSecond(const double* pSrc, double* pSrcDst, std::int32_t len);
// pSrcDst = pSrc * conj(pSrcDst) bin by bin, NyquistLast layout. pSrc may
// equal pSrcDst (squared magnitudes, imaginary parts exactly 0).
VectorStatus MulConjNyquistLast(const double* pSrc, double* pSrcDst, std::int32_t len);

}  // namespace vx::filter
