/*
 * Lists the FIR filter's rows per dispatcher: creation, block and release entries for the basic
 * one, the one-sample entry for audio.
 */
#include "vectormath/filter/FIRRows.h"

namespace vx::binding {

RowList FIRRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsFIR_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsFIRFree_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsFIRInitAlloc_64f),
  };
}

RowList FIRRowsOfAudioDispatcher() {
  return {
      VX_ROW(Signal, ALDispatcher, ippsFIROne_64f),
  };
}

}  // namespace vx::binding
