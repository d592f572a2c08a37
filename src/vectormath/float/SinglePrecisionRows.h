#pragma once
// Slots and rows of the float kernels of the audio dispatcher.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/float/PeriodicityEstimator.h"
#include "vectormath/float/SinglePrecisionKernels.h"

namespace vx::ALDispatcher {
VX_SLOT(ippsSum_32f);
VX_SLOT(ippsSqr_32f_I);
VX_SLOT(ippsMulC_32f);
VX_SLOT(ippsDivC_32f_I);
VX_SLOT(ippsSampleDown_32f);
VX_SLOT(ippsPeriodicityLSPE_32f);
VX_SLOT(ippsCompensateOffset_32f_I);
}  // namespace vx::ALDispatcher

namespace vx::binding {
RowList SinglePrecisionRowsOfAudioDispatcher();
}
