#pragma once
// The real FFT: record creation and release, the forward transform into the
// CCS layout, its expansion to a full spectrum, and the inverse transform.
//
// CCS layout of N = 2^order samples: N + 2 doubles, Re X0, Im X0 (= 0), Re X1,
// Im X1, ..., Re X(N/2), Im X(N/2) (= 0). Scaling follows the record's flag:
// 1 forward by 1/N, 2 inverse by 1/N, 4 both by 1/sqrt(N), 8 none.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx::vm {

using fft::FFTSpec;

// Creates a real record of order 0..30 (-15 otherwise) for flag 1, 2, 4 or 8
// (-16 otherwise); -8 for a nil ppFFTSpec, -9 when memory is short. On any
// failure *ppFFTSpec is set to nil and nothing stays allocated.
VectorStatus ippsFFTInitAlloc_R_64f(FFTSpec** ppFFTSpec, std::int32_t order, std::int32_t flag,
                                    std::int32_t hint);
// Releases a real record: -8 for nil, -17 for a record of another kind.
VectorStatus ippsFFTFree_R_64f(FFTSpec* pFFTSpec);

// pDst (N + 2 doubles, CCS) = f * sum x[n] e^(-2 pi i nk/N); pDst may equal pSrc.
// pBuffer: the record's work size plus 15 bytes, or nil to allocate per call.
VectorStatus ippsFFTFwd_RToCCS_64f(const double* pSrc, double* pDst, const FFTSpec* pFFTSpec,
                                   std::uint8_t* pBuffer);
// pSrcDst[k] = conj(pSrcDst[lenDst - k]) for k = lenDst/2 + 1 .. lenDst - 1.
VectorStatus ippsConjCcs_64fc_I(Complex64f* pSrcDst, std::int32_t lenDst);
// pDst (N doubles) = f * inverse transform of the CCS spectrum pSrc (N + 2
// doubles; Im X0 and Im X(N/2) are not read); pDst may equal pSrc.
VectorStatus ippsFFTInv_CCSToR_64f(const double* pSrc, double* pDst, const FFTSpec* pFFTSpec,
                                   std::uint8_t* pBuffer);

}  // namespace vx::vm
