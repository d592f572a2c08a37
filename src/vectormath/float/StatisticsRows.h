/*
 * Declares one dispatch slot per statistics entry, with seventeen under SLBasicDispatcher and
 * ippsNorm_L2_64fc64f alone under SLNormDispatcher, plus the two functions in StatisticsRows.cpp
 * that return their rows.
 */
#pragma once
// Slots and rows of the statistics and norms.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/float/StatisticsKernels.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsNormDiff_L1_64f);
VX_SLOT(ippsNormDiff_L2_64f);
VX_SLOT(ippsNormDiff_Inf_64f);
VX_SLOT(ippsMean_64f);
VX_SLOT(ippsMean_32f);
VX_SLOT(ippsStdDev_64f);
VX_SLOT(ippsMinIndx_64f);
VX_SLOT(ippsMaxIndx_64f);
VX_SLOT(ippsNormalize_32f);
VX_SLOT(ippsNormalize_64f);
VX_SLOT(ippsDotProd_64f);
VX_SLOT(ippsDotProd_64fc);
VX_SLOT(ippsNormalize_64fc);
VX_SLOT(ippsMax_64f);
VX_SLOT(ippsMin_64f);
VX_SLOT(ippsMinMax_64f);
VX_SLOT(ippsSum_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::SLNormDispatcher {
VX_SLOT(ippsNorm_L2_64fc64f);
}  // namespace vx::SLNormDispatcher

namespace vx::binding {
// The rows come back in the same order as the slots above.
RowList StatisticsRowsOfBasicDispatcher();
RowList StatisticsRowsOfNormDispatcher();
}  // namespace vx::binding
