#pragma once
// Slots and rows of the IIR filters. The basic dispatcher binds the creation,
// block and release entries of doubles; the audio dispatcher the one-sample
// entry of doubles, which takes the basic dispatcher's states, and every
// entry of floats.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/filter/IIRFilter.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsIIR_64f);
VX_SLOT(ippsIIRFree_64f);
VX_SLOT(ippsIIRInitAlloc_64f);
VX_SLOT(ippsIIRInitAlloc_BiQuad_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::ALDispatcher {
VX_SLOT(ippsIIROne_64f);
VX_SLOT(ippsIIRFree_32f);
VX_SLOT(ippsIIRInitAlloc_32f);
VX_SLOT(ippsIIR_32f);
VX_SLOT(ippsIIR_32f_I);
VX_SLOT(ippsIIRInit_BiQuad_32f);
VX_SLOT(ippsIIRGetStateSize_BiQuad_32f);
}  // namespace vx::ALDispatcher

namespace vx::binding {
RowList IIRRowsOfBasicDispatcher();
RowList IIRRowsOfAudioDispatcher();
}  // namespace vx::binding
