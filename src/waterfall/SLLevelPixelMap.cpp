#include "waterfall/SLLevelPixelMap.h"

#include <emmintrin.h>

#include <array>

#include "waterfall/SLLevelColorMap.h"

namespace vx {

namespace {

constexpr int kPaletteTop = 1408;
// Below this magnitude a double rounds to an integer halves to even by adding
// and taking away 1.5 × 2^52: the sum has no bits below the units.
constexpr double kRoundingLimit = 0x1p51;
constexpr double kRoundingShift = 0x1.8p52;

// Round(x) for |x| < 2^51, halves to even.
inline double RoundHalfEven(double x) {
  return (x + kRoundingShift) - kRoundingShift;
}

const std::array<std::uint32_t, kPaletteTop + 1>& PalettePixels() {
  static const std::array<std::uint32_t, kPaletteTop + 1> pixels = [] {
    std::array<std::uint32_t, kPaletteTop + 1> table{};
    for (int i = 0; i <= kPaletteTop; ++i) {
      table[static_cast<std::size_t>(i)] =
          static_cast<std::uint32_t>(SwapRedBlue(LevelPaletteColor(i)));
    }
    return table;
  }();
  return pixels;
}

inline std::uint32_t Channel(std::uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFF;
}

}  // namespace

TSLLevelPixelMap TSLLevelPixelMap::Gray() {
  return TSLLevelPixelMap(Kind::Gray);
}

TSLLevelPixelMap TSLLevelPixelMap::Palette() {
  return TSLLevelPixelMap(Kind::Palette);
}

TSLLevelPixelMap TSLLevelPixelMap::Stops(std::span<const chart::TColor> stops) {
  TSLLevelPixelMap map(Kind::Stops);
  for (const chart::TColor stop : stops) {
    map.stopPixels_.push_back(static_cast<std::uint32_t>(SwapRedBlue(stop)));
  }
  return map;
}

inline std::uint32_t TSLLevelPixelMap::GrayPixel(double value, double span) {
  const double x = value / span * 255;
  if (!(x >= 0 && x < kRoundingLimit))
    return static_cast<std::uint32_t>(LevelGrayColor(value, span));
  const auto g = static_cast<std::uint32_t>(static_cast<std::int64_t>(RoundHalfEven(x)) & 0xFF);
  return g * 0x010101u;
}

inline std::uint32_t TSLLevelPixelMap::PalettePixel(double value, double span,
                                                    const std::uint32_t* table) {
  const double x = value / span * kPaletteTop;
  // Below the range (and NaN) the bottom, above it the top.
  int index = 0;
  if (x >= kPaletteTop) {
    index = kPaletteTop;
  } else if (x >= 0) {
    index = static_cast<int>(RoundHalfEven(x));
  }
  return table[index];
}

// LevelStopColor step by step, with the same conversions to single precision.
inline std::uint32_t TSLLevelPixelMap::StopPixel(double value, double span) const {
  const int n = static_cast<int>(stopPixels_.size());
  const float t = static_cast<float>(value);
  const float r = static_cast<float>(t / span);
  int k = n - 2;
  if (r != 1.0f) {
    // Truncated, then held within the segments; NaN gives the first.
    const float x = static_cast<float>(t / span * (n - 1));
    k = !(x >= 1) ? 0 : x >= static_cast<float>(n - 2) ? n - 2 : static_cast<int>(x);
  }
  const float s0 = static_cast<float>(k * span / (n - 1));
  const double w = span / (n - 1);
  float f = static_cast<float>(static_cast<float>(t - s0) / w);
  if (!(f >= 0)) f = 0;
  if (f > 1) f = 1;
  const std::uint32_t from = stopPixels_[static_cast<std::size_t>(k)];
  const std::uint32_t to = stopPixels_[static_cast<std::size_t>(k + 1)];
  std::uint32_t pixel = 0;
  for (const int shift : {0, 8, 16}) {
    const auto a = static_cast<int>(Channel(from, shift));
    const auto b = static_cast<int>(Channel(to, shift));
    const auto blended = a + static_cast<int>(RoundHalfEven((b - a) * static_cast<double>(f)));
    pixel |= (static_cast<std::uint32_t>(blended) & 0xFF) << shift;
  }
  return pixel;
}

// Two values at a time: the index clamped before it is rounded (NaN, which
// the maximum turns into 0, included) is the index rounded and then clamped.
void TSLLevelPixelMap::MapPalette(std::span<const double> values, double span,
                                  std::uint32_t* pixels) {
  const std::uint32_t* table = PalettePixels().data();
  const __m128d spans = _mm_set1_pd(span);
  const __m128d top = _mm_set1_pd(kPaletteTop);
  const __m128d shift = _mm_set1_pd(kRoundingShift);
  std::size_t j = 0;
  for (; j + 2 <= values.size(); j += 2) {
    __m128d x = _mm_mul_pd(_mm_div_pd(_mm_loadu_pd(values.data() + j), spans), top);
    x = _mm_min_pd(_mm_max_pd(x, _mm_setzero_pd()), top);
    const __m128i index = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(x, shift), shift));
    pixels[j] = table[_mm_cvtsi128_si32(index)];
    pixels[j + 1] = table[_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1))];
  }
  for (; j < values.size(); ++j) pixels[j] = PalettePixel(values[j], span, table);
}

std::uint32_t TSLLevelPixelMap::Pixel(double value, double span) const {
  switch (kind_) {
    case Kind::Gray:
      return GrayPixel(value, span);
    case Kind::Palette:
      return PalettePixel(value, span, PalettePixels().data());
    case Kind::Stops:
      break;
  }
  return StopPixel(value, span);
}

void TSLLevelPixelMap::Map(std::span<const double> values, double span,
                           std::uint32_t* pixels) const {
  // One loop per colouring, so that the choice is made once per line.
  switch (kind_) {
    case Kind::Gray:
      for (const double value : values) *pixels++ = GrayPixel(value, span);
      return;
    case Kind::Palette:
      MapPalette(values, span, pixels);
      return;
    case Kind::Stops:
      break;
  }
  for (const double value : values) *pixels++ = StopPixel(value, span);
}

}  // namespace vx
