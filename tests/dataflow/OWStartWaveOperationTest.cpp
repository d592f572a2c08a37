// The audio stream's start: its default stream, a copied extensible record and
// a plain record made extensible.

#include <gtest/gtest.h>

#include <cstring>

#include "dataflow/OWStartWaveOperation.h"

namespace vx {
namespace {

// Checks every header field, with the valid bits expected to equal the container bits.
void ExpectFormat(const TALWaveFormatExtensible& format, std::uint32_t rate, std::uint32_t channels,
                  std::uint32_t bits, std::uint32_t block, std::uint32_t bytesPerSecond,
                  std::uint32_t mask) {
  EXPECT_EQ(format.wFormatTag, 0xFFFE);
  EXPECT_EQ(format.nSamplesPerSec, rate);
  EXPECT_EQ(format.nChannels, channels);
  EXPECT_EQ(format.wBitsPerSample, bits);
  EXPECT_EQ(format.wValidBitsPerSample, bits);
  EXPECT_EQ(format.nBlockAlign, block);
  EXPECT_EQ(format.nAvgBytesPerSec, bytesPerSecond);
  EXPECT_EQ(format.cbSize, 22);
  EXPECT_EQ(format.dwChannelMask, mask);
  EXPECT_EQ(format.SubFormat, kPcmSubFormat);
}

// With no record, the default stream is 2 channels of 16 bits at 11024 Hz: block 4, byte rate
// 11024 × 4 = 44096 and mask 3. The last argument sets Paused.
TEST(StartWaveOperation, WithoutARecordItStartsTheDefaultStreamAt11024Hz) {
  const TOWStartWaveOperation start(nullptr, true);
  EXPECT_EQ(start.SampleRate, 11024);
  EXPECT_EQ(start.Rate, 11024);
  EXPECT_TRUE(start.Paused);
  ExpectFormat(start.WaveFormat, 11024, 2, 16, 4, 44096, 3);
  // The rate passed here becomes SampleRate only. The format keeps its default 11024 Hz.
  const TOWStartWaveOperation wave(22050.5f, nullptr, false);
  EXPECT_EQ(wave.SampleRate, 22050.5);
  ExpectFormat(wave.WaveFormat, 11024, 2, 16, 4, 44096, 3);
  EXPECT_TRUE(Make<TOWStartWaveOperation>(nullptr, false)->IsType<TOWStartSampleRateOperation>());
}

// The extensible record is copied byte for byte, including a mask (0x60F) that differs from the
// six-channel default. SampleRate comes from the record.
TEST(StartWaveOperation, AnExtensibleRecordIsCopiedWithItsRate) {
  TALWaveFormatExtensible format = MakeWaveFormat(48000, 20, 6, 0x3F);
  format.dwChannelMask = 0x60F;
  const TOWStartWaveOperation start(&format, false);
  EXPECT_EQ(start.SampleRate, 48000);
  EXPECT_FALSE(start.Paused);
  EXPECT_EQ(std::memcmp(&start.WaveFormat, &format, sizeof format), 0);
}

TEST(StartWaveOperation, APlainRecordIsMadeExtensibleAndTheBufferRateKept) {
  struct Case {
    std::uint16_t channels, bits;
    std::uint32_t mask;
  };
  // The mask expected for each plain record is the default for its channel count. 32 channels
  // gives 0 because the shift is taken modulo 32.
  const Case cases[] = {{1, 8, 0x1}, {2, 16, 0x3}, {6, 24, 0x3F}, {32, 16, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.channels);
    const std::uint16_t block = static_cast<std::uint16_t>(c.channels * c.bits / 8);
    // A plain PCM record (tag 1) at 44100 Hz, with block and byte rate computed from the channels
    // and bits.
    const TWaveFormatEx plain{1, c.channels, 44100, 44100u * block, block, c.bits, 0};
    const TOWStartWaveOperation start(43.0664f, &plain, true);
    // The rate argument is a float, so SampleRate equals 43.0664f widened to double, not the
    // double literal.
    EXPECT_EQ(start.SampleRate, static_cast<double>(43.0664f));
    ExpectFormat(start.WaveFormat, 44100, c.channels, c.bits, block, 44100u * block, c.mask);
  }
}

}  // namespace
}  // namespace vx
