#pragma once
// The entries bound only by the scope dispatcher. It also binds the float
// conversion, whose routine it shares with the basic dispatcher
// (TypeConversions.h), and the picture fill. Checks run in the order stated
// per entry; nothing is written when one fails.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Every 4-byte pixel of the region = value[0..3]. Checks: pDst, value (-8);
// width, height (-6); dstStep < 1 (-14). Rows advance by dstStep bytes;
// bytes between rows are not touched.
VectorStatus ippiSet_8u_C4R(const std::uint8_t* value, std::uint8_t* pDst, std::int32_t dstStep,
                            RegionSize roiSize);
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
