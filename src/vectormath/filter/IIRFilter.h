#pragma once
// IIR filters of doubles and floats: one stage of any order N, or a cascade of
// second-order sections (biquads), in transposed direct form II. With the
// coefficients divided by a0 (Bk = bk/a0, Ak = ak/a0), per input x:
//   y = B0 x + z0;  zj <- z(j+1) + B(j+1) x - A(j+1) y,  j = 0..N-1, zN = 0.
// Arithmetic is in extended precision on stored values; outputs and delay
// values are rounded to the element type whenever they are stored. A state has
// no lock: calls on one state must not overlap.
//
// Coefficients as given (pTaps): one stage, b0..bN then a0..aN (2N + 2
// values); biquads, b0 b1 b2 a0 a1 a2 per section. Initial delay values
// (pDlyLine, nil for zeros): one stage, z0..z(N-1); biquads, z0 z1 per section.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// The header of a state: its first 48 bytes; the coefficients follow at byte
// 48, the delay values at the next 16-byte boundary after them. T is the
// element type, double or float.
template <class T>
struct IIRState {
  std::uint32_t tag;      // the kind: one stage or biquads, of doubles or floats
  T* taps;                // one stage: B0..BN, A1..AN; biquads: B0 B1 B2 A1 A2 per section
  T* dlyLine;             // one stage: z0..zN (zN always 0); biquads: z0 z1 per section
  std::int32_t length;    // one stage: N; biquads: 2 x sections
  std::int32_t sections;  // biquads: their number; one stage: 0
  std::uint32_t owned;    // 1 when the state is a block the entry allocated
};

// Makes a one-stage state of `order` (2 x order + 2 coefficients, `order`
// delay values). Checks: pTaps or ppState nil (-8), order < 0 (-25); then -9
// when memory is short, -10 when a0 is 0 or NaN. *ppState is nil on every
// failure after the checks.
VectorStatus ippsIIRInitAlloc_64f(IIRState<double>** ppState, const double* pTaps,
                                  std::int32_t order, const double* pDlyLine);
VectorStatus ippsIIRInitAlloc_32f(IIRState<float>** ppState, const float* pTaps, std::int32_t order,
                                  const float* pDlyLine);

// Makes a biquad state of numBq sections. Checks: pTaps or ppState nil (-8),
// numBq < 1 (-25); then -9 when memory is short, -10 when a section's a0 or b0
// is 0 or NaN. *ppState is nil on every failure after the checks.
VectorStatus ippsIIRInitAlloc_BiQuad_64f(IIRState<double>** ppState, const double* pTaps,
                                         std::int32_t numBq, const double* pDlyLine);

// *pBufferSize = the bytes a biquad state of floats of numBq sections needs in
// a caller's buffer (112 for one section). Checks: pBufferSize nil (-8), numBq
// below 1 or a size beyond 32 bits (-25).
VectorStatus ippsIIRGetStateSize_BiQuad_32f(std::int32_t numBq, std::int32_t* pBufferSize);

// Builds a biquad state of floats in pBuf (from its first 16-byte boundary),
// allocating nothing. Checks: pTaps, ppState or pBuf nil (-8), numBq as for
// the size (-25); -10 as for doubles, leaving *ppState nil and no usable state
// in the buffer.
VectorStatus ippsIIRInit_BiQuad_32f(IIRState<float>** ppState, const float* pTaps,
                                    std::int32_t numBq, const float* pDlyLine, std::uint8_t* pBuf);

// pDst[0..len-1] = the next len outputs; pDst may equal pSrc. Checks: pState,
// pSrc or pDst nil (-8), len < 1 (-6), not a state of the element type (-17).
VectorStatus ippsIIR_64f(const double* pSrc, double* pDst, std::int32_t len,
                         IIRState<double>* pState);
VectorStatus ippsIIR_32f(const float* pSrc, float* pDst, std::int32_t len, IIRState<float>* pState);
VectorStatus ippsIIR_32f_I(float* pSrcDst, std::int32_t len, IIRState<float>* pState);

// *pDstVal = the output for the next input src, sharing the delay values with
// ippsIIR_64f. Checks: pState or pDstVal nil (-8), not a state of doubles (-17).
VectorStatus ippsIIROne_64f(double src, double* pDstVal, IIRState<double>* pState);

// Releases a state the entries allocated; one in a caller's buffer is left
// alone. Checks: nil (-8), not a state of the element type (-17).
VectorStatus ippsIIRFree_64f(IIRState<double>* pState);
VectorStatus ippsIIRFree_32f(IIRState<float>* pState);

}  // namespace vx::vm
