/*
 * Lists the fifteen memory kernels of MemoryKernels.h as Signal rows of SLBasicDispatcher, one
 * VX_ROW per VX_SLOT declared in MemoryRows.h and in the same order as those slots. Every row here
 * names a memory kernel and nothing else.
 */
#include "vectormath/memory/MemoryRows.h"

namespace vx::binding {

RowList MemoryRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsCopy_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsCopy_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsMove_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsCopy_8u),
      VX_ROW(Signal, SLBasicDispatcher, ippsSet_32s),
      VX_ROW(Signal, SLBasicDispatcher, ippsSet_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSet_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsSet_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsSet_8u),
      VX_ROW(Signal, SLBasicDispatcher, ippsZero_16s),
      VX_ROW(Signal, SLBasicDispatcher, ippsZero_32s),
      VX_ROW(Signal, SLBasicDispatcher, ippsZero_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsZero_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsZero_64fc),
      VX_ROW(Signal, SLBasicDispatcher, ippsZero_8u),
  };
}

}  // namespace vx::binding
