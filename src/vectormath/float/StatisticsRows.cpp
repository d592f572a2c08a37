/*
 * Builds the binding rows of the statistics entries declared in StatisticsKernels.h: one list for
 * the basic dispatcher and one for the norm dispatcher, which between them name each of that
 * header's eighteen entries once. Each row names the Signal group, a dispatcher namespace and an
 * entry whose slot StatisticsRows.h declares.
 */
#include "vectormath/float/StatisticsRows.h"

namespace vx::binding {

// The rows follow the slot order of StatisticsRows.h, one row per slot.
RowList StatisticsRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsNormDiff_L1_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsNormDiff_L2_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsNormDiff_Inf_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMean_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMean_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsStdDev_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMinIndx_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMaxIndx_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsNormalize_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsNormalize_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsDotProd_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsDotProd_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsNormalize_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsMax_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMin_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMinMax_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSum_64f),
  };
}

RowList StatisticsRowsOfNormDispatcher() {
  return {
      VX_ROW(Signal, SLNormDispatcher, ippsNorm_L2_64fc64f),
  };
}

}  // namespace vx::binding
