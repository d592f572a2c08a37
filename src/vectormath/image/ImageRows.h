/*
 * Declares a VX_SLOT in SLBasicDispatcher for each of nine image entries, whose declarations come
 * from the included kernel headers. It also declares the function that returns their rows;
 * ImageRows.cpp lists the same nine names in the same order.
 */
#pragma once
// Slots and rows of the image kernels.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/image/AlphaComposition.h"
#include "vectormath/image/ImageCopy.h"
#include "vectormath/image/ImageLut.h"
#include "vectormath/image/ImageMirror.h"
#include "vectormath/image/ImageNormDiff.h"

namespace vx::SLBasicDispatcher {
VX_SLOT(ippiMirror_8u_C3IR);
VX_SLOT(ippiCopy_32s_C1R);
VX_SLOT(ippiAlphaComp_8u_AC4R);
VX_SLOT(ippiCopy_8u_C4R);
VX_SLOT(ippiSet_8u_C4R);
VX_SLOT(ippiLUT_Linear_8u_C4R);
VX_SLOT(ippiNormDiff_L1_8u_C1R);
VX_SLOT(ippiMirror_8u_C4R);
VX_SLOT(ippiMirror_8u_C3R);
}  // namespace vx::SLBasicDispatcher

namespace vx::binding {
RowList ImageRowsOfBasicDispatcher();
}
