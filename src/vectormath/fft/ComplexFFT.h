#pragma once
// The complex FFT of N = 2^order complex doubles: record creation and release
// and the two transforms. Scaling follows the record's flag: 1 forward by 1/N,
// 2 inverse by 1/N, 4 both by 1/sqrt(N), 8 none.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx::vm {

using fft::FFTSpec;

// Creates a complex record; statuses and failure behaviour as for the real one.
VectorStatus ippsFFTInitAlloc_C_64fc(FFTSpec** ppFFTSpec, std::int32_t order, std::int32_t flag,
                                     std::int32_t hint);
// pDst[k] = f * sum pSrc[n] e^(-2 pi i nk/N); pDst may equal pSrc. pBuffer:
// the record's work size plus 15 bytes, or nil to allocate per call.
VectorStatus ippsFFTFwd_CToC_64fc(const Complex64f* pSrc, Complex64f* pDst, const FFTSpec* pFFTSpec,
                                  std::uint8_t* pBuffer);
// pDst[n] = f * sum pSrc[k] e^(+2 pi i nk/N); pDst may equal pSrc.
VectorStatus ippsFFTInv_CToC_64fc(const Complex64f* pSrc, Complex64f* pDst, const FFTSpec* pFFTSpec,
                                  std::uint8_t* pBuffer);
// Releases a complex record: -8 for nil, -17 for a record of another kind.
VectorStatus ippsFFTFree_C_64fc(FFTSpec* pFFTSpec);

}  // namespace vx::vm
