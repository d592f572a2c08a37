/*
 * Runs every resize that is not super-sampling. ResizeGeneral validates the call, settles the kind
 * for the picture's size and plans the clipped region and written size. It then describes each
 * axis in a ResizeAxis and dispatches on element type and channel count to RunKind. RunKind sends
 * nearest to a path that needs only index tables, and the other kinds to Interpolate, which fills
 * index and weight tables for both axes through the kind's taps function and hands them, with row
 * buffers, to the kind's kernel. All tables are ScratchArray objects that last one call.
 */
#include "imageresize/ResizeGeneral.h"

#include <algorithm>

#include "imageresize/ResizeAxis.h"
#include "imageresize/ResizePixels.h"
#include "imageresize/ResizePlan.h"
#include "imageresize/ResizeRowKernels.h"
#include "imageresize/ScratchArray.h"

namespace vx::vm {

namespace {

// Super-sampling is not in this list, so a kind 8 call that reaches here fails with the
// interpolation status.
bool IsGeneralKind(std::int32_t kind) {
  return kind == kResizeNearest || kind == kResizeLinear || kind == kResizeCubic ||
         kind == kResizeLanczos;
}

struct GeneralJob {
  ResizePlan plan;
  ResizeAxis x;
  ResizeAxis y;
  PictureEdges edges;
};

template <class T, int kChannels>
VectorStatus Nearest(const GeneralJob& job) {
  // One source row per destination row and one source column per destination column.
  ScratchArray<std::int32_t> rows(job.y.samples), columns(job.x.samples);
  // Nothing has been written yet, so a failed allocation leaves the destination untouched.
  if (!rows || !columns) return kStsMemAllocErr;
  NearestTaps(job.y, rows.get());
  NearestTaps(job.x, columns.get());
  NearestKernel<T, kChannels>(job.plan, rows.get(), columns.get());
  return kStsOk;
}

// Weight defaults to the kernel's weight type, so the function-pointer parameter selects the
// matching LinearTaps overload (uint16 or float).
template <class Kernel, int kChannels, class Weight = typename Kernel::Weight>
VectorStatus Interpolate(const GeneralJob& job,
                         void (*taps)(const ResizeAxis&, std::int32_t*, Weight*)) {
  constexpr int kPerSample = Kernel::kWeightsPerSample;
  // Room for four pixels beyond the written width.
  const std::int64_t rowLength = std::int64_t{kChannels} * (job.x.samples + 4);
  ScratchArray<std::int32_t> rows(job.y.samples), columns(job.x.samples);
  ScratchArray<Weight> rowWeights(std::int64_t{kPerSample} * job.y.samples);
  ScratchArray<Weight> columnWeights(std::int64_t{kPerSample} * job.x.samples);
  // The kernel keeps Kernel::kRows intermediate rows of that length.
  ScratchArray<typename Kernel::Buffer> buffers(Kernel::kRows * rowLength);
  if (!rows || !columns || !rowWeights || !columnWeights || !buffers) return kStsMemAllocErr;
  taps(job.y, rows.get(), rowWeights.get());
  taps(job.x, columns.get(), columnWeights.get());
  Kernel::template Run<kChannels>(
      job.plan, {rows.get(), columns.get(), rowWeights.get(), columnWeights.get(), buffers.get(),
                 rowLength, job.edges});
  return kStsOk;
}

template <class T, int kChannels>
VectorStatus RunKind(std::int32_t kind, const GeneralJob& job) {
  switch (kind) {
    case kResizeNearest:
      return Nearest<T, kChannels>(job);
    case kResizeLinear:
      return Interpolate<LinearKernel<T>, kChannels>(job, LinearTaps);
    case kResizeCubic:
      return Interpolate<CubicKernel<T>, kChannels>(job, CubicTaps);
    // Only Lanczos reaches the default, because IsGeneralKind and KindForPicture leave just four
    // kinds.
    default:
      return Interpolate<LanczosKernel<T>, kChannels>(job, LanczosTaps);
  }
}

}  // namespace

// Decides by the whole picture's size, not the region's; for example, a 6 × 20 picture asked for
// Lanczos gets cubic, since 6 is below 8 but not below 4.
std::int32_t KindForPicture(std::int32_t interpolation, RegionSize srcSize) {
  const std::int32_t shortest = std::min(srcSize.width, srcSize.height);
  std::int32_t kind = interpolation;
  if (shortest < 8 && kind == kResizeLanczos) kind = kResizeCubic;
  if (shortest < 4 && kind == kResizeCubic) kind = kResizeLinear;
  // Applies to any kind, including nearest itself.
  if (shortest < 2) kind = kResizeNearest;
  return kind;
}

VectorStatus ResizeGeneral(const void* pSrc, RegionSize srcSize, std::int32_t srcStep,
                           RegionRect srcRoi, void* pDst, std::int32_t dstStep,
                           RegionSize dstRoiSize, double xFactor, double yFactor, double xShift,
                           double yShift, std::int32_t channels, ResizeElement element,
                           std::int32_t interpolation) {
  if (const VectorStatus status =
          CheckResizeArguments(pSrc, srcSize, srcRoi, pDst, dstRoiSize, xFactor, yFactor);
      status != kStsOk)
    return status;
  // The kind is checked after the argument checks, so a null pointer or a bad size is reported
  // before a bad kind.
  if (!IsGeneralKind(interpolation)) return kStsInterpolationErr;
  const std::int32_t kind = KindForPicture(interpolation, srcSize);
  GeneralJob job;
  if (const VectorStatus status =
          PlanResize(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor,
                     channels * ElementBytes(element), job.plan);
      status != kStsOk)
    return status;
  // The written size becomes the sample count, while origin and picture length let the taps
  // functions find the picture's edges.
  job.x = {job.plan.written.width, job.plan.region.width, srcRoi.x, srcSize.width, xFactor, xShift};
  job.y = {
      job.plan.written.height, job.plan.region.height, srcRoi.y, srcSize.height, yFactor, yShift};
  // The region's origin and the pixels from it to the picture's right and bottom edges, so the
  // kernels know how far taps may reach.
  job.edges = {srcRoi.x, srcRoi.y, srcSize.width - srcRoi.x, srcSize.height - srcRoi.y};
  // ForPixel instantiates the templated lambda for the element type and channel count, so each
  // combination gets its own RunKind.
  return ForPixel(element, channels,
                  [&]<class T, int kChannels>() { return RunKind<T, kChannels>(kind, job); });
}

}  // namespace vx::vm
