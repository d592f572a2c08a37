#include "imageresize/ResizeSuperSample.h"

#include <algorithm>
#include <type_traits>

#include "imageresize/AreaWalk.h"
#include "imageresize/ResizePixels.h"
#include "imageresize/ResizePlan.h"
#include "imageresize/ScratchArray.h"
#include "platform/rtl/Conversions.h"

namespace vx::vm {

namespace {

// What one destination pixel covers: u x v source pixels, k = 1 / (u v).
struct AreaScale {
  double u;
  double v;
  double k;
  std::int64_t columns;  // source columns accumulated per row
};

template <class Sum, class T>
Sum Weighted(T value, double weight) {
  if constexpr (std::is_integral_v<Sum>)
    return value;  // integer sums only ever take whole pixels
  else
    return static_cast<float>(weight) * static_cast<float>(value);
}

// Float sums of large areas can come out a little above the largest element
// value; the mean is held to the range rather than wrapping to 0.
template <class T, class Sum>
T Mean(Sum sum, double k) {
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(k * static_cast<double>(sum));
  else
    return HeldInRange<T>(TruncToInt<std::int64_t>(0.5 + k * static_cast<double>(sum)));
}

// Per destination row: the source rows it covers are summed column by column
// into the accumulator, then each destination pixel sums the accumulator
// columns it covers. A destination pixel that reaches beyond the region (it
// can be larger than the whole region) takes the region's last row or column
// again there.
template <class T, int kChannels, class Sum>
VectorStatus Average(const ResizePlan& plan, const AreaScale& scale) {
  const std::int64_t length = scale.columns * kChannels;
  ScratchArray<Sum> accumulator(length);
  if (!accumulator) return kStsMemAllocErr;
  Sum* sums = accumulator.get();
  const std::int64_t lastRow = plan.region.height - 1;
  const std::int64_t lastColumn = scale.columns - 1;
  AreaWalk down(scale.v);
  for (std::int32_t i = 0; i < plan.written.height; ++i) {
    std::fill_n(sums, length, Sum{0});
    down.Next([&](std::int64_t row, double weight) {
      const T* source = SourceRow<T>(plan, std::min(row, lastRow));
      for (std::int64_t e = 0; e < length; ++e) sums[e] += Weighted<Sum>(source[e], weight);
    });
    T* destination = DestinationRow<T>(plan, i);
    AreaWalk across(scale.u);
    for (std::int32_t j = 0; j < plan.written.width; ++j) {
      Sum pixel[kChannels] = {};
      across.Next([&](std::int64_t column, double weight) {
        const Sum* from = sums + std::min(column, lastColumn) * kChannels;
        for (int c = 0; c < kChannels; ++c) pixel[c] += Weighted<Sum>(from[c], weight);
      });
      for (int c = 0; c < kChannels; ++c)
        destination[std::int64_t{j} * kChannels + c] = Mean<T>(pixel[c], scale.k);
    }
  }
  return kStsOk;
}

}  // namespace

VectorStatus ResizeSuperSample(const void* pSrc, RegionSize srcSize, std::int32_t srcStep,
                               RegionRect srcRoi, void* pDst, std::int32_t dstStep,
                               RegionSize dstRoiSize, double xFactor, double yFactor,
                               std::int32_t channels, ResizeElement element) {
  if (const VectorStatus status =
          CheckResizeArguments(pSrc, srcSize, srcRoi, pDst, dstRoiSize, xFactor, yFactor);
      status != kStsOk)
    return status;
  ResizePlan plan;
  if (const VectorStatus status =
          PlanResize(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoiSize, xFactor, yFactor,
                     channels * ElementBytes(element), plan);
      status != kStsOk)
    return status;
  AreaScale scale{1.0 / xFactor, 1.0 / yFactor, xFactor * yFactor, plan.region.width};
  const std::int64_t reach = TruncToInt<std::int64_t>((plan.written.width + 1.0) * scale.u);
  if (reach < scale.columns) scale.columns = reach + 1;
  const bool wholeSpans = AreaWalk(scale.u).Whole() && AreaWalk(scale.v).Whole();
  return ForPixel(element, channels, [&]<class T, int kChannels>() {
    // Whole spans sum integer pictures exactly, in 64 bits.
    if constexpr (std::is_integral_v<T>) {
      if (wholeSpans) return Average<T, kChannels, std::int64_t>(plan, scale);
    }
    return Average<T, kChannels, float>(plan, scale);
  });
}

}  // namespace vx::vm
