/*
 * Builds the basic dispatcher's row list for the four polar conversions, each row naming the
 * Signal group, SLBasicDispatcher and the kernel.
 */
#include "vectormath/float/PolarRows.h"

namespace vx::binding {

RowList PolarRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsCartToPolar_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsPolarToCart_32f),
      VX_ROW(Signal, SLBasicDispatcher, ippsPolarToCart_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsCartToPolar_64f),
  };
}

}  // namespace vx::binding
