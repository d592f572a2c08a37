/*
 * Declares one VX_SLOT in vx::SLScopeDispatcher for each entry the scope dispatcher binds, taking
 * the picture fill from ImageCopy.h, the conversion from TypeConversions.h and the rest from
 * ScopeKernels.h.
 */
#pragma once
// Slots and rows of the scope dispatcher.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/image/ImageCopy.h"
#include "vectormath/integer/TypeConversions.h"
#include "vectormath/memory/ScopeKernels.h"

namespace vx::SLScopeDispatcher {
VX_SLOT(ippiSet_8u_C4R);
VX_SLOT(ippsConvert_64f32f);
VX_SLOT(ippsMove_8u);
VX_SLOT(ippsSubCRev_32s_ISfs);
VX_SLOT(ippsSubCRev_64f_I);
VX_SLOT(ippsSubCRev_32f_I);
VX_SLOT(ippsThreshold_LT_32s_I);
VX_SLOT(ippsThreshold_GT_32s_I);
}  // namespace vx::SLScopeDispatcher

namespace vx::binding {
RowList ScopeRowsOfScopeDispatcher();
}  // namespace vx::binding
