/*
 * Maps a source region through the centred resize, one axis at a time. For each axis it finds
 * where the region's first edge lands in the destination, cuts that image to the destination, and
 * works back from the first covered destination pixel to the source pixel and sub-pixel shift
 * where resampling starts. ResizeCenterGeometry validates first, clips the region to the picture,
 * runs the mapping for x and y, and fills CenteredRegions.
 */
#include "imageresize/ResizeCenterGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "imageresize/ResizePlan.h"
#include "platform/rtl/Conversions.h"
#include "vectormath/binding/MathShims.h"

namespace vx::vm {

namespace {

// One axis of the mapping.
struct CenteredAxis {
  std::int32_t destinationStart;
  std::int32_t destinationLength;
  std::int32_t sourceStart;
  std::int32_t sourceLength;
  double shift;
};

std::int32_t CeilToInt(double x) {
  return TruncToInt<std::int32_t>(CCeil(x));
}

// regionStart and regionLength: the region cut to the picture along the axis;
// destination: the destination's length; centre and factor of the axis.
CenteredAxis MapAxis(std::int32_t regionStart, std::int32_t regionLength, std::int32_t destination,
                     double factor, double centre) {
  const double middle = destination * 0.5;
  // The destination coordinate of the region's first edge.
  const double edge = middle + factor * (regionStart - centre);
  CenteredAxis axis;
  // Takes the first destination pixel at or after the edge, never before 0; for example,
  // destination 100, factor 2, centre 10 and regionStart 0 give middle 50, edge 50 + 2 × (0 - 10)
  // = 30 and start 30.
  const std::int32_t start = CeilToInt(edge);
  axis.destinationStart = start >= 0 ? start : 0;
  // With a region length of 40, the image ends at 30 + 80 = 110, which is cut to 100, so end is
  // 100 and the length is 70.
  const std::int32_t end = TruncToInt<std::int32_t>(
      std::min(edge + factor * regionLength, static_cast<double>(destination)));
  // The difference is taken in 64 bits and clamped so that it fits an int32; it is zero or
  // negative when the image misses the destination.
  axis.destinationLength = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      std::int64_t{end} - axis.destinationStart, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
  // The source pixels needed to reach the destination's far side, at most the region: (100 - 30) /
  // 2 = 35, below 40.
  axis.sourceLength =
      CeilToInt(std::min((destination - edge) / factor, static_cast<double>(regionLength)));
  // The source point under the first covered pixel's edge: 10 + (30 - 50) / 2 = 0, so sourceStart
  // is 0 with shift 0.
  const double source = centre + (axis.destinationStart - middle) / factor;
  axis.sourceStart = TruncToInt<std::int32_t>(source);
  axis.shift = source - std::trunc(source);
  return axis;
}

}  // namespace

VectorStatus ResizeCenterGeometry(RegionSize srcSize, RegionRect srcRoi, RegionSize dstRoiSize,
                                  double xFactor, double yFactor, double xCenter, double yCenter,
                                  CenteredRegions& regions) {
  if (const VectorStatus status =
          CheckResizeGeometry(srcSize, srcRoi, dstRoiSize, xFactor, yFactor);
      status != kStsOk)
    return status;
  const RegionSize clipped = ClipToPicture(srcSize, srcRoi);
  const CenteredAxis x = MapAxis(srcRoi.x, clipped.width, dstRoiSize.width, xFactor, xCenter);
  const CenteredAxis y = MapAxis(srcRoi.y, clipped.height, dstRoiSize.height, yFactor, yCenter);
  regions.destination = {x.destinationStart, y.destinationStart, x.destinationLength,
                         y.destinationLength};
  regions.source = {x.sourceStart, y.sourceStart, x.sourceLength, y.sourceLength};
  regions.xShift = x.shift;
  regions.yShift = y.shift;
  return kStsOk;
}

}  // namespace vx::vm
