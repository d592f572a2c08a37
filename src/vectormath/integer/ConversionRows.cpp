/*
 * Builds the list of rows for the seven type conversions and four byte swaps of SLBasicDispatcher.
 * Each row is tagged Signal, and the list follows the order of the slots in ConversionRows.h.
 */
#include "vectormath/integer/ConversionRows.h"

namespace vx::binding {

RowList ConversionRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsConvert_16s64f_Sfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsConvert_32f64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsConvert_64f32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsConvert_64f32s_Sfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsConvert_32s64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsConvert_32f32s_Sfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsConvert_32s32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSwapBytes_16u),
      VX_ROW(Signal, SLBasicDispatcher, ippsSwapBytes_24u),
      VX_ROW(Signal, SLBasicDispatcher, ippsSwapBytes_32u),
      VX_ROW(Signal, SLBasicDispatcher, ippsSwapBytes_32u_I),
  };
}

}  // namespace vx::binding
