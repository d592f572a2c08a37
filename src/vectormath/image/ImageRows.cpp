/*
 * Builds the list of rows for the nine image kernels of SLBasicDispatcher. There is one VX_ROW per
 * VX_SLOT declared in ImageRows.h, in the same order, and each row is tagged Image.
 */
#include "vectormath/image/ImageRows.h"

namespace vx::binding {

RowList ImageRowsOfBasicDispatcher() {
  return {
      VX_ROW(Image, SLBasicDispatcher, ippiMirror_8u_C3IR),
      VX_ROW(Image, SLBasicDispatcher, ippiCopy_32s_C1R),
      VX_ROW(Image, SLBasicDispatcher, ippiAlphaComp_8u_AC4R),
      VX_ROW(Image, SLBasicDispatcher, ippiCopy_8u_C4R),
      VX_ROW(Image, SLBasicDispatcher, ippiSet_8u_C4R),
      VX_ROW(Image, SLBasicDispatcher, ippiLUT_Linear_8u_C4R),
      VX_ROW(Image, SLBasicDispatcher, ippiNormDiff_L1_8u_C1R),
      VX_ROW(Image, SLBasicDispatcher, ippiMirror_8u_C4R),
      VX_ROW(Image, SLBasicDispatcher, ippiMirror_8u_C3R),
  };
}

}  // namespace vx::binding
