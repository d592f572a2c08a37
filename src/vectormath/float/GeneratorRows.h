#pragma once
// Slots and rows of the signal generators. Both the basic and the audio
// dispatcher bind the 16-bit uniform generator, each in its own slot.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/float/SignalGenerators.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsVectorJaehne_64f);
VX_SLOT(ippsRandUniform_Direct_16s);
VX_SLOT(ippsRandUniform_Direct_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::ALDispatcher {
VX_SLOT(ippsRandUniform_Direct_16s);
VX_SLOT(ippsRandGauss_Direct_16s);
VX_SLOT(ippsTone_Direct_16s);
VX_SLOT(ippsTriangle_Direct_16s);
}  // namespace vx::ALDispatcher

namespace vx::binding {
RowList GeneratorRowsOfBasicDispatcher();
RowList GeneratorRowsOfAudioDispatcher();
}  // namespace vx::binding
