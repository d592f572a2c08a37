#pragma once
// The entries bound only by the scope dispatcher. It also binds the picture
// fill and the float conversion, whose routines it shares with the basic
// dispatcher (ImageCopy.h, TypeConversions.h). Checks run in the order stated
// per entry; nothing is written when one fails.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"

namespace vx::vm {

// Copies len bytes; the arrays may overlap in either direction.
VectorStatus ippsMove_8u(const std::uint8_t* pSrc, std::uint8_t* pDst, std::int32_t len);
// pSrcDst[i] = saturate(roundEven((val - pSrcDst[i]) * 2^-scaleFactor)).
VectorStatus ippsSubCRev_32s_ISfs(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len,
                                  std::int32_t scaleFactor);
// pSrcDst[i] = val - pSrcDst[i], in extended precision, rounded once.
VectorStatus ippsSubCRev_64f_I(double val, double* pSrcDst, std::int32_t len);
VectorStatus ippsSubCRev_32f_I(float val, float* pSrcDst, std::int32_t len);
// Elements below (LT) or above (GT) level become level.
VectorStatus ippsThreshold_LT_32s_I(std::int32_t* pSrcDst, std::int32_t len, std::int32_t level);
VectorStatus ippsThreshold_GT_32s_I(std::int32_t* pSrcDst, std::int32_t len, std::int32_t level);

}  // namespace vx::vm
