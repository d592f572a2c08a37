/*
 * Declares one SLBasicDispatcher slot for each of the fifteen window entries of WindowKernels.h,
 * and the function in WindowRows.cpp that lists their rows.
 */
#pragma once
// Slots and rows of the window functions.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/float/WindowKernels.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsWinBartlett_64fc_I);
VX_SLOT(ippsWinBlackman_64fc_I);
VX_SLOT(ippsWinHamming_64fc_I);
VX_SLOT(ippsWinHann_64fc_I);
VX_SLOT(ippsWinKaiser_64fc_I);
VX_SLOT(ippsWinBartlett_64f_I);
VX_SLOT(ippsWinBartlett_64f);
VX_SLOT(ippsWinBlackman_64f_I);
VX_SLOT(ippsWinBlackman_64f);
VX_SLOT(ippsWinHamming_64f_I);
VX_SLOT(ippsWinHamming_64f);
VX_SLOT(ippsWinHann_64f_I);
VX_SLOT(ippsWinHann_64f);
VX_SLOT(ippsWinKaiser_64f_I);
VX_SLOT(ippsWinKaiser_64f);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
// Returns the rows in the slot order above.
RowList WindowRowsOfBasicDispatcher();
}
