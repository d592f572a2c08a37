#pragma once
// The nearest-index stretch that aligns an input's rate to the output rate, over
// raw sample memory: the queued real sink pin stretches a channel of doubles,
// the mixer's input pin each channel of interleaved PCM frames.

#include <cstddef>
#include <cstdint>

namespace vx {

// Target item i = source item min(Round(p_i), sourceCount − 1), where p_0 = 0
// and p_(i+1) = p_i + step, added up item by item (Round: halves to even).
// Items are `width` bytes, copied as stored; consecutive items lie
// `sourceStride` and `targetStride` bytes apart. sourceCount > 0; step >= 0.
void StretchNearest(const std::uint8_t* source, std::uint32_t sourceCount, std::size_t sourceStride,
                    std::uint8_t* target, std::uint32_t targetCount, std::size_t targetStride,
                    std::uint32_t width, double step);

}  // namespace vx
