#pragma once
// The waterfall's screen buffer: the picture at one 32-bit pixel per value
// (bytes blue, green, red, 0), one column (or row) per history line and one
// row (or column) per value of a line. Between full redraws it scrolls by the
// lines that left the history and only new lines are coloured; the paint then
// scales it into the window with the centred nearest-neighbour resize.
//
// Layout, with S history lines and L values per line:
// - horizontal: S columns × L rows; line i is column i (S − 1 − i reversed),
//   value j is row L − 1 − j (the first value at the bottom);
// - vertical: L columns × S rows; line i is row i (S − 1 − i reversed), value
//   j is column j.
// Rows are padded to a multiple of 16 bytes.
//
// The picture is a window into a longer block: a scroll slides the window
// over the block's spare room instead of moving every pixel, and the pixels
// move only when the window reaches the end of that room. Seen through
// Pixels() and Stride(), a scroll gives what moving the whole picture by the
// shift's bytes gives.
//
// Not thread-safe: the user-interface thread renders under the waterfall's
// history lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>

#include "dataflow/SLBlockBuffer.h"
#include "dataflow/SLRealBuffer.h"
#include "waterfall/SLWaterfallLogCache.h"

namespace vx {

// The pixel of a value: ColorFunc(offset above the range's low end, range width).
using TSLPixelFunc = std::function<std::uint32_t(double value, double span)>;
// The pixels of a line's values at once: pixels[j] of offsets[j], each an
// offset above the range's low end within a range of width `span`.
using TSLLinePixelFunc =
    std::function<void(std::span<const double> offsets, double span, std::uint32_t* pixels)>;

class TSLWaterfallGeometry {
 public:
  TSLWaterfallGeometry() = default;
  TSLWaterfallGeometry(std::int32_t samples, std::int32_t lineSize, bool vertical, bool reversed);

  std::int32_t Samples() const { return samples_; }
  std::int32_t LineSize() const { return lineSize_; }
  bool Vertical() const { return vertical_; }
  bool Reversed() const { return reversed_; }
  // Pixels across and down, and bytes per row.
  std::int32_t Width() const { return vertical_ ? lineSize_ : samples_; }
  std::int32_t Height() const { return vertical_ ? samples_ : lineSize_; }
  std::int64_t Stride() const { return (std::int64_t{Width()} * 4 + 15) / 16 * 16; }
  std::int64_t BufferSize() const { return Stride() * Height(); }
  // Byte offset of the pixel of value `value` of line `line`.
  std::int64_t Offset(std::int32_t line, std::int32_t value) const;
  // Bytes from the pixel of one value to that of the next value of a line.
  std::int64_t ValueStep() const { return vertical_ ? 4 : -Stride(); }

  friend bool operator==(const TSLWaterfallGeometry&, const TSLWaterfallGeometry&) = default;

 private:
  std::int32_t samples_ = 0;
  std::int32_t lineSize_ = 0;
  bool vertical_ = false;
  bool reversed_ = false;
};

class TSLWaterfallPicture {
 public:
  using TLines = std::deque<IPtr<TSLRealBuffer>>;

  // Makes the buffer for `geometry`, contents undefined, keeping the old
  // storage when it can. False, and no buffer, for an empty geometry or one
  // whose bytes or row step do not fit in 32 bits.
  bool Allocate(const TSLWaterfallGeometry& geometry);
  bool HasBuffer() const { return FScreenBufferPtr != nullptr; }
  const TSLWaterfallGeometry& Geometry() const { return geometry_; }
  std::int32_t BufferSize() const { return FBufferSize; }
  std::int32_t Stride() const { return static_cast<std::int32_t>(geometry_.Stride()); }
  const std::uint8_t* Pixels() const { return FScreenBufferPtr; }
  // The pixel of value `value` of line `line`.
  std::uint32_t PixelAt(std::int32_t line, std::int32_t value) const;

  // Colours lines `first` … of `lines` into their places: each value v (its
  // signed logarithm when `logarithmic`) is held within the range [Lo, Hi]
  // of `min` and `max` (likewise mapped; NaN counts as Lo), and its pixel is
  // that of the offset v − Lo in a span of Hi − Lo, or 1 when that is 0. A
  // line longer than the picture's line size gives its first values only;
  // values a shorter line lacks get `background`. Lines beyond the picture's
  // S are not drawn.
  void RenderLines(std::int32_t first, const TLines& lines, bool logarithmic, double min,
                   double max, const TSLLinePixelFunc& linePixels, std::uint32_t background);
  // The same with a pixel function called once per value.
  void RenderLines(std::int32_t first, const TLines& lines, bool logarithmic, double min,
                   double max, const TSLPixelFunc& pixelFunc, std::uint32_t background);
  // Moves the picture by `shift` lines towards the oldest end (towards the
  // newest end when reversed), as when `shift` lines left the history; a
  // shift of S or more leaves no line worth keeping and moves nothing.
  void Scroll(std::int32_t shift);
  // Fills the places of lines `lineCount` … S − 1 with `pixel`; places that
  // hold it since the last fill are left as they are.
  void FillEmpty(std::int32_t lineCount, std::uint32_t pixel);
  // The lines coloured by RenderLines over the picture's life.
  std::int64_t RenderedLines() const { return FRenderedLines; }

 private:
  // Lines coloured before they are stored together.
  static constexpr std::int64_t kRenderBlock = 16;
  // Lines of spare room the window slides over before the pixels move.
  static constexpr std::int64_t kSpareLines = 1024;
  // Stores `count` coloured lines (`block`, one line's pixels after another)
  // at the places of lines `first` ….
  void StoreBlock(std::int32_t first, std::size_t count, const std::uint32_t* block);
  // Bytes from one line's place to the next.
  std::int64_t LineStep() const { return geometry_.Vertical() ? geometry_.Stride() : 4; }

  IPtr<TSLBlockBuffer> FScreenBuffer;
  // The window: FScreenBufferPtr is FWindow bytes into the block, which has
  // FSpare bytes beyond the picture's FBufferSize.
  std::uint8_t* FScreenBufferPtr = nullptr;
  std::int32_t FBufferSize = 0;
  std::int64_t FSpare = 0;
  std::int64_t FWindow = 0;
  TSLWaterfallGeometry geometry_;
  std::int64_t FRenderedLines = 0;
  // The places of lines FBackgroundFrom … S − 1 hold FBackground (S while
  // that is not known): a paint fills only the places its lines left.
  std::int32_t FBackgroundFrom = 0;
  std::uint32_t FBackground = 0;
  // The lines' signed logarithms while the scale is logarithmic.
  TSLWaterfallLogCache FLogs;
};

}  // namespace vx
