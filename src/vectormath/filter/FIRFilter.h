#pragma once
// Single-rate FIR filter of doubles: y[n] = sum_{k=0..T-1} h[k] x[n - k], the
// state carrying the last T inputs from call to call, so that any sequence of
// block and one-sample calls on one state filters one continuous signal.
//
// Short blocks and short filters are summed directly, every output in
// extended precision rounded once (bit-identical between the block and the
// one-sample entry); blocks above 511 samples through 32 taps or more go by
// overlap-save through the real FFT. A state has no lock: calls on one state
// must not overlap.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx::vm {

// One block from AlignedAlloc: this header, then the arrays it points to, each
// on a 16-byte boundary. The record of the transform path is owned apart.
struct FIRState {
  std::uint32_t tag;        // 0x46493133 while the state is alive
  double* taps;             // T taps, reversed: taps[i] = h[T - 1 - i]
  double* dlyLine;          // 3T + 4 doubles; the last T inputs, oldest first, from dlyIndex
  std::int32_t tapsLen;     // T
  std::int32_t blockLimit;  // T rounded up to a multiple of 4, plus 1
  fft::FFTSpec* spec;       // real record of the transform path (inverse scaled), or nil
  double* tapsSpectrum;     // N doubles: h zero-padded, in NyquistSecond layout; or nil
  std::int32_t fftLen;      // N, or -1 when the filter has no transform path
  std::int32_t dlyIndex;    // start of the history window in dlyLine
  double* fftBuffer;        // N doubles of scratch for the transform path
  std::uint8_t* workArea;   // the transforms' work memory, or nil when they need none
  std::uint32_t owned;      // 1 for a state made by ippsFIRInitAlloc_64f
};

// Makes a state for the taps pTaps[0..tapsLen-1] and the inputs before the
// first sample, pDlyLine[k] = x[-1 - k] (nil: zeros). Checks: ppState or pTaps
// nil (-8), tapsLen < 1 (-26). -9 when memory is short, or the FFT record's
// status when no transform fits the filter; *ppState is nil on every failure
// after the checks.
VectorStatus ippsFIRInitAlloc_64f(FIRState** ppState, const double* pTaps, std::int32_t tapsLen,
                                  const double* pDlyLine);

// pDst[0..numIters-1] = the next numIters outputs for the inputs pSrc. pDst
// must not overlap pSrc. Checks: pState, pSrc or pDst nil (-8), numIters < 1
// (-6), a state of another kind (-17).
VectorStatus ippsFIR_64f(const double* pSrc, double* pDst, std::int32_t numIters, FIRState* pState);

// *pDstVal = the output for the next input src. Checks: pState or pDstVal nil
// (-8), a state of another kind (-17).
VectorStatus ippsFIROne_64f(double src, double* pDstVal, FIRState* pState);

// Releases the state and its record: nil (-8), a state of another kind (-17).
VectorStatus ippsFIRFree_64f(FIRState* pState);

}  // namespace vx::vm
