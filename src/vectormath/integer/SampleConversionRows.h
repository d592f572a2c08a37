/*
 * Declares one dispatch slot for each sample conversion and range scaling entry, split between the
 * two dispatcher namespaces. It also declares the two functions that return the matching row
 * lists.
 */
#pragma once
// Slots and rows of the sample conversions and range scalings.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/integer/RangeScaling.h"
#include "vectormath/integer/SampleConversions.h"

namespace vx::ALBasicDispatcher {
VX_SLOT(ippiConvert_8u32f_C1R);
VX_SLOT(ippiConvert_32f8u_C1R);
VX_SLOT(ippiScale_8u16s_C1R);
VX_SLOT(ippiScale_8u32s_C1R);
VX_SLOT(ippiScale_16s8u_C1R);
VX_SLOT(ippiScale_32s8u_C1R);
VX_SLOT(ippsConvert_8s16s);
VX_SLOT(ippiScale_16u8u_C1R);
}  // namespace vx::ALBasicDispatcher

namespace vx::ALDispatcher {
VX_SLOT(ippiConvert_16s32f_C1R);
VX_SLOT(ippiConvert_8s32f_C1R);
VX_SLOT(ippiConvert_32f16s_C1R);
VX_SLOT(ippiConvert_32f8s_C1R);
VX_SLOT(ippsThreshold_LTValGTVal_16s_I);
}  // namespace vx::ALDispatcher

namespace vx::binding {
// Each returns the rows for the slots of the namespace with the matching name above.
RowList SampleConversionRowsOfAudioBasicDispatcher();
RowList SampleConversionRowsOfAudioDispatcher();
}  // namespace vx::binding
