/*
 * Returns one row per convolution and correlation entry, nine in all, each built with VX_ROW from
 * the Signal group, SLBasicDispatcher and the entry's name, in the order listed.
 */
#include "vectormath/filter/CorrelationRows.h"

namespace vx::binding {

RowList CorrelationRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsConv_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsAutoCorr_NormA_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsAutoCorr_NormB_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsCrossCorr_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsAutoCorr_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsAutoCorr_NormA_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsAutoCorr_NormB_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsCrossCorr_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsAutoCorr_64f),
  };
}

}  // namespace vx::binding
