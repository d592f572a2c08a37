/*
 * Mirrors regions of 3-byte and 4-byte pixels upside down, left to right, or both as a half turn.
 * Every entry forwards to Mirror, which checks the pointers, then the size, then the flip value
 * before it writes anything. When the destination is the source region itself (same pointer and
 * step), Mirror swaps pixel pairs with MirrorInPlace; otherwise MirrorCopy fills each destination
 * pixel from its mirrored source pixel. Pixel finds a pixel through Plane::Row plus a column
 * offset, and SwapPixels trades the kBytes bytes of two pixels. Steps are never checked, so a
 * negative step walks the rows upward as Plane::Row allows.
 */
#include "vectormath/image/ImageMirror.h"

#include <algorithm>
#include <cstring>

#include "vectormath/image/Region.h"

namespace vx::vm {

namespace {

// The flip codes callers pass: 0 reverses the rows, 1 reverses the columns, 2 reverses both.
// Mirror rejects any other value with kStsMirrorAxisErr.
enum Flip : std::int32_t { kUpsideDown = 0, kLeftToRight = 1, kHalfTurn = 2 };

template <int kBytes, class T>
T* Pixel(Plane<T> image, std::int32_t row, std::int32_t column) {
  // The column is widened to 64 bits first, so column * kBytes cannot overflow 32 bits. For
  // example, column 2^30 times 4 bytes is still exact.
  return image.Row(row) + std::int64_t{column} * kBytes;
}

template <int kBytes>
void SwapPixels(std::uint8_t* a, std::uint8_t* b) {
  std::swap_ranges(a, a + kBytes, b);
}

template <int kBytes>
void MirrorRowInPlace(Plane<std::uint8_t> image, std::int32_t row, std::int32_t width) {
  // This takes width / 2 pairs, so an odd width leaves its middle pixel in place. For width 5,
  // pixels 0 and 4 swap, then 1 and 3, and pixel 2 stays.
  for (std::int32_t c = 0; c < width / 2; ++c)
    SwapPixels<kBytes>(Pixel<kBytes>(image, row, c), Pixel<kBytes>(image, row, width - 1 - c));
}

template <int kBytes>
void MirrorInPlace(Plane<std::uint8_t> image, RegionSize roi, std::int32_t flip) {
  const std::int32_t w = roi.width, h = roi.height;
  switch (flip) {
    case kUpsideDown:
      // Whole rows r and h - 1 - r trade their w * kBytes bytes. For an odd h the middle row is
      // its own mirror and is left untouched.
      for (std::int32_t r = 0; r < h / 2; ++r)
        std::swap_ranges(image.Row(r), image.Row(r) + std::int64_t{w} * kBytes,
                         image.Row(h - 1 - r));
      break;
    case kLeftToRight:
      for (std::int32_t r = 0; r < h; ++r) MirrorRowInPlace<kBytes>(image, r, w);
      break;
    case kHalfTurn:
      // Each pixel in the top h / 2 rows swaps with its point reflection in the bottom rows. Going
      // only to h / 2 keeps any pair from being swapped twice, which would undo it.
      for (std::int32_t r = 0; r < h / 2; ++r)
        for (std::int32_t c = 0; c < w; ++c)
          SwapPixels<kBytes>(Pixel<kBytes>(image, r, c),
                             Pixel<kBytes>(image, h - 1 - r, w - 1 - c));
      // In an odd-height region the reflection of the middle row lies in that same row, so it only
      // needs a left-to-right mirror. For h = 3 and w = 2, the loop swaps (0,0) with (2,1) and
      // (0,1) with (2,0), then row 1 has its two pixels swapped here.
      if (h % 2 != 0) MirrorRowInPlace<kBytes>(image, h / 2, w);
      break;
  }
}

template <int kBytes>
void MirrorCopy(Plane<const std::uint8_t> source, Plane<std::uint8_t> destination, RegionSize roi,
                std::int32_t flip) {
  const std::int32_t w = roi.width, h = roi.height;
  for (std::int32_t r = 0; r < h; ++r) {
    // Only kLeftToRight keeps the row order. kUpsideDown and kHalfTurn read row h - 1 - r, so for
    // h = 4 destination row 0 comes from source row 3.
    const std::int32_t fromRow = flip == kLeftToRight ? r : h - 1 - r;
    for (std::int32_t c = 0; c < w; ++c) {
      // Only kUpsideDown keeps the column order. The other two flips read column w - 1 - c.
      const std::int32_t fromColumn = flip == kUpsideDown ? c : w - 1 - c;
      std::memcpy(Pixel<kBytes>(destination, r, c), Pixel<kBytes>(source, fromRow, fromColumn),
                  kBytes);
    }
  }
}

template <int kBytes>
VectorStatus Mirror(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                    std::int32_t dstStep, RegionSize roi, std::int32_t flip) {
  // The order of the checks fixes which status a caller sees when several inputs are bad: null
  // pointers first, then an empty size, then the flip value.
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  if (flip != kUpsideDown && flip != kLeftToRight && flip != kHalfTurn) return kStsMirrorAxisErr;
  // Copying pixel by pixel over the source itself would read pixels already
  // overwritten: the same region is mirrored in place.
  if (pSrc == pDst && srcStep == dstStep)
    MirrorInPlace<kBytes>({pDst, dstStep}, roi, flip);
  else
    MirrorCopy<kBytes>({pSrc, srcStep}, {pDst, dstStep}, roi, flip);
  return kStsOk;
}

}  // namespace

// The one buffer is passed as both source and destination with the same step, so Mirror always
// takes the in-place path for this entry.
VectorStatus ippiMirror_8u_C3IR(std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t flip) {
  return Mirror<3>(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, flip);
}

VectorStatus ippiMirror_8u_C3R(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                               std::int32_t dstStep, RegionSize roiSize, std::int32_t flip) {
  return Mirror<3>(pSrc, srcStep, pDst, dstStep, roiSize, flip);
}

VectorStatus ippiMirror_8u_C4R(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t* pDst,
                               std::int32_t dstStep, RegionSize roiSize, std::int32_t flip) {
  return Mirror<4>(pSrc, srcStep, pDst, dstStep, roiSize, flip);
}

}  // namespace vx::vm
