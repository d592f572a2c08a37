#pragma once
// Porter-Duff compositing of two regions of 4-byte pixels whose fourth byte is
// the opacity (0 transparent to 255 opaque).

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// pDst = pSrc1 (A) composited with pSrc2 (B) by alphaType: 0 over, 1 in, 2 out,
// 3 atop, 4 xor, 5 plus on colours that are first weighted by their alpha, and
// 6 to 11 the same operators on premultiplied colours. The results are
// premultiplied, clamped to 255. Each pixel is read whole before it is
// written, so pDst may be either source (with the same step). Checks: pSrc1,
// pSrc2, pDst null (-8); width or height below 1 (-6); alphaType outside 0..11
// (-50). The steps are not checked.
VectorStatus ippiAlphaComp_8u_AC4R(const std::uint8_t* pSrc1, std::int32_t src1Step,
                                   const std::uint8_t* pSrc2, std::int32_t src2Step,
                                   std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                   std::int32_t alphaType);

}  // namespace vx::vm
