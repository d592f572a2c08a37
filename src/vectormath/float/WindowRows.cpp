/*
 * Builds the binding rows of the fifteen window entries, each under SLBasicDispatcher in the
 * Signal group: the five complex in-place entries come first, then each window's real in-place and
 * real out-of-place entries.
 */
#include "vectormath/float/WindowRows.h"

namespace vx::binding {

// The order matches the slots declared in WindowRows.h, one row per slot.
RowList WindowRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsWinBartlett_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinBlackman_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinHamming_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinHann_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinKaiser_64fc_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinBartlett_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinBartlett_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinBlackman_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinBlackman_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinHamming_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinHamming_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinHann_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinHann_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinKaiser_64f_I),
      VX_ROW(Signal, SLBasicDispatcher, ippsWinKaiser_64f),
  };
}

}  // namespace vx::binding
