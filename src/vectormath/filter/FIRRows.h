#pragma once
// Slots and rows of the FIR filter. The basic dispatcher binds the creation,
// block and release entries, the audio dispatcher the one-sample entry; the
// own routines of both share one state layout.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/filter/FIRFilter.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsFIR_64f);
VX_SLOT(ippsFIRFree_64f);
VX_SLOT(ippsFIRInitAlloc_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::ALDispatcher {
VX_SLOT(ippsFIROne_64f);
}  // namespace vx::ALDispatcher

namespace vx::binding {
RowList FIRRowsOfBasicDispatcher();
RowList FIRRowsOfAudioDispatcher();
}  // namespace vx::binding
