/*
 * Resizes the back buffer picture and reads single pixels from it.
 */
#include "platform/chart/VLBasicBitmap.h"

#include <algorithm>

namespace vx::chart {

void TVLBasicBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Negative sizes count as 0; an unchanged size keeps the picture and its contents.
  if (width == Width() && height == Height()) return;
  image_ = QImage(width, height, QImage::Format_RGB32);
}

std::uint32_t TVLBasicBitmap::Pixel(int x, int y) const {
  // The top byte is masked off, so the result is 00RRGGBB whatever that byte holds; x and y must
  // lie inside the picture.
  return reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y))[x] & 0x00FFFFFFu;
}

}  // namespace vx::chart
