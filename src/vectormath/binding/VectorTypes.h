#pragma once
// Element types shared by the vector entries.

#include <bit>
#include <cstdint>

namespace vx {

// A complex double: real part first, then imaginary part (16 bytes).
struct Complex64f {
  double re;
  double im;
  friend bool operator==(const Complex64f&, const Complex64f&) = default;
};

// A complex float: real part first, then imaginary part (8 bytes).
struct Complex32f {
  float re;
  float im;
  friend bool operator==(const Complex32f&, const Complex32f&) = default;
};

// The value stored for an invalid element: the negative quiet NaN.
inline constexpr double kDefaultNaN = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000});

// Width then height of an image region, in pixels.
struct RegionSize {
  std::int32_t width;
  std::int32_t height;
};

}  // namespace vx
