#pragma once
// The level scale's pixel colouring for whole lines at a time: the same bits
// as the level view's ValueToColorGBR (grey, the built-in palette or the
// stops), without a call per value. The palette is a table of its 1409
// pixels; grey and palette indices and the stops' blend are rounded halves to
// even with double arithmetic instead of the run time's extended precision
// (both give the same integer for every double), and anything outside the
// range where that holds goes the exact way.
//
// A map is a snapshot: made from the level view at the start of a render, it
// keeps the colouring and the stops of that moment.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/chart/ChartColors.h"

namespace vx {

class TSLLevelPixelMap {
 public:
  static TSLLevelPixelMap Gray();
  static TSLLevelPixelMap Palette();
  // Two or more stops as $00BBGGRR colours (resolved, not system colours).
  static TSLLevelPixelMap Stops(std::span<const chart::TColor> stops);

  // The pixel 00RRGGBB of an offset `value` in a range of width `span`.
  std::uint32_t Pixel(double value, double span) const;
  // pixels[j] = Pixel(values[j], span) for every value.
  void Map(std::span<const double> values, double span, std::uint32_t* pixels) const;

 private:
  enum class Kind { Gray, Palette, Stops };
  explicit TSLLevelPixelMap(Kind kind) : kind_(kind) {}

  static std::uint32_t GrayPixel(double value, double span);
  // `table`: the palette's pixels by index.
  static std::uint32_t PalettePixel(double value, double span, const std::uint32_t* table);
  static void MapPalette(std::span<const double> values, double span, std::uint32_t* pixels);
  std::uint32_t StopPixel(double value, double span) const;

  Kind kind_;
  // The stops with red and blue exchanged: a blend of pixels is the pixel of the blend.
  std::vector<std::uint32_t> stopPixels_;
};

}  // namespace vx
