#pragma once
// Slots and rows of the scaled 8-bit and 16-bit division, and the in-place
// 8-bit division by a constant that the audio buffer calls.

#include "vectormath/binding/DispatchSlot.h"
#include "vectormath/integer/ScaledDivision.h"

namespace vx::ALBasicDispatcher {
VX_SLOT(ippiDiv_8u_C1IRSfs);
VX_SLOT(ippiDiv_16s_C1IRSfs);
VX_SLOT(ippsDivC_8u_Sfs);
VX_SLOT(ippiDivC_8u_C1IRSfs);
VX_SLOT(ippiDivC_8u_C1RSfs);
VX_SLOT(ippiDivC_16s_C1IRSfs);
VX_SLOT(ippiDivC_16s_C1RSfs);
VX_SLOT(ippsDivC_16s_ISfs);
VX_SLOT(ippsDivC_16s_Sfs);

// pSrcDst[i] = pSrcDst[i] / val, as ippsDivC_8u_Sfs does with the samples as
// both source and destination: a call through that slot, not a bound name of
// its own, so the library's function serves it when the library has one.
inline VectorStatus ippsDivC_8u_ISfs(std::uint8_t val, std::uint8_t* pSrcDst, std::int32_t len,
                                     std::int32_t scaleFactor) {
  return ippsDivC_8u_Sfs(pSrcDst, val, pSrcDst, len, scaleFactor);
}
}  // namespace vx::ALBasicDispatcher

namespace vx::binding {
RowList DivisionRowsOfAudioBasicDispatcher();
}
