#pragma once
// The sampling tables of one axis of the general resize: for every destination
// pixel along the axis, the source pixel (relative to the region's origin) and
// the weights the kind needs. Positions advance by a running sum, and the
// source pixel of a position p is trunc(p + kResizeEpsilon).

#include <cstdint>

namespace vx::vm {

// One axis of a general resize.
struct ResizeAxis {
  std::int32_t samples;        // destination pixels written along the axis
  std::int32_t regionLength;   // length of the clipped source region
  std::int32_t origin;         // the region's origin in the picture
  std::int32_t pictureLength;  // length of the whole picture
  double factor;               // destination length over source length
  double shift;                // position of the first sample, in source pixels
};

// Nearest: the source pixel under the centre of each destination pixel, at
// most the region's last one (a destination pixel can be larger than the
// whole region, and its centre then falls on the region's far edge).
void NearestTaps(const ResizeAxis& axis, std::int32_t* index);

// Linear: the first of the two source pixels and the weight of the second, in
// 1/16384 units or as a fraction. At the picture's last pixel the pair moves
// one back and the second pixel takes the whole weight.
void LinearTaps(const ResizeAxis& axis, std::int32_t* index, std::uint16_t* weight);
void LinearTaps(const ResizeAxis& axis, std::int32_t* index, float* weight);

// Cubic: the base of the four taps base - 1 ... base + 2 and the position
// relative to the base. Near the picture's edges the base moves inward, so the
// taps stay inside the picture and the position ranges over -1 ... 2.
void CubicTaps(const ResizeAxis& axis, std::int32_t* base, float* position);

// Lanczos: tap 0 and the six weights of taps -2 ... +3 (six per position).
// Taps outside the picture are the kernel's to clamp.
void LanczosTaps(const ResizeAxis& axis, std::int32_t* index, float* weights);

}  // namespace vx::vm
