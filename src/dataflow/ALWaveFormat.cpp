/*
 * Builds and reads the 40-byte format header: the default and trimmed channel masks, a header
 * checked from rate, bits and channels, and a walk that matches two buffers' channels by speaker
 * position. The mask rule and the channel walk both count speaker positions from bit 0 through
 * Has.
 */
#include "dataflow/ALWaveFormat.h"

#include <limits>

#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

// The positions the mask rule walks: every speaker but the last.
constexpr std::uint32_t kMaskRulePositions = kSpeakerPositions - 1;

bool Has(std::uint32_t mask, std::uint32_t position) {
  return (mask >> position & 1u) != 0;
}

}  // namespace

std::uint32_t DefaultChannelMask(std::uint32_t channels) {
  return (1u << (channels & 31)) - 1;
}

std::uint32_t ChannelMaskFor(std::uint32_t channels, std::uint32_t speakerMask) {
  if (speakerMask == 0) return DefaultChannelMask(channels);
  std::uint32_t left = channels;
  for (std::uint32_t position = 0; position < kMaskRulePositions; ++position) {
    // Example: with 2 channels and mask 0x3F, positions 0 and 1 use up the count, so at position 2
    // the mask is cut to 0x3F & 0x3 = 0x3.
    if (left == 0) return speakerMask & ((1u << position) - 1);
    if (Has(speakerMask, position)) --left;
  }
  return speakerMask;
}

TALWaveFormatExtensible MakeWaveFormat(std::uint32_t rate, std::uint32_t bits,
                                       std::uint32_t channels, std::uint32_t channelMask) {
  if (bits < 1 || bits > 32) throw ERangeError(Format("Bits per sample out of range = %u", bits));
  // Valid bits round up to whole bytes: 20 bits give a 24-bit container, and 6 channels then give
  // a 6 × 3 = 18-byte frame.
  const std::uint32_t containerBits = (bits + 7) / 8 * 8;
  const std::uint64_t blockAlign = std::uint64_t{channels} * (containerBits / 8);
  // The frame size is computed in 64 bits, so a huge channel count is rejected here instead of
  // wrapping in the 16-bit nBlockAlign.
  if (blockAlign > std::numeric_limits<std::uint16_t>::max()) {
    throw ERangeError(Format("Channels out of range = %u", channels));
  }
  TALWaveFormatExtensible format{};
  format.wFormatTag = kWaveFormatExtensible;
  format.nChannels = static_cast<std::uint16_t>(channels);
  format.nSamplesPerSec = rate;
  format.nBlockAlign = static_cast<std::uint16_t>(blockAlign);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  format.wBitsPerSample = static_cast<std::uint16_t>(containerBits);
  format.cbSize = kExtensibleExtraSize;
  format.wValidBitsPerSample = static_cast<std::uint16_t>(bits);
  format.dwChannelMask = channelMask;
  format.SubFormat = kPcmSubFormat;
  return format;
}

void ForEachChannelPair(std::uint32_t sourceMask, std::uint32_t sourceChannels,
                        std::uint32_t destMask, std::uint32_t destChannels,
                        const std::function<void(std::uint32_t, std::uint32_t)>& pair,
                        const std::function<void(std::uint32_t)>& silence) {
  std::uint32_t source = 0;
  std::uint32_t dest = 0;
  std::uint32_t pairs = 0;
  for (std::uint32_t position = 0; position < kSpeakerPositions; ++position) {
    // Example: a source mask of 0x3 with 2 channels and a destination mask of 0x7 with 3 give
    // pair(0, 0), pair(1, 1), then silence(2). Since pairs stays below 3, the walk runs through
    // all 18 positions.
    if (pairs >= sourceChannels && pairs >= destChannels) return;
    const bool inSource = Has(sourceMask, position);
    const bool inDest = Has(destMask, position);
    // A mask may name more speakers than its buffer has channels.
    const bool sourceExists = inSource && source < sourceChannels;
    const bool destExists = inDest && dest < destChannels;
    if (sourceExists && destExists) {
      pair(source, dest);
      ++pairs;
    } else if (destExists) {
      silence(dest);
    }
    // The indices advance for every mask bit, even past the channel count, so a channel's index
    // stays its rank among its mask's positions.
    if (inSource) ++source;
    if (inDest) ++dest;
  }
}

}  // namespace vx
