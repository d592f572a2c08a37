/*
 * Validates resize arguments and turns a checked source region and destination into a ResizePlan
 * of byte pointers, steps and sizes. CheckResizeArguments adds the null checks to
 * CheckResizeGeometry, and PlanResize must run only after it succeeds, because ClipToPicture and
 * the pointer arithmetic rely on the region origin lying inside the picture. The plan is filled
 * only when both axes keep at least one destination pixel.
 */
#include "imageresize/ResizePlan.h"

#include <algorithm>

#include "platform/rtl/Conversions.h"

namespace vx::vm {

VectorStatus CheckResizeGeometry(RegionSize srcSize, RegionRect srcRoi, RegionSize dstRoiSize,
                                 double xFactor, double yFactor) {
  // Negative origins fail as size errors here, before the no-intersection test, so that test only
  // ever sees origins of 0 or more.
  if (srcSize.width <= 0 || srcSize.height <= 0 || srcRoi.x < 0 || srcRoi.y < 0 ||
      srcRoi.width <= 0 || srcRoi.height <= 0)
    return kStsSizeErr;
  if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return kStsWarnNoIntersection;
  if (dstRoiSize.width <= 0 || dstRoiSize.height <= 0) return kStsSizeErr;
  if (xFactor <= 0.0 || yFactor <= 0.0) return kStsResizeFactorErr;
  return kStsOk;
}

VectorStatus CheckResizeArguments(const void* pSrc, RegionSize srcSize, RegionRect srcRoi,
                                  const void* pDst, RegionSize dstRoiSize, double xFactor,
                                  double yFactor) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  return CheckResizeGeometry(srcSize, srcRoi, dstRoiSize, xFactor, yFactor);
}

RegionSize ClipToPicture(RegionSize srcSize, RegionRect srcRoi) {
  // With the origin checked to lie inside the picture, each length is at least 1; e.g. width 100,
  // x 90, region width 20 gives min(20, 10) = 10.
  return {std::min(srcRoi.width, srcSize.width - srcRoi.x),
          std::min(srcRoi.height, srcSize.height - srcRoi.y)};
}

std::int32_t LimitDestination(std::int32_t regionLength, std::int32_t destinationLength,
                              double factor) {
  // The epsilon keeps products like 10 * 0.3 = 2.9999999999999996 from truncating to 2.
  const double image = regionLength * factor + kResizeEpsilon;
  const std::int64_t whole = TruncToInt<std::int64_t>(image);
  if (whole >= destinationLength) return destinationLength;
  if (whole > 0) return static_cast<std::int32_t>(whole);
  // Region 1 at factor 0.6 gives 1; at factor 0.4 it gives 0.
  return image >= 0.5 ? 1 : 0;
}

VectorStatus PlanResize(const void* pSrc, RegionSize srcSize, std::int32_t srcStep,
                        RegionRect srcRoi, void* pDst, std::int32_t dstStep, RegionSize dstRoiSize,
                        double xFactor, double yFactor, std::int32_t pixelBytes, ResizePlan& plan) {
  const RegionSize region = ClipToPicture(srcSize, srcRoi);
  const std::int32_t width = LimitDestination(region.width, dstRoiSize.width, xFactor);
  if (width == 0) return kStsResizeTooSmallErr;
  const std::int32_t height = LimitDestination(region.height, dstRoiSize.height, yFactor);
  if (height == 0) return kStsResizeTooSmallErr;
  // The 64-bit offset keeps y * srcStep from overflowing 32 bits on large pictures.
  plan.source = static_cast<const std::uint8_t*>(pSrc) + std::ptrdiff_t{srcRoi.y} * srcStep +
                std::ptrdiff_t{srcRoi.x} * pixelBytes;
  plan.sourceStep = srcStep;
  plan.destination = static_cast<std::uint8_t*>(pDst);
  plan.destinationStep = dstStep;
  plan.region = region;
  plan.written = {width, height};
  return kStsOk;
}

}  // namespace vx::vm
