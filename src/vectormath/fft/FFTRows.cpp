/*
 * Builds each dispatcher's row list from the slots its header namespace declares, with VX_ROW
 * pairing each slot with the entry of the same name.
 */
#include "vectormath/fft/FFTRows.h"

namespace vx::binding {

// Nine rows, covering both the real and the complex transforms.
RowList FFTRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsFFTFree_R_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsFFTInitAlloc_R_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsConjCcs_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsFFTFwd_RToCCS_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsFFTFree_C_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsFFTInitAlloc_C_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsFFTInv_CToC_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsFFTFwd_CToC_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsFFTInv_CCSToR_64f),
  };
}

// Only four real-transform rows, with no inverse or complex entries.
RowList FFTRowsOfAudioDispatcher() {
  return {
      VX_ROW(Signal, ALDispatcher, ippsFFTInitAlloc_R_64f),
      VX_ROW(Signal, ALDispatcher, ippsFFTFree_R_64f),
      VX_ROW(Signal, ALDispatcher, ippsConjCcs_64fc_I),
      VX_ROW(Signal, ALDispatcher, ippsFFTFwd_RToCCS_64f),
  };
}

}  // namespace vx::binding
