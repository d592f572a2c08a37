#pragma once
// The format record that heads every audio buffer's memory and travels in
// every audio start operation: the 40-byte WAVE_FORMAT_EXTENSIBLE layout,
// little-endian, with the speaker positions its channel mask is made of.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/rtl/EnumSet.h"
#include "platform/rtl/Guid.h"

namespace vx {

// The speaker positions, bit 0 of a channel mask first.
enum class TALSpeaker {
  spFrontLeft,
  spFrontRight,
  spFrontCenter,
  spSubwoofer,
  spBackLeft,
  spBackRight,
  spFrontLeftOfCenter,
  spFrontRightOfCenter,
  spBackCenter,
  spSideLeft,
  spSideRight,
  spTopCenter,
  spTopFrontLeft,
  spTopFrontCenter,
  spTopFrontRight,
  spTopBackLeft,
  spTopBackCenter,
  spTopBackRight,
};
using TALSpeakers = EnumSet<TALSpeaker>;

inline constexpr std::uint32_t kSpeakerPositions = 18;
// The channel-mask bits that name speaker positions.
inline constexpr std::uint32_t kSpeakerBits = (1u << kSpeakerPositions) - 1;

struct TALWaveFormatExtensible {
  std::uint16_t wFormatTag;
  std::uint16_t nChannels;
  std::uint32_t nSamplesPerSec;
  std::uint32_t nAvgBytesPerSec;
  std::uint16_t nBlockAlign;     // bytes per frame: nChannels × wBitsPerSample / 8
  std::uint16_t wBitsPerSample;  // container bits: a multiple of 8
  std::uint16_t cbSize;          // bytes after the first 18: 22
  std::uint16_t wValidBitsPerSample;
  std::uint32_t dwChannelMask;  // speaker positions, bit 0 spFrontLeft
  Guid SubFormat;
};
static_assert(sizeof(TALWaveFormatExtensible) == 40);
static_assert(offsetof(TALWaveFormatExtensible, nBlockAlign) == 12);
static_assert(offsetof(TALWaveFormatExtensible, cbSize) == 16);
static_assert(offsetof(TALWaveFormatExtensible, dwChannelMask) == 20);
static_assert(offsetof(TALWaveFormatExtensible, SubFormat) == 24);

// The plain 18-byte wave format record (WAVEFORMATEX), the first 18 bytes of
// the extensible one.
struct [[gnu::packed]] TWaveFormatEx {
  std::uint16_t wFormatTag;
  std::uint16_t nChannels;
  std::uint32_t nSamplesPerSec;
  std::uint32_t nAvgBytesPerSec;
  std::uint16_t nBlockAlign;
  std::uint16_t wBitsPerSample;
  std::uint16_t cbSize;
};
static_assert(sizeof(TWaveFormatEx) == 18);

inline constexpr std::uint16_t kWaveFormatExtensible = 0xFFFE;
inline constexpr std::uint16_t kExtensibleExtraSize = 22;
inline constexpr Guid kPcmSubFormat = Guid::Parse("{00000001-0000-0010-8000-00AA00389B71}");

// The channel mask of `channels` channels: (1 shl channels) − 1, the shift
// count taken modulo 32 (so 32 channels give 0).
std::uint32_t DefaultChannelMask(std::uint32_t channels);

// The mask rule: a mask of 0 becomes the default mask; any other keeps its
// lowest set bits up to the channels-th one (bit positions 0 … 16 are
// walked), so a mask with fewer speakers than channels stays whole.
std::uint32_t ChannelMaskFor(std::uint32_t channels, std::uint32_t speakerMask);

// A header for `bits` valid bits (the container rounded up to a multiple of
// 8), `channels` channels at `rate` Hz and the mask as given. ERangeError,
// before anything is made, for bits outside 1 … 32 or a frame of more than
// 65535 bytes.
TALWaveFormatExtensible MakeWaveFormat(std::uint32_t rate, std::uint32_t bits,
                                       std::uint32_t channels, std::uint32_t channelMask);

// Walks the speaker positions in order and pairs the channels of two buffers
// by position: `pair`(source channel, destination channel) for a position in
// both masks, `silence`(destination channel) for one in the destination mask
// only; a position in the source mask only is skipped. A channel's index is
// the number of its mask's positions passed before it. A mask may name more
// positions than its buffer has channels: those positions count as absent.
// The walk stops once the pairs have reached both channel counts.
void ForEachChannelPair(std::uint32_t sourceMask, std::uint32_t sourceChannels,
                        std::uint32_t destMask, std::uint32_t destChannels,
                        const std::function<void(std::uint32_t, std::uint32_t)>& pair,
                        const std::function<void(std::uint32_t)>& silence);

}  // namespace vx
