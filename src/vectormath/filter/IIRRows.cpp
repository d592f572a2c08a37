/*
 * Lists the IIR filters' rows per dispatcher: the basic one gets the entries of doubles except the
 * one-sample entry.
 */
#include "vectormath/filter/IIRRows.h"

namespace vx::binding {

RowList IIRRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsIIR_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsIIRFree_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsIIRInitAlloc_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsIIRInitAlloc_BiQuad_64f),
  };
}

// The audio dispatcher gets that one-sample entry of doubles, which takes the basic dispatcher's
// states, and every entry of floats.
RowList IIRRowsOfAudioDispatcher() {
  return {
      VX_ROW(Signal, ALDispatcher, ippsIIROne_64f),
      VX_ROW(Signal, ALDispatcher, ippsIIRFree_32f),
      VX_ROW(Signal, ALDispatcher, ippsIIRInitAlloc_32f),
      VX_ROW(Signal, ALDispatcher, ippsIIR_32f),
      VX_ROW(Signal, ALDispatcher, ippsIIR_32f_I),
      VX_ROW(Signal, ALDispatcher, ippsIIRInit_BiQuad_32f),
      VX_ROW(Signal, ALDispatcher, ippsIIRGetStateSize_BiQuad_32f),
  };
}

}  // namespace vx::binding
