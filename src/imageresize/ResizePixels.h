#pragma once
// From a picture's element type and channel count, as the resize routines
// receive them, to the typed code that serves the pixel.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "imageresize/ResizeTypes.h"

namespace vx::vm {

// The element type of pictures of T.
template <class T>
constexpr ResizeElement kElementOf = std::is_same_v<T, std::uint8_t>    ? ResizeElement::k8u
                                     : std::is_same_v<T, std::uint16_t> ? ResizeElement::k16u
                                                                        : ResizeElement::k32f;

inline std::int32_t ElementBytes(ResizeElement element) {
  return element == ResizeElement::k8u ? 1 : element == ResizeElement::k16u ? 2 : 4;
}

// An integer result held to the range of the integer element type T.
template <class T>
T HeldInRange(std::int64_t value) {
  return static_cast<T>(std::clamp<std::int64_t>(value, std::numeric_limits<T>::min(),
                                                 std::numeric_limits<T>::max()));
}

// Returns run.template operator()<T, kChannels>() for the element type T and
// the channel count (1, 3 or 4) of a picture.
template <class Run>
auto ForPixel(ResizeElement element, std::int32_t channels, Run&& run) {
  auto forChannels = [&]<class T>() {
    if (channels == 1) return run.template operator()<T, 1>();
    if (channels == 3) return run.template operator()<T, 3>();
    return run.template operator()<T, 4>();
  };
  if (element == ResizeElement::k8u) return forChannels.template operator()<std::uint8_t>();
  if (element == ResizeElement::k16u) return forChannels.template operator()<std::uint16_t>();
  return forChannels.template operator()<float>();
}

}  // namespace vx::vm
