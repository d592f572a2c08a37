#pragma once
// The L1 distance of two one-byte regions.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// *pValue = sum of |pSrc1 byte - pSrc2 byte| over the region, exactly (each
// row's sum in 64 bits, the rows added in extended precision). Checks: pSrc1,
// pSrc2, pValue null (-8); width or height below 1 (-6); src1Step or
// src2Step < 1 (-14).
VectorStatus ippiNormDiff_L1_8u_C1R(const std::uint8_t* pSrc1, std::int32_t src1Step,
                                    const std::uint8_t* pSrc2, std::int32_t src2Step,
                                    RegionSize roiSize, double* pValue);

}  // namespace vx::vm
