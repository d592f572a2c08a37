/*
 * Declares one VX_SLOT in vx::SLBasicDispatcher for each of the fifteen memory kernels of
 * MemoryKernels.h, and the function in vx::binding whose RowList names the same fifteen entries.
 */
#pragma once
// Slots and rows of the memory kernels.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsCopy_32f);
VX_SLOT(ippsCopy_64f);
VX_SLOT(ippsMove_64f);
VX_SLOT(ippsCopy_8u);
VX_SLOT(ippsSet_32s);
VX_SLOT(ippsSet_64f);
VX_SLOT(ippsSet_32f);
VX_SLOT(ippsSet_64fc);
VX_SLOT(ippsSet_8u);
VX_SLOT(ippsZero_16s);
VX_SLOT(ippsZero_32s);
VX_SLOT(ippsZero_64f);
VX_SLOT(ippsZero_32f);
VX_SLOT(ippsZero_64fc);
VX_SLOT(ippsZero_8u);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
RowList MemoryRowsOfBasicDispatcher();
}
