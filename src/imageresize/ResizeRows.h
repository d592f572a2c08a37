#pragma once
// Slots and rows of the image resize entries, and the resize dispatcher's
// table that the start-up binds first.

#include "imageresize/ResizeEntries.h"
#include "vectormath/binding/DispatchSlot.h"

namespace vx::SLResizeDispatcher {
VX_SLOT(ippiResize_8u_C3R);
VX_SLOT(ippiResize_8u_C4R);
VX_SLOT(ippiResize_8u_C1R);
VX_SLOT(ippiResize_16u_C1R);
VX_SLOT(ippiResizeCenter_8u_C4R);
}  // namespace vx::SLResizeDispatcher

namespace vx::binding {
RowList ResizeRowsOfResizeDispatcher();
// The resize dispatcher's table, for StartUpSteps::resizeTable.
DispatchTable ResizeDispatcherTable();
}  // namespace vx::binding
