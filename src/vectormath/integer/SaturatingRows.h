/*
 * Declares the dispatch slots of two namespaces and the two vx::binding functions that return
 * their rows. Every slot name here reappears in a VX_ROW of SaturatingRows.cpp under the same
 * namespace.
 */
#pragma once
// Slots and rows of the saturating 8-bit and 16-bit kernels and their fills
// and copies.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/integer/SampleFills.h"
#include "vectormath/integer/SaturatingKernels.h"

namespace vx::ALBasicDispatcher {
// Declared in the same order as the rows of SaturatingRowsOfAudioBasicDispatcher: region entries
// first, and vector entries from ippsSet_16s on.
VX_SLOT(ippiAdd_8u_C1IRSfs);
VX_SLOT(ippiAdd_16s_C1IRSfs);
VX_SLOT(ippiSub_8u_C1IRSfs);
VX_SLOT(ippiSub_16s_C1IRSfs);
VX_SLOT(ippiMul_8u_C1IRSfs);
VX_SLOT(ippiMul_16s_C1IRSfs);
VX_SLOT(ippiSet_8u_C1R);
VX_SLOT(ippiSet_16s_C1R);
VX_SLOT(ippiSet_32s_C1R);
VX_SLOT(ippiAddC_8u_C1IRSfs);
VX_SLOT(ippiAddC_8u_C1RSfs);
VX_SLOT(ippiAddC_16s_C1IRSfs);
VX_SLOT(ippiAddC_16s_C1RSfs);
VX_SLOT(ippiSubC_8u_C1IRSfs);
VX_SLOT(ippiSubC_8u_C1RSfs);
VX_SLOT(ippiSubC_16s_C1IRSfs);
VX_SLOT(ippiSubC_16s_C1RSfs);
VX_SLOT(ippiMulC_8u_C1IRSfs);
VX_SLOT(ippiMulC_8u_C1RSfs);
VX_SLOT(ippiMulC_16s_C1IRSfs);
VX_SLOT(ippiMulC_16s_C1RSfs);
VX_SLOT(ippiCopy_8u_C1R);
VX_SLOT(ippiCopy_16s_C1R);
VX_SLOT(ippsSet_16s);
VX_SLOT(ippsAddC_8u_ISfs);
VX_SLOT(ippsAddC_8u_Sfs);
VX_SLOT(ippsAddC_16s_ISfs);
VX_SLOT(ippsAddC_16s_Sfs);
VX_SLOT(ippsSubC_8u_ISfs);
VX_SLOT(ippsSubC_8u_Sfs);
VX_SLOT(ippsSubC_16s_ISfs);
VX_SLOT(ippsSubC_16s_Sfs);
VX_SLOT(ippsMulC_8u_ISfs);
VX_SLOT(ippsMulC_8u_Sfs);
VX_SLOT(ippsMulC_16s_ISfs);
VX_SLOT(ippsMulC_16s_Sfs);
}  // namespace vx::ALBasicDispatcher

namespace vx::ALDispatcher {
VX_SLOT(ippsAdd_16s_I);
}  // namespace vx::ALDispatcher

namespace vx::binding {
// Each call builds and returns a new RowList by value.
RowList SaturatingRowsOfAudioBasicDispatcher();
RowList SaturatingRowsOfAudioDispatcher();
}  // namespace vx::binding
