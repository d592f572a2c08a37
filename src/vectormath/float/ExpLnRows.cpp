/*
 * Lists the four exponential and logarithm rows, each naming its SLBasicDispatcher slot declared
 * in ExpLnRows.h.
 */
#include "vectormath/float/ExpLnRows.h"

namespace vx::binding {

RowList ExpLnRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsExp_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsExp_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsLn_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsLn_64f),
  };
}

}  // namespace vx::binding
