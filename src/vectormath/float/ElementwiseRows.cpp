/*
 * Lists one row per element-wise kernel of ElementwiseKernels.h, 22 in all. Each row names that
 * kernel's slot in SLBasicDispatcher as declared in ElementwiseRows.h, and the rows follow the
 * same order as those slot declarations.
 */
#include "vectormath/float/ElementwiseRows.h"

namespace vx::binding {

// Each row refers to a slot by the name declared in ElementwiseRows.h, so a kernel added to this
// list also needs its VX_SLOT line there.
RowList ElementwiseRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsThreshold_32f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsThreshold_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsThreshold_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsAbs_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsAbs_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSqr_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsSqr_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSqrt_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsSqrt_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsPowerSpectr_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsPhase_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsMagnitude_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsSqr_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsSqrt_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsSqrt_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsSqr_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsThreshold_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsThreshold_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsRealToCplx_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsRealToCplx_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsReal_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsImag_64fc),
  };
}

}  // namespace vx::binding
