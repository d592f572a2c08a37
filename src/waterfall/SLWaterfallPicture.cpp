#include "waterfall/SLWaterfallPicture.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/chart/ChartScale.h"
#include "vectormath/memory/ScopeRows.h"

namespace vx {

namespace {

// The largest picture, in bytes, that 32-bit sizes and strides can hold.
constexpr std::int64_t kMaxBytes = std::numeric_limits<std::int32_t>::max();

void StorePixel(std::uint8_t* at, std::uint32_t pixel) {
  // memcpy stores four bytes without needing the address to be aligned.
  std::memcpy(at, &pixel, sizeof pixel);  // little-endian: blue, green, red, 0
}

// offsets[j] = t[j] held within [lo, hi], minus lo. NaN counts as below the
// range, so that the colour function gets offsets within it only. Two values
// at a time, without branches.
void OffsetsInRange(const double* t, std::size_t count, double lo, double hi, double* offsets) {
  // Each lane compares against the same low and high ends.
  const __m128d low = _mm_set1_pd(lo);
  const __m128d high = _mm_set1_pd(hi);
  std::size_t j = 0;
  for (; j + 2 <= count; j += 2) {
    // The maximum answers its second operand, the low end, for NaN.
    const __m128d held = _mm_min_pd(_mm_max_pd(_mm_loadu_pd(t + j), low), high);
    _mm_storeu_pd(offsets + j, _mm_sub_pd(held, low));
  }
  for (; j < count; ++j) {
    double v = t[j];
    // The negated comparison is true for NaN, which thus becomes the low end: with lo 0 and hi 10,
    // −3 and NaN give offset 0 and 12 gives 10.
    if (!(v >= lo)) v = lo;
    if (v > hi) v = hi;
    offsets[j] = v - lo;
  }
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
  // Reversal mirrors the line's place only; values keep their direction.
  const std::int64_t place = reversed_ ? samples_ - 1 - line : line;
  if (vertical_) return place * Stride() + std::int64_t{value} * 4;
  return std::int64_t{lineSize_ - 1 - value} * Stride() + place * 4;
}

// ---- the buffer ----

bool TSLWaterfallPicture::Allocate(const TSLWaterfallGeometry& geometry) {
  geometry_ = geometry;
  const std::int64_t bytes = geometry.BufferSize();
  // A zero or oversized picture leaves no buffer, so every later call returns early.
  if (bytes <= 0 || bytes > kMaxBytes) {
    FScreenBuffer = nullptr;
    FScreenBufferPtr = nullptr;
    FBufferSize = 0;
    return false;
  }
  FBufferSize = static_cast<std::int32_t>(bytes);
  // Both below 2^31 bytes: the block's size fits in 32 bits.
  FSpare = std::min<std::int64_t>(geometry.Samples(), kSpareLines) * LineStep();
  const auto blockSize = static_cast<std::uint32_t>(bytes + FSpare);
  if (FScreenBuffer) {
    FScreenBuffer->Resize(blockSize, false);
  } else {
    FScreenBuffer = TSLBlockBuffer::CreateSize(blockSize);
  }
  // A reversed picture scrolls towards the block's start.
  FWindow = geometry.Reversed() ? FSpare : 0;
  FScreenBufferPtr = FScreenBuffer->Write() + FWindow;
  // After a new allocation no place is known to hold the background.
  FBackgroundFrom = geometry.Samples();
  return true;
}

std::uint32_t TSLWaterfallPicture::PixelAt(std::int32_t line, std::int32_t value) const {
  std::uint32_t pixel;
  // The offset is added to the current window, so the lookup follows scrolls.
  std::memcpy(&pixel, FScreenBufferPtr + geometry_.Offset(line, value), sizeof pixel);
  return pixel;
}

void TSLWaterfallPicture::RenderLines(std::int32_t first, const TLines& lines, bool logarithmic,
                                      double min, double max, const TSLLinePixelFunc& linePixels,
                                      std::uint32_t background) {
  if (!HasBuffer()) return;
  // Logarithms are only cached while the scale is logarithmic; a linear render drops them.
  if (logarithmic) {
    FLogs.Trim(lines);
  } else {
    FLogs.Clear();
  }
  const double lo = logarithmic ? chart::SignedLog(min) : min;
  const double hi = logarithmic ? chart::SignedLog(max) : max;
  // A zero-width range gets a span of 1, so the colour function never divides by zero.
  const double span = hi - lo == 0 ? 1 : hi - lo;
  const auto lineSize = static_cast<std::size_t>(geometry_.LineSize());
  // Lines are coloured a block at a time and then stored along whichever
  // direction is contiguous in the buffer: in horizontal layout a line is a
  // column, and a row of the block's lines fills whole cache lines.
  std::vector<double> offsets(lineSize);
  std::vector<std::uint32_t> block(kRenderBlock * lineSize);
  // Lines beyond S have no place until the history has shrunk to the picture.
  const auto last = std::min<std::int64_t>(static_cast<std::int64_t>(lines.size()),
                                           geometry_.Samples());
  // A negative first line starts from 0.
  for (std::int64_t start = std::max(first, 0); start < last; start += kRenderBlock) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(kRenderBlock, last - start));
    for (std::size_t b = 0; b < count; ++b) {
      TSLRealBuffer& line = *lines[static_cast<std::size_t>(start) + b];
      const std::span<const double> values(
          line.Read(), std::min<std::size_t>(line.GetSize(), lineSize));
      const double* t = values.data();
      if (logarithmic) t = FLogs.Logs(lines[static_cast<std::size_t>(start) + b], values.size()).data();
      OffsetsInRange(t, values.size(), lo, hi, offsets.data());
      std::uint32_t* pixels = block.data() + b * lineSize;
      linePixels(std::span<const double>(offsets.data(), values.size()), span, pixels);
      // Places beyond a short line's values get the background colour.
      std::fill(pixels + values.size(), pixels + lineSize, background);
    }
    StoreBlock(static_cast<std::int32_t>(start), count, block.data());
    FRenderedLines += static_cast<std::int64_t>(count);
  }
  // Every place up to the last drawn line now holds a line, so the background starts no earlier.
  FBackgroundFrom = std::max(FBackgroundFrom, static_cast<std::int32_t>(last));
}

void TSLWaterfallPicture::StoreBlock(std::int32_t first, std::size_t count,
                                     const std::uint32_t* block) {
  const auto lineSize = static_cast<std::size_t>(geometry_.LineSize());
  const std::int64_t valueStep = geometry_.ValueStep();
  // The line step is derived from Offset: Stride vertically, 4 horizontally, negated when
  // reversed, so storing walks backwards from the first line.
  const std::int64_t lineStep = geometry_.Offset(1, 0) - geometry_.Offset(0, 0);
  std::uint8_t* const origin = FScreenBufferPtr + geometry_.Offset(first, 0);
  // Vertically each line is contiguous and is copied in one piece.
  if (valueStep == 4) {  // vertical: a line is a row
    for (std::size_t b = 0; b < count; ++b) {
      std::memcpy(origin + static_cast<std::int64_t>(b) * lineStep, block + b * lineSize,
                  lineSize * 4);
    }
    return;
  }
  // Horizontally each value is a row in which consecutive lines are adjacent pixels, so a row of
  // the block's lines is written together.
  for (std::size_t j = 0; j < lineSize; ++j) {
    std::uint8_t* const row = origin + static_cast<std::int64_t>(j) * valueStep;
    for (std::size_t b = 0; b < count; ++b) {
      StorePixel(row + static_cast<std::int64_t>(b) * lineStep, block[b * lineSize + j]);
    }
  }
}

void TSLWaterfallPicture::RenderLines(std::int32_t first, const TLines& lines, bool logarithmic,
                                      double min, double max, const TSLPixelFunc& pixelFunc,
                                      std::uint32_t background) {
  RenderLines(
      first, lines, logarithmic, min, max,
      [&pixelFunc](std::span<const double> offsets, double span, std::uint32_t* pixels) {
        // Adapts the per-value function to the line function, one call per offset.
        for (const double offset : offsets) *pixels++ = pixelFunc(offset, span);
      },
      background);
}

void TSLWaterfallPicture::Scroll(std::int32_t shift) {
  const std::int64_t bytes = std::int64_t{shift} * LineStep();
  // A shift of no lines or one reaching the whole buffer moves nothing.
  if (!HasBuffer() || shift <= 0 || bytes >= FBufferSize) return;
  std::uint8_t* const block = FScreenBuffer->Write();
  const auto length = static_cast<std::int32_t>(FBufferSize - bytes);
  // The vacated places no longer hold a known background.
  FBackgroundFrom = geometry_.Samples();
  // Every line left: no place keeps a line worth moving.
  if (shift >= geometry_.Samples()) return;
  if (geometry_.Reversed()) {
    // Reversed, the window steps back if the spare room allows; otherwise the kept pixels are
    // copied so that the window sits at the end of the spare room again.
    if (FWindow >= bytes) {
      FWindow -= bytes;
    } else {
      // Old offset o appears at new offset o + bytes, the window restarting at FSpare.
      SLScopeDispatcher::ippsMove_8u(block + FWindow, block + FSpare + bytes, length);
      FWindow = FSpare;
    }
  } else if (FWindow + bytes <= FSpare) {
    FWindow += bytes;
  } else {
    SLScopeDispatcher::ippsMove_8u(block + FWindow + bytes, block, length);
    FWindow = 0;
  }
  FScreenBufferPtr = block + FWindow;
}

void TSLWaterfallPicture::FillEmpty(std::int32_t lineCount, std::uint32_t pixel) {
  const std::int32_t samples = geometry_.Samples();
  // Line counts outside 0 … S are held in that range.
  const std::int32_t from = std::clamp(lineCount, 0, samples);
  if (!HasBuffer() || from == samples) return;
  // Lines from..to − 1 lack the background.
  const std::int32_t to = pixel == FBackground ? std::max(FBackgroundFrom, from) : samples;
  FBackgroundFrom = from;
  FBackground = pixel;
  const std::int32_t empty = to - from;
  if (empty == 0) return;
  const bool vertical = geometry_.Vertical();
  // Reversed, lines from … to − 1 sit at places S − to … S − from − 1.
  const std::int32_t firstPlace = geometry_.Reversed() ? samples - to : from;
  const std::int64_t offset = firstPlace * LineStep();
  // The region spans whole lines: rows vertically, columns horizontally.
  const RegionSize size = vertical ? RegionSize{geometry_.Width(), empty}
                                   : RegionSize{empty, geometry_.Height()};
  std::uint8_t value[4];
  std::memcpy(value, &pixel, sizeof value);
  // Each pixel of the region is set to the four bytes of `pixel`, stepping rows by the stride.
  SLScopeDispatcher::ippiSet_8u_C4R(value, FScreenBufferPtr + offset, Stride(), size);
}

}  // namespace vx
