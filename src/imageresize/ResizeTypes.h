#pragma once
// What the image resize routines share: the source region, the interpolation
// kinds, the element types and the hair that positions are nudged by.

#include <cstdint>

namespace vx {

// A region of a source picture: its origin and size in pixels.
struct RegionRect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

}  // namespace vx

namespace vx::vm {

// Interpolation kinds of the resize entries.
enum : std::int32_t {
  kResizeNearest = 1,
  kResizeLinear = 2,
  kResizeCubic = 4,
  kResizeSuperSample = 8,
  kResizeLanczos = 16,  // three lobes
};

// Element type of a picture; pixels hold their channels interleaved.
enum class ResizeElement : std::int32_t { k8u = 0, k16u = 1, k32f = 2 };

// Added before truncating, so that a position a hair below a whole number
// counts as that number.
inline constexpr double kResizeEpsilon = 0.0000001;

}  // namespace vx::vm
