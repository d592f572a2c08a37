#pragma once
// Slots and rows of the polar conversions.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/float/PolarKernels.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsCartToPolar_32f);
VX_SLOT(ippsPolarToCart_32f);
VX_SLOT(ippsPolarToCart_64f);
VX_SLOT(ippsCartToPolar_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
RowList PolarRowsOfBasicDispatcher();
}
