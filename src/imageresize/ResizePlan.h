#pragma once
// The argument checks, the clipping of the source region and the limit of the
// destination that the general and the super-sampling resize share.
// Precondition: the steps of 16-bit and float pictures are multiples of the
// element size, as the rows of such pictures are.

#include <cstddef>
#include <cstdint>

#include "imageresize/ResizeTypes.h"
#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Checks in order: a source size, region origin or region size out of range
// (-6); the region origin at or beyond the picture's right or bottom edge (29);
// a destination size below 1 (-6); a factor not above 0 (-23).
VectorStatus CheckResizeGeometry(RegionSize srcSize, RegionRect srcRoi, RegionSize dstRoiSize,
                                 double xFactor, double yFactor);

// A null source or destination (-8), then CheckResizeGeometry.
VectorStatus CheckResizeArguments(const void* pSrc, RegionSize srcSize, RegionRect srcRoi,
                                  const void* pDst, RegionSize dstRoiSize, double xFactor,
                                  double yFactor);

// The region cut to the picture: width' = min(width, W - x), height' likewise.
RegionSize ClipToPicture(RegionSize srcSize, RegionRect srcRoi);

// How many destination pixels a clipped region fills along one axis: the
// destination length when the region's image reaches it, else the region's
// image truncated, and 1 when that is 0 but the image is at least half a
// pixel; 0 when it is less (the caller then fails with -201).
std::int32_t LimitDestination(std::int32_t regionLength, std::int32_t destinationLength,
                              double factor);

// Where a checked resize reads and writes.
struct ResizePlan {
  const std::uint8_t* source;  // the region's first pixel
  std::ptrdiff_t sourceStep;   // bytes
  std::uint8_t* destination;   // the destination's first pixel
  std::ptrdiff_t destinationStep;
  RegionSize region;   // the clipped source region
  RegionSize written;  // the destination pixels that are written, from the first one
};

// Row `row` of the source, relative to the region's first row.
template <class T>
const T* SourceRow(const ResizePlan& plan, std::int64_t row) {
  return reinterpret_cast<const T*>(plan.source + row * plan.sourceStep);
}

// Row `row` of the destination.
template <class T>
T* DestinationRow(const ResizePlan& plan, std::int64_t row) {
  return reinterpret_cast<T*>(plan.destination + row * plan.destinationStep);
}

// Clips the region and limits the destination, the width first; -201 when
// either comes out empty. Call after CheckResizeArguments.
VectorStatus PlanResize(const void* pSrc, RegionSize srcSize, std::int32_t srcStep,
                        RegionRect srcRoi, void* pDst, std::int32_t dstStep, RegionSize dstRoiSize,
                        double xFactor, double yFactor, std::int32_t pixelBytes, ResizePlan& plan);

}  // namespace vx::vm
