/*
 * Declares a VX_SLOT in SLBasicDispatcher for each of 28 integer entries: bitwise logic and shifts
 * from BitKernels.h, and scaled arithmetic from the other included header. It also declares the
 * function that returns their rows.
 */
#pragma once
// Slots and rows of the scaled integer, logic and shift kernels.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/integer/BitKernels.h"
#include "vectormath/integer/ScaledIntegerKernels.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippsAndC_32u_I);
VX_SLOT(ippsOrC_32u_I);
VX_SLOT(ippsOr_32u_I);
VX_SLOT(ippsXorC_32u_I);
VX_SLOT(ippsXor_32u_I);
VX_SLOT(ippsAnd_32u_I);
VX_SLOT(ippsDotProd_32s_Sfs);
VX_SLOT(ippsSubC_32s_ISfs);
VX_SLOT(ippsAddC_32s_ISfs);
VX_SLOT(ippsAddC_32s_Sfs);
VX_SLOT(ippsAndC_32u);
VX_SLOT(ippsAdd_32s_ISfs);
VX_SLOT(ippsMulC_32s_ISfs);
VX_SLOT(ippsAdd_8u_ISfs);
VX_SLOT(ippsDiv_32s_ISfs);
VX_SLOT(ippsMul_32s_ISfs);
VX_SLOT(ippsMul_8u_ISfs);
VX_SLOT(ippsSub_32s_ISfs);
VX_SLOT(ippsSub_8u_ISfs);
VX_SLOT(ippsSubC_32s_Sfs);
VX_SLOT(ippsSubCRev_32s_Sfs);
VX_SLOT(ippsMulC_32s_Sfs);
VX_SLOT(ippsOrC_32u);
VX_SLOT(ippsXorC_32u);
VX_SLOT(ippsLShiftC_32s);
VX_SLOT(ippsRShiftC_32s);
VX_SLOT(ippsLShiftC_32s_I);
VX_SLOT(ippsRShiftC_32s_I);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
// This function is defined in IntegerRows.cpp, whose list names the same 28 slots in the order
// used above.
RowList IntegerRowsOfBasicDispatcher();
}
