#include "waterfall/SLLevelColorMap.h"

#include <algorithm>
#include <cstdint>

#include "platform/rtl/Conversions.h"

namespace vx {

namespace {

constexpr int kPaletteTop = 1408;

int Byte(TColor color, int shift) { return (color >> shift) & 0xFF; }

TColor Rgb(int red, int green, int blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

}  // namespace

TColor SwapRedBlue(TColor color) {
  return Rgb(Byte(color, 16), Byte(color, 8), Byte(color, 0));
}

TColor LevelGrayColor(double value, double maxValue) {
  const int g = static_cast<int>(Round(value / maxValue * 255) & 0xFF);
  return Rgb(g, g, g);
}

int LevelPaletteIndex(double value, double maxValue) {
  // Offsets below the range do not occur; they take the bottom of the palette.
  return static_cast<int>(std::clamp<std::int64_t>(Round(value / maxValue * kPaletteTop), 0,
                                                   kPaletteTop));
}

TColor LevelPaletteColor(int index) {
  const int x = index & 0xFF;
  switch (std::clamp(index, 0, kPaletteTop) >> 8) {
    case 0:
      return Rgb(0, 0, x);  // black to blue
    case 1:
      return Rgb(0, x, 255);  // blue to cyan
    case 2:
      return Rgb(0, 255, 255 - x);  // cyan to green
    case 3:
      return Rgb(x, 255, 0);  // green to yellow
    case 4:
      return Rgb(255, 255 - x, 0);  // yellow to red
    default:
      return Rgb(255, 0, x);  // red towards pink, up to blue 128
  }
}

TColor LevelStopColor(double value, double maxValue, std::span<const TColor> stops) {
  const int n = static_cast<int>(stops.size());
  const float t = static_cast<float>(value);
  const float r = static_cast<float>(t / maxValue);
  int k = r == 1.0f ? n - 2 : TruncToInt<int>(static_cast<float>(t / maxValue * (n - 1)));
  // Offsets outside the range keep to the first or last segment.
  k = std::clamp(k, 0, n - 2);
  const float s0 = static_cast<float>(k * maxValue / (n - 1));
  const double w = maxValue / (n - 1);
  float f = static_cast<float>(static_cast<float>(t - s0) / w);
  // Offsets beyond single precision make the fraction infinite or NaN; the
  // blend stays between the segment's two stops.
  if (!(f >= 0)) f = 0;
  if (f > 1) f = 1;
  const TColor from = stops[static_cast<std::size_t>(k)];
  const TColor to = stops[static_cast<std::size_t>(k + 1)];
  auto blend = [&](int shift) {
    const int a = Byte(from, shift);
    return static_cast<int>(a + Round((Byte(to, shift) - a) * static_cast<double>(f)));
  };
  return Rgb(blend(0), blend(8), blend(16));
}

TColor LevelShadeColor(double value, double maxValue, TColor stop) {
  const float f = static_cast<float>(static_cast<float>(value) / maxValue);
  auto shade = [&](int shift) {
    return static_cast<int>(Round(Byte(stop, shift) * static_cast<double>(f)));
  };
  return Rgb(shade(0), shade(8), shade(16));
}

}  // namespace vx
