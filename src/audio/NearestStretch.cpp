#include "audio/NearestStretch.h"

#include <algorithm>
#include <cstring>

namespace vx {

namespace {

// Round(position) for a position of at least 0, without a library call per
// item: the truncation is exact and so is the fraction it leaves, so a half
// is seen as such and goes to the even neighbour.
inline std::uint64_t RoundPosition(double position) {
  const auto whole = static_cast<std::uint64_t>(position);
  const double fraction = position - static_cast<double>(whole);
  return whole + ((fraction > 0.5 || (fraction == 0.5 && (whole & 1) != 0)) ? 1 : 0);
}

// The stretch with the item width known to the compiler (0: `width` at run time).
template <std::size_t Width>
void Stretch(const std::uint8_t* source, std::uint32_t sourceCount, std::size_t sourceStride,
             std::uint8_t* target, std::uint32_t targetCount, std::size_t targetStride,
             std::size_t width, double step) {
  const std::uint64_t last = sourceCount - 1;
  double position = 0.0;
  for (std::uint32_t i = 0; i < targetCount; ++i, target += targetStride) {
    const std::uint64_t index = std::min(RoundPosition(position), last);
    std::memcpy(target, source + index * sourceStride, Width != 0 ? Width : width);
    position += step;
  }
}

}  // namespace

void StretchNearest(const std::uint8_t* source, std::uint32_t sourceCount, std::size_t sourceStride,
                    std::uint8_t* target, std::uint32_t targetCount, std::size_t targetStride,
                    std::uint32_t width, double step) {
  switch (width) {
    case 1:
      return Stretch<1>(source, sourceCount, sourceStride, target, targetCount, targetStride, width,
                        step);
    case 2:
      return Stretch<2>(source, sourceCount, sourceStride, target, targetCount, targetStride, width,
                        step);
    case 3:
      return Stretch<3>(source, sourceCount, sourceStride, target, targetCount, targetStride, width,
                        step);
    case 4:
      return Stretch<4>(source, sourceCount, sourceStride, target, targetCount, targetStride, width,
                        step);
    case 8:
      return Stretch<8>(source, sourceCount, sourceStride, target, targetCount, targetStride, width,
                        step);
    default:
      return Stretch<0>(source, sourceCount, sourceStride, target, targetCount, targetStride, width,
                        step);
  }
}

}  // namespace vx
