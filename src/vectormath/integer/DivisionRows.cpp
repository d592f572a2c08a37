#include "vectormath/integer/DivisionRows.h"

namespace vx::binding {

RowList DivisionRowsOfAudioBasicDispatcher() {
  return {
      VX_ROW(Image, ALBasicDispatcher, ippiDiv_8u_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiDiv_16s_C1IRSfs),
      // Looked up in the image libraries although it is a signal entry.
      VX_ROW(Image, ALBasicDispatcher, ippsDivC_8u_Sfs),
      VX_ROW(Image, ALBasicDispatcher, ippiDivC_8u_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiDivC_8u_C1RSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiDivC_16s_C1IRSfs),
      VX_ROW(Image, ALBasicDispatcher, ippiDivC_16s_C1RSfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsDivC_16s_ISfs),
      VX_ROW(Signal, ALBasicDispatcher, ippsDivC_16s_Sfs),
  };
}

}  // namespace vx::binding
