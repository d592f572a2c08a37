#include "imageresize/ResizeAxis.h"

#include <algorithm>
#include <type_traits>

#include "imageresize/LanczosWeights.h"
#include "imageresize/ResizeTypes.h"
#include "platform/rtl/Conversions.h"

namespace vx::vm {

namespace {

constexpr std::uint16_t kWholeWeight = 16384;

// Sampling positions first, first + step, ... as a running sum.
class SampleWalk {
 public:
  SampleWalk(double first, double step) : position_(first), step_(step) {}
  double Next() {
    const double position = position_;
    position_ += step_;
    return position;
  }

 private:
  double position_;
  double step_;
};

// One sample at the centre of each destination pixel.
SampleWalk CentreWalk(const ResizeAxis& axis) {
  return {axis.shift + 0.5 / axis.factor, 1.0 / axis.factor};
}

// The first destination pixel samples the region's first pixel and, when the
// region fills the destination exactly, the last one its last pixel.
SampleWalk EdgeToEdgeWalk(const ResizeAxis& axis) {
  const double n = axis.regionLength;
  const double image = n * axis.factor;
  return {axis.shift, image > 1.0 ? (n - 1.0) / (image - 1.0) : 0.0};
}

std::int32_t SourcePixel(double position) {
  return TruncToInt<std::int32_t>(position + kResizeEpsilon);
}

// The weight of the second pixel of a linear pair, `fraction` of the way to it:
// in 1/16384 units for integer pictures, as a float for float pictures.
template <class Weight>
Weight PairWeight(double fraction) {
  if constexpr (std::is_same_v<Weight, std::uint16_t>)
    return static_cast<std::uint16_t>(
        TruncToInt<std::int32_t>(kWholeWeight * fraction + kResizeEpsilon));
  else
    return static_cast<float>(fraction);
}

template <class Weight>
void LinearTapsOf(const ResizeAxis& axis, std::int32_t* index, Weight* weight) {
  const std::int32_t last = axis.pictureLength - axis.origin - 1;
  SampleWalk walk = EdgeToEdgeWalk(axis);
  for (std::int32_t k = 0; k < axis.samples; ++k) {
    const double position = walk.Next();
    const std::int32_t i = SourcePixel(position);
    const bool atLastPixel = i == last;
    index[k] = atLastPixel ? i - 1 : i;
    weight[k] = PairWeight<Weight>(atLastPixel ? 1.0 : position - i);
  }
}

}  // namespace

void NearestTaps(const ResizeAxis& axis, std::int32_t* index) {
  SampleWalk walk = CentreWalk(axis);
  for (std::int32_t k = 0; k < axis.samples; ++k)
    index[k] = std::min(SourcePixel(walk.Next()), axis.regionLength - 1);
}

void LinearTaps(const ResizeAxis& axis, std::int32_t* index, std::uint16_t* weight) {
  LinearTapsOf(axis, index, weight);
}

void LinearTaps(const ResizeAxis& axis, std::int32_t* index, float* weight) {
  LinearTapsOf(axis, index, weight);
}

void CubicTaps(const ResizeAxis& axis, std::int32_t* base, float* position) {
  const std::int64_t last = axis.pictureLength - 1;
  SampleWalk walk = EdgeToEdgeWalk(axis);
  for (std::int32_t k = 0; k < axis.samples; ++k) {
    const double p = walk.Next();
    const std::int32_t i = SourcePixel(p);
    const std::int64_t inPicture = std::int64_t{axis.origin} + i;
    std::int32_t b = i;
    if (inPicture == last)
      b = i - 2;
    else if (inPicture == 0)
      b = i + 1;
    else if (inPicture == last - 1)
      b = i - 1;
    base[k] = b;
    position[k] = inPicture == last ? 2.0f : static_cast<float>(p - b);
  }
}

void LanczosTaps(const ResizeAxis& axis, std::int32_t* index, float* weights) {
  SampleWalk walk = EdgeToEdgeWalk(axis);
  for (std::int32_t k = 0; k < axis.samples; ++k) {
    const double p = walk.Next();
    index[k] = SourcePixel(p);
    ResizeLanczosWeights(static_cast<float>(p - index[k]), weights + 6 * std::int64_t{k});
  }
}

}  // namespace vx::vm
