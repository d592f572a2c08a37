#pragma once
// Slots and rows of the type conversions and byte swaps.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/integer/ByteSwaps.h"
#include "vectormath/integer/TypeConversions.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsConvert_16s64f_Sfs);
VX_SLOT(ippsConvert_32f64f);
VX_SLOT(ippsConvert_64f32f);
VX_SLOT(ippsConvert_64f32s_Sfs);
VX_SLOT(ippsConvert_32s64f);
VX_SLOT(ippsConvert_32f32s_Sfs);
VX_SLOT(ippsConvert_32s32f);
VX_SLOT(ippsSwapBytes_16u);
VX_SLOT(ippsSwapBytes_24u);
VX_SLOT(ippsSwapBytes_32u);
VX_SLOT(ippsSwapBytes_32u_I);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
RowList ConversionRowsOfBasicDispatcher();
}
