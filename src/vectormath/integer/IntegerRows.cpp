/*
 * Builds the list of 28 rows for the scaled integer, logic and shift kernels of SLBasicDispatcher.
 * Each row is tagged Signal, and the list keeps the order of the slots declared in IntegerRows.h.
 * The logic rows mix constant and array forms rather than grouping them, so the position of a name
 * in this list says nothing about its kind.
 */
#include "vectormath/integer/IntegerRows.h"

namespace vx::binding {

// Each name here matches a VX_SLOT in IntegerRows.h, and the two lists keep the same order. A
// kernel added there needs its row here too, or it will be missing from this list.
RowList IntegerRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsAndC_32u_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsOrC_32u_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsOr_32u_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsXorC_32u_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsXor_32u_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsAnd_32u_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsDotProd_32s_Sfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubC_32s_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsAddC_32s_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsAddC_32s_Sfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsAndC_32u),
      VX_ROW(Signal, SLBasicDispatcher, ippsAdd_32s_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsMulC_32s_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsAdd_8u_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsDiv_32s_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsMul_32s_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsMul_8u_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsSub_32s_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsSub_8u_ISfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubC_32s_Sfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubCRev_32s_Sfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsMulC_32s_Sfs),
      VX_ROW(Signal, SLBasicDispatcher, ippsOrC_32u),
      VX_ROW(Signal, SLBasicDispatcher, ippsXorC_32u),
      VX_ROW(Signal, SLBasicDispatcher, ippsLShiftC_32s),
      VX_ROW(Signal, SLBasicDispatcher, ippsRShiftC_32s),
      VX_ROW(Signal, SLBasicDispatcher, ippsLShiftC_32s_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsRShiftC_32s_I),
  };
}

}  // namespace vx::binding
