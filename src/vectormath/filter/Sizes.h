#pragma once
// Sizes of the transform paths, counted in 64 bits: a length of complex values
// read as twice as many doubles, or a padded transform length, can exceed the
// 32-bit lengths that the vector entries take.

#include <algorithm>
#include <cstdint>

namespace vx::filter {

// The smallest order of at least 2 with 2^order >= size.
inline int TransformOrderFor(std::int64_t size) {
  int order = 2;
  while ((std::int64_t{1} << order) < size) ++order;
  return order;
}

// Calls piece(offset, count) over [0, total) in pieces whose count fits a
// 32-bit length.
template <class Piece>
void InPieces(std::int64_t total, Piece piece) {
  constexpr std::int64_t kMaxPiece = std::int64_t{1} << 30;
  for (std::int64_t offset = 0; offset < total; offset += kMaxPiece)
    piece(offset, static_cast<std::int32_t>(std::min(kMaxPiece, total - offset)));
}

}  // namespace vx::filter
