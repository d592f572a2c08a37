/*
 * Lists the scope dispatcher's eight rows in the slot order of ScopeRows.h: the four-channel byte
 * picture fill as an Image row, and the other seven, including the double-to-float conversion, as
 * Signal rows.
 */
#include "vectormath/memory/ScopeRows.h"

namespace vx::binding {

RowList ScopeRowsOfScopeDispatcher() {
  return {
      VX_ROW(Image, SLScopeDispatcher, ippiSet_8u_C4R),
      VX_ROW(Signal, SLScopeDispatcher, ippsConvert_64f32f),
      VX_ROW(Signal, SLScopeDispatcher, ippsMove_8u),
      VX_ROW(Signal, SLScopeDispatcher, ippsSubCRev_32s_ISfs),
      VX_ROW(Signal, SLScopeDispatcher, ippsSubCRev_64f_I),
      VX_ROW(Signal, SLScopeDispatcher, ippsSubCRev_32f_I),
      VX_ROW(Signal, SLScopeDispatcher, ippsThreshold_LT_32s_I),
      VX_ROW(Signal, SLScopeDispatcher, ippsThreshold_GT_32s_I),
  };
}

}  // namespace vx::binding
