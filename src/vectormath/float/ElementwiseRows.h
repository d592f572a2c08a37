/*
 * Declares, in namespace SLBasicDispatcher, one slot per element-wise kernel of
 * ElementwiseKernels.h, in the same order ElementwiseRows.cpp lists its rows, plus the function
 * that builds those rows.
 */
#pragma once
// Slots and rows of the element-wise kernels.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/float/ElementwiseKernels.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsThreshold_32f_I);
VX_SLOT(ippsThreshold_64f_I);
VX_SLOT(ippsThreshold_64f);
VX_SLOT(ippsAbs_64f_I);
VX_SLOT(ippsAbs_64f);
VX_SLOT(ippsSqr_64f_I);
VX_SLOT(ippsSqr_64f);
VX_SLOT(ippsSqrt_64f_I);
VX_SLOT(ippsSqrt_64f);
VX_SLOT(ippsPowerSpectr_64fc);
VX_SLOT(ippsPhase_64fc);
VX_SLOT(ippsMagnitude_64fc);
VX_SLOT(ippsSqr_64fc);
VX_SLOT(ippsSqrt_64fc_I);
VX_SLOT(ippsSqrt_64fc);
VX_SLOT(ippsSqr_64fc_I);
VX_SLOT(ippsThreshold_64fc);
VX_SLOT(ippsThreshold_64fc_I);
VX_SLOT(ippsRealToCplx_64f);
VX_SLOT(ippsRealToCplx_32f);
VX_SLOT(ippsReal_64fc);
VX_SLOT(ippsImag_64fc);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
// Builds the 22 rows afresh on each call; defined in ElementwiseRows.cpp.
RowList ElementwiseRowsOfBasicDispatcher();
}
