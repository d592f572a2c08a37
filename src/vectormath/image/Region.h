#pragma once
// Image regions as the entries receive them: the address of the region's
// top-left element, a signed step in bytes from the start of one row to the
// start of the next, and the region's size. Row r starts at origin + r * step
// (a negative step walks upward, 0 reuses one row). Only the region's elements
// are touched; bytes between the end of one row and the next never are.

#include <cstdint>
#include <type_traits>

#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// One operand of a region entry.
template <class T>
struct Plane {
  T* origin;
  std::int32_t step;

  T* Row(std::int64_t r) const {
    using Byte = std::conditional_t<std::is_const_v<T>, const std::uint8_t, std::uint8_t>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(origin) + r * step);
  }
};

inline bool IsEmpty(RegionSize roi) {
  return roi.width < 1 || roi.height < 1;
}

// Calls rowFn(row of each plane..., rowLength) for rows 0 to height - 1 in
// order. When the rows of every plane follow each other without a gap, the
// region is handed over as one row of height * rowLength elements instead; the
// elements are visited in the same order either way.
template <class RowFn, class... T>
void ForEachRow(std::int32_t height, std::int64_t rowLength, RowFn&& rowFn, Plane<T>... planes) {
  const bool packed = ((planes.step == rowLength * static_cast<std::int64_t>(sizeof(T))) && ...);
  if (packed) {
    rowFn(planes.origin..., rowLength * height);
    return;
  }
  for (std::int32_t r = 0; r < height; ++r) rowFn(planes.Row(r)..., rowLength);
}

}  // namespace vx::vm
