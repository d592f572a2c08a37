// The format record's rules: the default channel mask for any channel count,
// the mask rule, the header fields made from a request, and the pairing of
// channels by speaker position.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dataflow/ALWaveFormat.h"
#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

// Bit positions of the WAVE extensible channel mask: front left is bit 0, side left bit 9, top
// back right bit 17.
constexpr std::uint32_t FL = 1u << 0, FR = 1u << 1, FC = 1u << 2, LFE = 1u << 3, BL = 1u << 4,
                        BR = 1u << 5, SL = 1u << 9, SR = 1u << 10, TBR = 1u << 17;

// The default mask matches (1 << (channels mod 32)) - 1, so 32 and 64 channels give 0 and 33 gives
// 1. A mask of 0 handed to ChannelMaskFor falls back to this default.
TEST(WaveFormat, TheDefaultMaskTakesTheShiftModulo32) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 0}, {1, 1}, {2, 3}, {6, 0x3F}, {31, 0x7FFFFFFF}, {32, 0}, {33, 1}, {64, 0}};
  for (const auto& [channels, mask] : cases) {
    EXPECT_EQ(DefaultChannelMask(channels), mask) << channels;
    EXPECT_EQ(ChannelMaskFor(channels, 0), mask) << channels;
  }
}

// The lowest set bits are kept, one per channel: FC | SL | SR with 2 channels keeps FC | SL. A
// mask with no more speakers than channels comes back whole.
TEST(WaveFormat, TheMaskRuleKeepsTheLowestSpeakersUpToTheChannelCount) {
  struct Case {
    std::uint32_t channels, mask, result;
  };
  const Case cases[] = {
      {2, FL | FR | BL, FL | FR},
      {4, FL | FR | BL, FL | FR | BL},  // fewer speakers than channels: whole
      {1, FR | SL, FR},
      {2, FC | SL | SR, FC | SL},
      {6, FL | FR | FC | LFE | BL | BR | SL | SR, FL | FR | FC | LFE | BL | BR},
      {17, 0x3FFFF, 0x3FFFF},  // positions 0 … 16 are walked: the last speaker stays
      {1, 0x80000001, 1},
      {2, 0x80000001, 0x80000001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChannelMaskFor(c.channels, c.mask), c.result) << c.channels << " " << c.mask;
  }
}

// The container is the valid bits rounded up to a multiple of 8. The block is container bytes ×
// channels: 20 bits on 6 channels gives 24 bits and 3 × 6 = 18 bytes. The byte rate is 48000 ×
// block.
TEST(WaveFormat, AHeaderRoundsTheContainerUpAndDerivesTheFrameAndByteRate) {
  struct Case {
    std::uint32_t bits, channels, container, block;
  };
  const Case cases[] = {{8, 1, 8, 1},   {12, 2, 16, 4},  {16, 2, 16, 4}, {20, 6, 24, 18},
                        {24, 1, 24, 3}, {32, 6, 32, 24}, {1, 1, 8, 1}};
  for (const Case& c : cases) {
    const TALWaveFormatExtensible format = MakeWaveFormat(48000, c.bits, c.channels, 7);
    // 0xFFFE is the WAVE_FORMAT_EXTENSIBLE tag, and 22 is that format's extension size. The mask
    // argument 7 is stored as given.
    EXPECT_EQ(format.wFormatTag, 0xFFFE);
    EXPECT_EQ(format.nChannels, c.channels);
    EXPECT_EQ(format.nSamplesPerSec, 48000u);
    EXPECT_EQ(format.wBitsPerSample, c.container);
    EXPECT_EQ(format.wValidBitsPerSample, c.bits);
    EXPECT_EQ(format.nBlockAlign, c.block);
    EXPECT_EQ(format.nAvgBytesPerSec, 48000u * c.block);
    EXPECT_EQ(format.cbSize, 22);
    EXPECT_EQ(format.dwChannelMask, 7u);
    EXPECT_EQ(format.SubFormat, kPcmSubFormat);
  }
}

TEST(WaveFormat, BitsOrFramesAHeaderCannotHoldAreRangeErrors) {
  EXPECT_THROW(MakeWaveFormat(8000, 0, 1, 1), ERangeError);
  EXPECT_THROW(MakeWaveFormat(8000, 33, 1, 1), ERangeError);
  // 32 bits on 16384 channels makes a 65536-byte frame, one more than a 16-bit block field holds.
  // The 65535-byte frame below still fits.
  EXPECT_THROW(MakeWaveFormat(8000, 32, 16384, 0), ERangeError);  // 65536 bytes a frame
  EXPECT_NO_THROW(MakeWaveFormat(8000, 8, 65535, 0));
}

// Records the two callbacks in the order ForEachChannelPair makes them.
struct Pairing {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  std::vector<std::uint32_t> silenced;
};

// The first callback gets a source channel index and a target channel index that share a speaker.
// The second gets each target channel that no source channel feeds.
Pairing Pair(std::uint32_t sourceMask, std::uint32_t sourceChannels, std::uint32_t destMask,
             std::uint32_t destChannels) {
  Pairing result;
  ForEachChannelPair(
      sourceMask, sourceChannels, destMask, destChannels,
      [&](std::uint32_t s, std::uint32_t d) { result.pairs.emplace_back(s, d); },
      [&](std::uint32_t d) { result.silenced.push_back(d); });
  return result;
}

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
using Channels = std::vector<std::uint32_t>;

// Indices count set bits within each buffer's mask. In the crossed case, FC is source channel 1
// and target channel 1, while target FL has no source and is silenced. Source speakers with no
// target place produce no callback.
TEST(WaveFormat, ChannelsPairBySpeakerPosition) {
  const std::uint32_t surround = FL | FR | FC | LFE | BL | BR;
  Pairing stereoInto51 = Pair(FL | FR, 2, surround, 6);
  EXPECT_EQ(stereoInto51.pairs, (Pairs{{0, 0}, {1, 1}}));
  EXPECT_EQ(stereoInto51.silenced, (Channels{2, 3, 4, 5}));

  Pairing surroundIntoStereo = Pair(surround, 6, FL | FR, 2);
  EXPECT_EQ(surroundIntoStereo.pairs, (Pairs{{0, 0}, {1, 1}}));
  EXPECT_TRUE(surroundIntoStereo.silenced.empty());

  Pairing crossed = Pair(FR | FC, 2, FL | FC, 2);
  EXPECT_EQ(crossed.pairs, (Pairs{{1, 1}}));
  EXPECT_EQ(crossed.silenced, (Channels{0}));

  Pairing last = Pair(TBR, 1, FL | TBR, 2);
  EXPECT_EQ(last.pairs, (Pairs{{0, 1}}));
  EXPECT_EQ(last.silenced, (Channels{0}));
}

TEST(WaveFormat, PositionsBeyondABuffersChannelsAreLeftOut) {
  // A mask naming six speakers on a two-channel buffer pairs its first two only.
  Pairing wide = Pair(0x3F, 2, 0x3F, 6);
  EXPECT_EQ(wide.pairs, (Pairs{{0, 0}, {1, 1}}));
  EXPECT_EQ(wide.silenced, (Channels{2, 3, 4, 5}));
  // Only the target's two channels are paired, and source channels 2 through 5 are dropped without
  // a callback.
  Pairing narrowTarget = Pair(0x3F, 6, 0x3F, 2);
  EXPECT_EQ(narrowTarget.pairs, (Pairs{{0, 0}, {1, 1}}));
  EXPECT_TRUE(narrowTarget.silenced.empty());
}

}  // namespace
}  // namespace vx
