/*
 * Declares, in vx::SLBasicDispatcher, a slot named after each of the nine convolution and
 * correlation entries, and the function that returns their rows.
 */
#pragma once
// Slots and rows of convolution and correlation.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/filter/Convolution.h"
#include "vectormath/filter/Correlation.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsConv_64f);
VX_SLOT(ippsAutoCorr_NormA_64f);
VX_SLOT(ippsAutoCorr_NormB_64f);
VX_SLOT(ippsCrossCorr_64f);
VX_SLOT(ippsAutoCorr_64fc);
VX_SLOT(ippsAutoCorr_NormA_64fc);
VX_SLOT(ippsAutoCorr_NormB_64fc);
VX_SLOT(ippsCrossCorr_64fc);
VX_SLOT(ippsAutoCorr_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
RowList CorrelationRowsOfBasicDispatcher();
}
