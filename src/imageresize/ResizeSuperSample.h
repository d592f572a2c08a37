#pragma once
// The super-sampling resize: shrinks a picture by area averaging. Every
// destination pixel is the mean of the source area it covers, source pixels
// cut by the area's border counting with the covered fraction. Keeps no
// state; its scratch memory is taken and given back within the call.

#include <cstdint>

#include "imageresize/ResizeTypes.h"
#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Shrinks the source region into the destination by factors of at most 1,
// writing exactly the limited destination's pixels from its first one. Byte
// and 16-bit results are trunc(0.5 + mean), float results the mean. Where
// both inverse factors are whole numbers, integer pictures are summed exactly.
// `channels` (1, 3 or 4) is also the pixel layout. Checks in order: pSrc or
// pDst null (-8); a source size, region origin or region size out of range
// (-6); the region origin at or beyond the picture's right or bottom edge
// (29); a destination size below 1 (-6); a factor not above 0 (-23); a region
// image below half a pixel (-201); scratch memory that cannot be had (-9).
// Nothing is written on failure.
VectorStatus ResizeSuperSample(const void* pSrc, RegionSize srcSize, std::int32_t srcStep,
                               RegionRect srcRoi, void* pDst, std::int32_t dstStep,
                               RegionSize dstRoiSize, double xFactor, double yFactor,
                               std::int32_t channels, ResizeElement element);

}  // namespace vx::vm
