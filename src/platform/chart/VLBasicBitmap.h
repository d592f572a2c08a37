#pragma once
// The display's back buffer: a 32-bit top-down picture whose rows are
// Width() × 4 bytes, each pixel the bytes blue, green, red, 0 (00RRGGBB as a
// number). Renderers may write Data() directly; the canvas draws on it too.

#include <QImage>
#include <cstdint>

namespace vx::chart {

class TVLBasicBitmap {
 public:
  // Changes the size; the contents are undefined afterwards unless it stayed.
  void SetSize(int width, int height);
  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  std::uint8_t* Data() { return image_.bits(); }
  // The pixel at (x, y) as 00RRGGBB.
  std::uint32_t Pixel(int x, int y) const;
  QImage& Image() { return image_; }
  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};

}  // namespace vx::chart
