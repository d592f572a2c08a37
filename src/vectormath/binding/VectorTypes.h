#pragma once
// Element types shared by the vector entries.

#include <cstdint>

namespace vx {

// A complex double: real part first, then imaginary part (16 bytes).
struct Complex64f {
  double re;
  double im;
  friend bool operator==(const Complex64f&, const Complex64f&) = default;
};

// Width then height of an image region, in pixels.
struct RegionSize {
  std::int32_t width;
  std::int32_t height;
};

}  // namespace vx
