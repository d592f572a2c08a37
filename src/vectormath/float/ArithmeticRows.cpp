/*
 * Builds the row list for the vector arithmetic of Arithmetic.h. It makes one VX_ROW per entry,
 * each given the group Signal, the namespace SLBasicDispatcher and the entry's name.
 */
#include "vectormath/float/ArithmeticRows.h"

namespace vx::binding {

// Returns a new list on each call. It holds all 33 entries declared in Arithmetic.h, each once, in
// the same order as the VX_SLOT lines of ArithmeticRows.h, so an entry added to or removed from
// one list goes with the same change in the other.
RowList ArithmeticRowsOfBasicDispatcher() {
  // The rows follow the slot order, not the order of the declarations in Arithmetic.h.
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsSub_32f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsMulC_32f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsMul_32f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsDivC_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsMulC_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubC_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsAddC_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsAddC_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubC_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubC_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsMulC_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsDivC_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsAddC_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsAddC_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsAdd_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsAdd_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsAdd_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsAdd_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsDiv_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsDiv_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsDivC_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsMul_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsMul_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMul_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMul_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsMulC_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsSub_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsSub_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubC_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubCRev_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSubCRev_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsDivC_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsMulC_64fc),
  };
}

}  // namespace vx::binding
