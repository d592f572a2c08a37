/*
 * Builds the audio dispatcher's row list for the seven float kernels of SinglePrecisionKernels.h
 * and PeriodicityEstimator.h, in the order of the ALDispatcher slots.
 */
#include "vectormath/float/SinglePrecisionRows.h"

namespace vx::binding {

RowList SinglePrecisionRowsOfAudioDispatcher() {
  return {
      VX_ROW(Signal, ALDispatcher, ippsSum_32f),
      VX_ROW(Signal, ALDispatcher, ippsSqr_32f_I),
      VX_ROW(Signal, ALDispatcher, ippsMulC_32f),
      VX_ROW(Signal, ALDispatcher, ippsDivC_32f_I),
      VX_ROW(Signal, ALDispatcher, ippsSampleDown_32f),
      VX_ROW(Signal, ALDispatcher, ippsPeriodicityLSPE_32f),
      VX_ROW(Signal, ALDispatcher, ippsCompensateOffset_32f_I),
  };
}

}  // namespace vx::binding
