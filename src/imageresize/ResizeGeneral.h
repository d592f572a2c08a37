#pragma once
// The general resize: every resize that is not super-sampling. It checks its
// arguments, settles the kind for small pictures, clips the source region,
// limits the destination to what the region fills, builds the sampling tables
// of both axes and runs the kind's row kernel. Keeps no state; its scratch
// memory is taken and given back within the call.

#include <cstdint>

#include "imageresize/ResizeTypes.h"
#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Resamples the source region into the destination, writing exactly the
// limited destination's pixels from its first one: destination pixel (i, j)
// samples the region at (yShift, xShift) + the pixel's position divided by the
// factor (nearest: the pixel's centre; the other kinds: spread from the
// region's first to its last pixel). `channels` (1, 3 or 4) is also the pixel
// layout. Checks in order: pSrc or pDst null (-8); a source size, region
// origin or region size out of range (-6); the region origin at or beyond the
// picture's right or bottom edge (29); a destination size below 1 (-6); a
// factor not above 0 (-23); a kind other than nearest, linear, cubic and
// Lanczos (-22); a region image below half a pixel (-201); scratch memory that
// cannot be had (-9). Nothing is written on failure.
VectorStatus ResizeGeneral(const void* pSrc, RegionSize srcSize, std::int32_t srcStep,
                           RegionRect srcRoi, void* pDst, std::int32_t dstStep,
                           RegionSize dstRoiSize, double xFactor, double yFactor, double xShift,
                           double yShift, std::int32_t channels, ResizeElement element,
                           std::int32_t interpolation);

// The kind used for a whole picture of `srcSize`: below 8 pixels wide or high
// Lanczos becomes cubic, below 4 cubic becomes linear, below 2 every kind
// becomes nearest.
std::int32_t KindForPicture(std::int32_t interpolation, RegionSize srcSize);

}  // namespace vx::vm
