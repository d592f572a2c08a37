/*
 * Implements the public resize entries as thin wrappers over one template, Resample, which fixes
 * the element type and channel count at compile time and sends each call either to super-sampling
 * or to the general resize. The plain entries pass zero shifts, so the region's first pixel maps
 * to the destination's first pixel. The centred entry first computes the geometry with
 * ResizeCenterGeometry. It then moves the destination pointer to the first covered pixel and
 * resamples the derived source region into a rectangle of the covered size, passing the sub-pixel
 * shifts on.
 */
#include "imageresize/ResizeEntries.h"

#include <cstddef>

#include "imageresize/ResizeCenterGeometry.h"
#include "imageresize/ResizeGeneral.h"
#include "imageresize/ResizePixels.h"
#include "imageresize/ResizeSuperSample.h"

namespace vx::vm {

namespace {

// Super-sampling for kind 8 when it shrinks, which ignores the shifts; the
// general resize for everything else.
template <class T, int kChannels>
VectorStatus Resample(const T* pSrc, RegionSize srcSize, std::int32_t srcStep, RegionRect srcRoi,
                      T* pDst, std::int32_t dstStep, RegionSize dstRoiSize, double xFactor,
                      double yFactor, double xShift, double yShift, std::int32_t interpolation) {
  // A kind 8 call that enlarges either axis falls through to ResizeGeneral, which refuses it as a
  // kind it does not serve; kElementOf<T> tells the untyped routines the element type.
  if (interpolation == kResizeSuperSample && xFactor <= 1.0 && yFactor <= 1.0)
    return ResizeSuperSample(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor,
                             yFactor, kChannels, kElementOf<T>);
  return ResizeGeneral(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor,
                       xShift, yShift, kChannels, kElementOf<T>, interpolation);
}

}  // namespace

// One channel of 8-bit elements; each pixel is one byte.
VectorStatus ippiResize_8u_C1R(const std::uint8_t* pSrc, RegionSize srcSize, std::int32_t srcStep,
                               RegionRect srcRoi, std::uint8_t* pDst, std::int32_t dstStep,
                               RegionSize dstRoiSize, double xFactor, double yFactor,
                               std::int32_t interpolation) {
  return Resample<std::uint8_t, 1>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize,
                                   xFactor, yFactor, 0.0, 0.0, interpolation);
}

// Three interleaved 8-bit channels, three bytes per pixel.
VectorStatus ippiResize_8u_C3R(const std::uint8_t* pSrc, RegionSize srcSize, std::int32_t srcStep,
                               RegionRect srcRoi, std::uint8_t* pDst, std::int32_t dstStep,
                               RegionSize dstRoiSize, double xFactor, double yFactor,
                               std::int32_t interpolation) {
  return Resample<std::uint8_t, 3>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize,
                                   xFactor, yFactor, 0.0, 0.0, interpolation);
}

VectorStatus ippiResize_8u_C4R(const std::uint8_t* pSrc, RegionSize srcSize, std::int32_t srcStep,
                               RegionRect srcRoi, std::uint8_t* pDst, std::int32_t dstStep,
                               RegionSize dstRoiSize, double xFactor, double yFactor,
                               std::int32_t interpolation) {
  return Resample<std::uint8_t, 4>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize,
                                   xFactor, yFactor, 0.0, 0.0, interpolation);
}

// One 16-bit channel; the step is still in bytes, so a row of w pixels needs at least 2w.
VectorStatus ippiResize_16u_C1R(const std::uint16_t* pSrc, RegionSize srcSize, std::int32_t srcStep,
                                RegionRect srcRoi, std::uint16_t* pDst, std::int32_t dstStep,
                                RegionSize dstRoiSize, double xFactor, double yFactor,
                                std::int32_t interpolation) {
  return Resample<std::uint16_t, 1>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize,
                                    xFactor, yFactor, 0.0, 0.0, interpolation);
}

VectorStatus ippiResizeCenter_8u_C4R(const std::uint8_t* pSrc, RegionSize srcSize,
                                     std::int32_t srcStep, RegionRect srcRoi, std::uint8_t* pDst,
                                     std::int32_t dstStep, RegionSize dstRoiSize, double xFactor,
                                     double yFactor, double xCenter, double yCenter,
                                     std::int32_t interpolation) {
  // The null destination is checked before any geometry, because the pointer is moved below; a
  // null source is left to the resampling routine.
  if (pDst == nullptr) return kStsNullPtrErr;
  CenteredRegions regions;
  if (const VectorStatus status = ResizeCenterGeometry(srcSize, srcRoi, dstRoiSize, xFactor,
                                                       yFactor, xCenter, yCenter, regions);
      status != kStsOk)
    return status;
  // The target is in destination coordinates; only its size, not the full destination size, goes
  // to the resampling, while dstStep stays the full row step so that the moved pointer addresses a
  // sub-rectangle. For example, target (10, 5) with dstStep 400 moves pDst by 5 × 400 + 10 × 4 =
  // 2040 bytes.
  const RegionRect& target = regions.destination;
  // A rectangle that misses the destination is refused by the resampling
  // before anything is written; only one that hits it moves the pointer.
  if (target.width > 0 && target.height > 0)
    pDst += std::ptrdiff_t{target.y} * dstStep + std::ptrdiff_t{target.x} * 4;
  // The derived source region replaces srcRoi, and the shifts place the first sample past its
  // origin; a target with zero or negative width or height reaches the resampling unmoved and is
  // refused there with that routine's status.
  return Resample<std::uint8_t, 4>(pSrc, srcSize, srcStep, regions.source, pDst, dstStep,
                                   {target.width, target.height}, xFactor, yFactor, regions.xShift,
                                   regions.yShift, interpolation);
}

}  // namespace vx::vm
