#pragma once
// The image resize entries. Interpolation kinds: 1 nearest neighbour, 2
// linear, 4 cubic, 8 super-sampling, 16 Lanczos (three lobes). Super-sampling
// serves only shrinking (both factors at most 1); any other kind 8 call fails
// with -22. Sizes and regions are in pixels, steps in bytes (negative for
// bottom-up pictures). Only the destination pixels that the resize fills are
// written; everything else, padding between rows included, is left alone, and
// nothing at all is written on failure.

#include <cstdint>

#include "imageresize/ResizeTypes.h"
#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Resizes the source region by the factors (destination length over source
// length) into the destination, from the region's first pixel to the
// destination's first pixel. Checks and statuses: those of ResizeSuperSample
// for kind 8 with both factors at most 1, else those of ResizeGeneral.
VectorStatus ippiResize_8u_C1R(const std::uint8_t* pSrc, RegionSize srcSize, std::int32_t srcStep,
                               RegionRect srcRoi, std::uint8_t* pDst, std::int32_t dstStep,
                               RegionSize dstRoiSize, double xFactor, double yFactor,
                               std::int32_t interpolation);
VectorStatus ippiResize_8u_C3R(const std::uint8_t* pSrc, RegionSize srcSize, std::int32_t srcStep,
                               RegionRect srcRoi, std::uint8_t* pDst, std::int32_t dstStep,
                               RegionSize dstRoiSize, double xFactor, double yFactor,
                               std::int32_t interpolation);
VectorStatus ippiResize_8u_C4R(const std::uint8_t* pSrc, RegionSize srcSize, std::int32_t srcStep,
                               RegionRect srcRoi, std::uint8_t* pDst, std::int32_t dstStep,
                               RegionSize dstRoiSize, double xFactor, double yFactor,
                               std::int32_t interpolation);
VectorStatus ippiResize_16u_C1R(const std::uint16_t* pSrc, RegionSize srcSize, std::int32_t srcStep,
                                RegionRect srcRoi, std::uint16_t* pDst, std::int32_t dstStep,
                                RegionSize dstRoiSize, double xFactor, double yFactor,
                                std::int32_t interpolation);

// Resizes so that source point (xCenter, yCenter) lands in the middle of the
// destination, writing only the destination pixels that the region's image
// covers (ResizeCenterGeometry). Checks: pDst null (-8) first, then those of
// ResizeCenterGeometry, then those of the routine that resamples (a null
// source is only seen there).
VectorStatus ippiResizeCenter_8u_C4R(const std::uint8_t* pSrc, RegionSize srcSize,
                                     std::int32_t srcStep, RegionRect srcRoi, std::uint8_t* pDst,
                                     std::int32_t dstStep, RegionSize dstRoiSize, double xFactor,
                                     double yFactor, double xCenter, double yCenter,
                                     std::int32_t interpolation);

}  // namespace vx::vm
