#pragma once
// The geometry of the centred resize: source point (x, y) goes to destination
// point (DW / 2 + xFactor (x - xCenter), DH / 2 + yFactor (y - yCenter)), so
// the centre lands in the middle of the destination.

#include <cstdint>

#include "imageresize/ResizeTypes.h"
#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// Where a centred resize writes and what it reads.
struct CenteredRegions {
  // The destination pixels that the region's image covers, cut to the
  // destination; width or height may come out zero or negative when it misses.
  RegionRect destination;
  // The source region from the pixel under the rectangle's first pixel edge.
  RegionRect source;
  // Where that edge lies past the source region's origin, in source pixels.
  double xShift;
  double yShift;
};

// Checks as CheckResizeGeometry (-6, 29, -6, -23 in that order), then maps the
// region (cut to the picture) into the destination.
VectorStatus ResizeCenterGeometry(RegionSize srcSize, RegionRect srcRoi, RegionSize dstRoiSize,
                                  double xFactor, double yFactor, double xCenter, double yCenter,
                                  CenteredRegions& regions);

}  // namespace vx::vm
