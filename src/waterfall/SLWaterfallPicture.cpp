#include "waterfall/SLWaterfallPicture.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/chart/ChartScale.h"
#include "vectormath/memory/ScopeRows.h"

namespace vx {

namespace {

constexpr std::int64_t kMaxBytes = std::numeric_limits<std::int32_t>::max();

void StorePixel(std::uint8_t* at, std::uint32_t pixel) {
  std::memcpy(at, &pixel, sizeof pixel);  // little-endian: blue, green, red, 0
}

}  // namespace

// ---- geometry ----

TSLWaterfallGeometry::TSLWaterfallGeometry(std::int32_t samples, std::int32_t lineSize,
                                           bool vertical, bool reversed)
    : samples_(std::max(samples, 0)),
      lineSize_(std::max(lineSize, 0)),
      vertical_(vertical),
      reversed_(reversed) {}

std::int64_t TSLWaterfallGeometry::Offset(std::int32_t line, std::int32_t value) const {
  const std::int64_t place = reversed_ ? samples_ - 1 - line : line;
  if (vertical_) return place * Stride() + std::int64_t{value} * 4;
  return std::int64_t{lineSize_ - 1 - value} * Stride() + place * 4;
}

// ---- the buffer ----

bool TSLWaterfallPicture::Allocate(const TSLWaterfallGeometry& geometry) {
  geometry_ = geometry;
  const std::int64_t bytes = geometry.BufferSize();
  if (bytes <= 0 || bytes > kMaxBytes) {
    FScreenBuffer = nullptr;
    FScreenBufferPtr = nullptr;
    FBufferSize = 0;
    return false;
  }
  FBufferSize = static_cast<std::int32_t>(bytes);
  if (FScreenBuffer) {
    FScreenBuffer->Resize(static_cast<std::uint32_t>(FBufferSize), false);
  } else {
    FScreenBuffer = TSLBlockBuffer::CreateSize(static_cast<std::uint32_t>(FBufferSize));
  }
  FScreenBufferPtr = FScreenBuffer->Write();
  return true;
}

std::uint32_t TSLWaterfallPicture::PixelAt(std::int32_t line, std::int32_t value) const {
  std::uint32_t pixel;
  std::memcpy(&pixel, FScreenBufferPtr + geometry_.Offset(line, value), sizeof pixel);
  return pixel;
}

void TSLWaterfallPicture::RenderLines(std::int32_t first, const TLines& lines, bool logarithmic,
                                      double min, double max, const TSLLinePixelFunc& linePixels,
                                      std::uint32_t background) {
  if (!HasBuffer()) return;
  const double lo = logarithmic ? chart::SignedLog(min) : min;
  const double hi = logarithmic ? chart::SignedLog(max) : max;
  const double span = hi - lo == 0 ? 1 : hi - lo;
  const std::int32_t lineSize = geometry_.LineSize();
  const std::int64_t step = geometry_.ValueStep();
  std::vector<double> offsets(static_cast<std::size_t>(lineSize));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(lineSize), background);
  // Lines beyond S have no place until the history has shrunk to the picture.
  const auto last = std::min<std::int64_t>(static_cast<std::int64_t>(lines.size()),
                                           geometry_.Samples());
  for (std::int64_t i = std::max(first, 0); i < last; ++i) {
    TSLRealBuffer& line = *lines[static_cast<std::size_t>(i)];
    const double* values = line.Read();
    const auto count = static_cast<std::int32_t>(
        std::min<std::uint32_t>(line.GetSize(), static_cast<std::uint32_t>(lineSize)));
    for (std::int32_t j = 0; j < count; ++j) {
      double t = logarithmic ? chart::SignedLog(values[j]) : values[j];
      // NaN counts as below the range: the colour function gets offsets within it only.
      if (!(t >= lo)) t = lo;
      if (t > hi) t = hi;
      offsets[static_cast<std::size_t>(j)] = t - lo;
    }
    linePixels(std::span<const double>(offsets.data(), static_cast<std::size_t>(count)), span,
               pixels.data());
    std::fill(pixels.begin() + count, pixels.end(), background);
    std::uint8_t* at = FScreenBufferPtr + geometry_.Offset(static_cast<std::int32_t>(i), 0);
    for (std::int32_t j = 0; j < lineSize; ++j, at += step) {
      StorePixel(at, pixels[static_cast<std::size_t>(j)]);
    }
    ++FRenderedLines;
  }
}

void TSLWaterfallPicture::RenderLines(std::int32_t first, const TLines& lines, bool logarithmic,
                                      double min, double max, const TSLPixelFunc& pixelFunc,
                                      std::uint32_t background) {
  RenderLines(
      first, lines, logarithmic, min, max,
      [&pixelFunc](std::span<const double> offsets, double span, std::uint32_t* pixels) {
        for (const double offset : offsets) *pixels++ = pixelFunc(offset, span);
      },
      background);
}

void TSLWaterfallPicture::Scroll(std::int32_t shift) {
  const std::int64_t bytes = std::int64_t{shift} * (geometry_.Vertical() ? geometry_.Stride() : 4);
  if (!HasBuffer() || shift <= 0 || bytes >= FBufferSize) return;
  std::uint8_t* const start = FScreenBufferPtr;
  const auto length = static_cast<std::int32_t>(FBufferSize - bytes);
  if (geometry_.Reversed()) {
    SLScopeDispatcher::ippsMove_8u(start, start + bytes, length);
  } else {
    SLScopeDispatcher::ippsMove_8u(start + bytes, start, length);
  }
}

void TSLWaterfallPicture::FillEmpty(std::int32_t lineCount, std::uint32_t pixel) {
  const std::int32_t empty = geometry_.Samples() - std::max(lineCount, 0);
  if (!HasBuffer() || empty <= 0) return;
  const bool vertical = geometry_.Vertical();
  const std::int32_t firstPlace = geometry_.Reversed() ? 0 : geometry_.Samples() - empty;
  const std::int64_t offset = firstPlace * (vertical ? geometry_.Stride() : 4);
  const RegionSize size = vertical ? RegionSize{geometry_.Width(), empty}
                                   : RegionSize{empty, geometry_.Height()};
  std::uint8_t value[4];
  std::memcpy(value, &pixel, sizeof value);
  SLScopeDispatcher::ippiSet_8u_C4R(value, FScreenBufferPtr + offset, Stride(), size);
}

}  // namespace vx
