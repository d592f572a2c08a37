/*
 * Lists the binding rows for the slots that SaturatingRows.h declares. The first function gives
 * one VX_ROW per slot of vx::ALBasicDispatcher, in the header's declaration order, and tags each
 * ippi region entry Image and each ipps vector entry Signal. The second gives the single row of
 * vx::ALDispatcher.
 */
#include "vectormath/integer/SaturatingRows.h"

namespace vx::binding {

// Returns 36 rows: 23 Image rows for the region entries, then 13 Signal rows for the vector
// entries. The Set rows include one 32-bit entry, ippiSet_32s_C1R, beside the 8-bit and 16-bit
// ones.
RowList SaturatingRowsOfAudioBasicDispatcher() {
  return {
      VX_ROW(Image, ALBasicDispatcher, ippiAdd_8u_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiAdd_16s_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiSub_8u_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiSub_16s_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiMul_8u_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiMul_16s_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiSet_8u_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiSet_16s_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiSet_32s_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiAddC_8u_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiAddC_8u_C1RSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiAddC_16s_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiAddC_16s_C1RSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiSubC_8u_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiSubC_8u_C1RSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiSubC_16s_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiSubC_16s_C1RSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiMulC_8u_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiMulC_8u_C1RSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiMulC_16s_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiMulC_16s_C1RSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiCopy_8u_C1R),
      VX_ROW(Image, ALBasicDispatcher, ippiCopy_16s_C1R),
      VX_ROW(Signal, ALBasicDispatcher, ippsSet_16s),
      VX_ROW(Signal, ALBasicDispatcher, ippsAddC_8u_ISfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsAddC_8u_Sfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsAddC_16s_ISfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsAddC_16s_Sfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsSubC_8u_ISfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsSubC_8u_Sfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsSubC_16s_ISfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsSubC_16s_Sfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsMulC_8u_ISfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsMulC_8u_Sfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsMulC_16s_ISfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsMulC_16s_Sfs),
  };
}

// Holds only the in-place 16-bit vector addition, which is registered under vx::ALDispatcher
// rather than the basic dispatcher.
RowList SaturatingRowsOfAudioDispatcher() {
  return {
      VX_ROW(Signal, ALDispatcher, ippsAdd_16s_I),
  };
}

}  // namespace vx::binding
