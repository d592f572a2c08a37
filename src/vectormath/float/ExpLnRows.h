#pragma once
// Slots and rows of the exponential and logarithm.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/float/ExpLnKernels.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsExp_64f_I);
VX_SLOT(ippsExp_64f);
VX_SLOT(ippsLn_64f_I);
VX_SLOT(ippsLn_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
RowList ExpLnRowsOfBasicDispatcher();
}
