#pragma once
// Pictures for the resize tests: pixels with channels interleaved, rows a
// signed step apart, and padding after every row that holds a sentinel, so
// that a test can see every element that a resize wrote or read past.

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "imageresize/ResizeTypes.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::test {

// What no resize of the tests' pictures writes.
template <class T>
constexpr T Sentinel() {
  if constexpr (std::numeric_limits<T>::is_integer)
    return static_cast<T>(0xA5A5);
  else
    return T(-7777.25f);
}

template <class T>
constexpr T kSentinel = Sentinel<T>();

template <class T>
class TestPicture {
 public:
  // `padding` elements after each row; bottomUp stores the first row last, so
  // the step is negative. With no padding the memory ends exactly after the
  // last pixel, and a read beyond it is caught by the address sanitizer.
  TestPicture(int width, int height, int channels, int padding = 3, bool bottomUp = false)
      : width_(width),
        height_(height),
        channels_(channels),
        rowElements_(width * channels + padding),
        bottomUp_(bottomUp),
        memory_(static_cast<std::size_t>(rowElements_) * height, kSentinel<T>) {}

  // Sets every pixel element to value(row, column, channel).
  TestPicture& Fill(const std::function<T(int, int, int)>& value) {
    for (int r = 0; r < height_; ++r)
      for (int c = 0; c < width_; ++c)
        for (int k = 0; k < channels_; ++k) At(r, c, k) = value(r, c, k);
    return *this;
  }

  T* First() { return memory_.data() + Offset(0, 0, 0); }
  const T* First() const { return memory_.data() + Offset(0, 0, 0); }
  std::int32_t Step() const {
    return (bottomUp_ ? -1 : 1) * rowElements_ * static_cast<std::int32_t>(sizeof(T));
  }
  RegionSize Size() const { return {width_, height_}; }
  RegionRect Whole() const { return {0, 0, width_, height_}; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Channels() const { return channels_; }

  T& At(int row, int column, int channel) { return memory_[Offset(row, column, channel)]; }
  const T& At(int row, int column, int channel) const {
    return memory_[Offset(row, column, channel)];
  }
  const std::vector<T>& Memory() const { return memory_; }

 private:
  std::size_t Offset(int row, int column, int channel) const {
    const int memoryRow = bottomUp_ ? height_ - 1 - row : row;
    return static_cast<std::size_t>(memoryRow) * rowElements_ + column * channels_ + channel;
  }

  int width_, height_, channels_, rowElements_;
  bool bottomUp_;
  std::vector<T> memory_;
};

// `destination` as it must be after a resize that wrote its first `written`
// pixels with value(row, column, channel) and nothing else.
template <class T>
TestPicture<T> ExpectedAfter(const TestPicture<T>& destination, RegionSize written,
                             const std::function<T(int, int, int)>& value) {
  TestPicture<T> expected = destination;
  for (int r = 0; r < written.height; ++r)
    for (int c = 0; c < written.width; ++c)
      for (int k = 0; k < destination.Channels(); ++k) expected.At(r, c, k) = value(r, c, k);
  return expected;
}

}  // namespace vx::test
