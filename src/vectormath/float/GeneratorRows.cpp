/*
 * Builds two row lists for the signal generators: three rows for SLBasicDispatcher and four for
 * ALDispatcher, each naming a slot declared in GeneratorRows.h.
 */
#include "vectormath/float/GeneratorRows.h"

namespace vx::binding {

RowList GeneratorRowsOfBasicDispatcher() {
  return {
      VX_ROW(Signal, SLBasicDispatcher, ippsVectorJaehne_64f),
      VX_ROW(Signal, SLBasicDispatcher, ippsRandUniform_Direct_16s),
      VX_ROW(Signal, SLBasicDispatcher, ippsRandUniform_Direct_64f),
  };
}

// ippsRandUniform_Direct_16s appears here again, bound through its ALDispatcher slot rather than
// the basic one.
RowList GeneratorRowsOfAudioDispatcher() {
  return {
      VX_ROW(Signal, ALDispatcher, ippsRandUniform_Direct_16s),
      VX_ROW(Signal, ALDispatcher, ippsRandGauss_Direct_16s),
      VX_ROW(Signal, ALDispatcher, ippsTone_Direct_16s),
      VX_ROW(Signal, ALDispatcher, ippsTriangle_Direct_16s),
  };
}

}  // namespace vx::binding
