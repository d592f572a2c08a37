/*
 * Declares, in namespace vx::SLBasicDispatcher, one VX_SLOT for each of the 33 arithmetic entries
 * of Arithmetic.h, and the vx::binding function that lists their rows.
 */
#pragma once
// Slots and rows of the vector arithmetic.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/float/Arithmetic.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsSub_32f_I);
VX_SLOT(ippsMulC_32f_I);
VX_SLOT(ippsMul_32f_I);
VX_SLOT(ippsDivC_64fc_I);
VX_SLOT(ippsMulC_64fc_I);
VX_SLOT(ippsSubC_64fc_I);
VX_SLOT(ippsAddC_64fc_I);
VX_SLOT(ippsAddC_64f);
VX_SLOT(ippsSubC_64f);
VX_SLOT(ippsSubC_64f_I);
VX_SLOT(ippsMulC_64f);
VX_SLOT(ippsDivC_64f);
VX_SLOT(ippsAddC_64f_I);
VX_SLOT(ippsAddC_64fc);
VX_SLOT(ippsAdd_64f);
VX_SLOT(ippsAdd_64f_I);
VX_SLOT(ippsAdd_64fc);
VX_SLOT(ippsAdd_64fc_I);
VX_SLOT(ippsDiv_64f_I);
VX_SLOT(ippsDiv_64fc_I);
VX_SLOT(ippsDivC_64f_I);
VX_SLOT(ippsMul_64f_I);
VX_SLOT(ippsMul_64f);
VX_SLOT(ippsMul_32f);
VX_SLOT(ippsMul_64fc_I);
VX_SLOT(ippsMulC_64f_I);
VX_SLOT(ippsSub_64f_I);
VX_SLOT(ippsSub_64fc_I);
VX_SLOT(ippsSubC_64fc);
VX_SLOT(ippsSubCRev_64f);
VX_SLOT(ippsSubCRev_64fc);
VX_SLOT(ippsDivC_64fc);
VX_SLOT(ippsMulC_64fc);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
// Defined in ArithmeticRows.cpp; its rows name the same entries as the slots above, in the same
// order.
RowList ArithmeticRowsOfBasicDispatcher();
}
