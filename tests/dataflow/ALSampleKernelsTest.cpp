// The audio sample kernels: 24-bit access, the pair arithmetic around 127 and
// wrapping in the wider widths, gain, fills, and the width conversions at
// their extremes.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "dataflow/ALSampleKernels.h"

namespace vx {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Samples = std::vector<std::int32_t>;

// Contiguous samples of one width.
Bytes Pack(std::uint32_t width, const Samples& samples) {
  // Sizes the byte vector at width/8 bytes per sample and writes each sample at offset i * width /
  // 8, so three 24-bit samples take 9 bytes laid end to end.
  Bytes bytes(samples.size() * width / 8);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    WriteSample(samples[i], bytes.data() + i * width / 8, width);
  }
  return bytes;
}

// Reads back bytes.size() / (width / 8) samples, so any trailing bytes too few for a whole sample
// are left out of the result.
Samples Unpack(std::uint32_t width, const Bytes& bytes) {
  Samples samples;
  for (std::size_t i = 0; i < bytes.size() / (width / 8); ++i) {
    samples.push_back(ReadSample(bytes.data() + i * width / 8, width));
  }
  return samples;
}

// The 24-bit helpers are little-endian: the third byte carries the sign. An 8-bit byte of 127
// gives 0 through SignedSample but the raw 127 through ReadSample.
TEST(SampleKernels, Int24AccessSignExtendsAndStoresTheLowBits) {
  const Bytes minusOne = {0xFF, 0xFF, 0xFF};
  const Bytes smallest = {0x00, 0x00, 0x80};
  const Bytes largest = {0xFF, 0xFF, 0x7F};
  EXPECT_EQ(ReadInt24(minusOne.data()), -1);
  EXPECT_EQ(ReadInt24(smallest.data()), -8388608);
  EXPECT_EQ(ReadInt24(largest.data()), 8388607);
  // The fourth byte starts as 0xAA so the test can see that WriteInt24 stores three bytes and
  // touches nothing after them.
  Bytes stored(4, 0xAA);
  WriteInt24(-1, stored.data());
  EXPECT_EQ(stored, (Bytes{0xFF, 0xFF, 0xFF, 0xAA}));
  // Only the low 24 bits are kept: 0x12345678 is stored as 78 56 34.
  WriteInt24(0x12345678, stored.data());
  EXPECT_EQ(stored, (Bytes{0x78, 0x56, 0x34, 0xAA}));
  EXPECT_EQ(SignedSample(smallest.data(), 24), -8388608);
  const Bytes zero8 = {127};
  EXPECT_EQ(SignedSample(zero8.data(), 8), 0);
  EXPECT_EQ(ReadSample(zero8.data(), 8), 127);
}

TEST(SampleKernels, PairArithmeticWorksAround127For8BitsAndWrapsWider) {
  using Op = TALSampleOperation;
  struct Case {
    const char* name;
    Op operation;
    std::uint32_t width;
    Samples left, right, result;
  };
  // For 8 bits, each expected value matches taking 127 off both samples, working on the signed
  // values modulo 256 and adding 127 back. For example, add 200 and 100 gives 73 + (-27) = 46,
  // which becomes 173. Multiply 0 by 0 gives (-127)(-127) = 16129, which is 1 modulo 256 and
  // becomes 128. Wider widths wrap within their own width, as with 4096 × 4096 = 2^24 becoming 0
  // at 24 bits. Dividing by zero gives 0, and the minimum divided by -1 stays the minimum.
  const Case cases[] = {
      {"8 add silence", Op::Add, 8, {127, 200, 255}, {127, 100, 255}, {127, 173, 127}},
      {"8 subtract", Op::Subtract, 8, {200, 127, 0}, {100, 127, 255}, {227, 127, 128}},
      {"8 multiply", Op::Multiply, 8, {137, 127, 0}, {129, 200, 0}, {147, 127, 128}},
      {"8 divide", Op::Divide, 8, {27, 200, 50}, {77, 127, 126}, {129, 127, 204}},
      {"24 add wraps", Op::Add, 24, {8388607, -5}, {1, 7}, {-8388608, 2}},
      {"24 multiply", Op::Multiply, 24, {-3, 4096}, {4, 4096}, {-12, 0}},
      {"24 divide truncates", Op::Divide, 24, {7, -8388608, 9}, {-2, -1, 0}, {-3, -8388608, 0}},
      {"32 add wraps", Op::Add, 32, {INT_MAX, -5}, {1, 2}, {INT_MIN, -3}},
      {"32 subtract wraps", Op::Subtract, 32, {INT_MIN}, {1}, {INT_MAX}},
      {"32 multiply wraps", Op::Multiply, 32, {65536, -7}, {65536, 3}, {0, -21}},
      {"32 divide", Op::Divide, 32, {INT_MIN, 9, 9}, {-1, 2, 0}, {INT_MIN, 4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The operation writes its result over the left samples in place, with the right samples as
    // its source.
    Bytes target = Pack(c.width, c.left);
    const Bytes source = Pack(c.width, c.right);
    // Each stride is the byte step from one sample to the next. Here it is one sample's size,
    // because both runs are contiguous.
    const auto step = static_cast<std::int32_t>(c.width / 8);
    CombineSamples(c.operation, c.width, source.data(), step, target.data(), step,
                   static_cast<std::int32_t>(c.left.size()));
    EXPECT_EQ(Unpack(c.width, target), c.result);
  }
}

TEST(SampleKernels, ValueArithmeticWorksOnAColumnOfInterleavedFrames) {
  // Two 24-bit channels; only channel 1 is worked on, in place and from a source.
  Bytes frames = Pack(24, {10, 20, 30, 40, 50, 60});
  // The frames are 6 bytes: two 24-bit channels. Offset 3 with stride 6 picks channel 1 (20, 40,
  // 60), so 25 is subtracted from those three samples only.
  CombineSamplesWithValue(TALSampleOperation::Subtract, 24, 25, frames.data() + 3, 6,
                          frames.data() + 3, 6, 3);
  EXPECT_EQ(Unpack(24, frames), (Samples{10, -5, 30, 15, 50, 35}));
  Bytes target(6, 0);
  // This reads channel 0 of the first two frames (10 and 30) and writes the results contiguously
  // with stride 3. Division truncates, so 30 / 4 gives 7.
  CombineSamplesWithValue(TALSampleOperation::Divide, 24, 4, frames.data(), 6, target.data(), 3, 2);
  EXPECT_EQ(Unpack(24, target), (Samples{2, 7}));
  Bytes words = Pack(32, {INT_MAX, 6});
  // INT_MAX × 2 wraps to -2 in 32 bits.
  CombineSamplesWithValue(TALSampleOperation::Multiply, 32, 2, words.data(), 4, words.data(), 4, 2);
  EXPECT_EQ(Unpack(32, words), (Samples{-2, 12}));
}

TEST(SampleKernels, GainRoundsHalvesToEvenAroundTheZeroAndWraps) {
  struct Case {
    std::uint32_t width;
    double gain;
    Samples samples, result;
  };
  // The 8-bit gain acts on the sample minus 127: 130 × 2 gives 3 × 2 = 6, which becomes 133. 128 ×
  // 0.5 gives 0.5, which rounds to 0 and becomes 127. Halves round to even: 5 × 0.5 = 2.5 gives 2,
  // and -3 × 0.5 gives -2. Results wrap: 20000 × 2 = 40000 gives -25536 at 16 bits, and INT_MAX ×
  // 1.5 rounds to 3221225470 and wraps to -1073741826.
  const Case cases[] = {
      {8, 0.0, {127, 0, 255}, {127, 127, 127}},  // silence stays silence
      {8, 2.0, {130, 255, 0}, {133, 127, 129}},  {8, 0.5, {128, 130}, {127, 129}},
      {16, 0.5, {3, 5, -3}, {2, 2, -2}},         {16, 2.0, {20000, -20000}, {-25536, 25536}},
      {24, -1.0, {-8388608, 5}, {-8388608, -5}}, {32, 1.5, {INT_MAX, 3}, {-1073741826, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " bits × " << c.gain);
    const Bytes source = Pack(c.width, c.samples);
    // The target matches the source size because gain keeps the width.
    Bytes target(source.size());
    ScaleSamples(c.gain, c.width, source.data(), target.data(),
                 static_cast<std::int32_t>(c.samples.size()));
    EXPECT_EQ(Unpack(c.width, target), c.result);
  }
}

TEST(SampleKernels, Int24FillWritesEveryCountAndNothingBeyond) {
  // Counts 0 through 9 write at most 27 bytes, which fits the 32-byte block. Count 0 must leave
  // every byte untouched.
  for (std::int32_t count = 0; count <= 9; ++count) {
    SCOPED_TRACE(count);
    alignas(4) std::uint8_t block[32];
    std::fill(std::begin(block), std::end(block), 0xAA);
    FillInt24(-2, block, count);
    for (std::int32_t i = 0; i < count; ++i) EXPECT_EQ(ReadInt24(block + 3 * i), -2);
    // Every byte past 3 × count must keep its 0xAA marker.
    for (std::size_t i = 3 * count; i < sizeof block; ++i) EXPECT_EQ(block[i], 0xAA);
  }
}

TEST(SampleKernels, ColumnFillsLeaveTheOtherChannels) {
  for (const std::uint32_t width : {8u, 16u, 24u, 32u}) {
    SCOPED_TRACE(width);
    Bytes frames = Pack(width, {1, 2, 3, 4, 5, 6});
    // Each frame holds two samples, so the stride is two samples' bytes. The start offset of one
    // sample's bytes picks channel 1.
    const auto step = static_cast<std::int32_t>(width / 4);
    FillSampleColumn(-1, width, frames.data() + width / 8, step, 3);
    // At 8 bits the stored -1 becomes the byte 0xFF, and ReadSample returns the raw byte as 255.
    const std::int32_t filled = width == 8 ? 255 : -1;
    EXPECT_EQ(Unpack(width, frames), (Samples{1, filled, 3, filled, 5, filled}));
  }
}

TEST(SampleKernels, WidthConversionsKeepFullScaleWithItsSign) {
  struct Case {
    std::uint32_t from, to;
    Samples samples, result;
  };
  // 8 to 16 bits matches repeating the byte and subtracting 32768: 127 × 257 - 32768 = -129. 8 to
  // 32 bits likewise gives 127 × 0x01010101 - 2^31 = -8421505. Narrowing to 16 or 24 bits maps the
  // minimum to the negative of the maximum. Zero goes to 128 from 16 and 32 bits, but to 127 from
  // 24 bits. Same-width conversions copy the values unchanged.
  const Case cases[] = {
      {8, 16, {0, 255, 127}, {-32768, 32767, -129}},
      {8, 24, {0, 255, 127}, {-8388607, 8388607, 0}},
      {8, 32, {0, 255, 127}, {INT_MIN, INT_MAX, -8421505}},
      {16, 8, {-32768, 32767, 0}, {0, 255, 128}},
      {16, 24, {-32768, 32767, 0, -32767}, {-8388608, 8388607, 0, -8388607}},
      {16, 32, {-32768, 32767, 0}, {INT_MIN, INT_MAX, 0}},
      {24, 8, {-8388608, 8388607, 0}, {0, 254, 127}},
      {24, 16, {-8388608, 8388607, 0}, {-32767, 32767, 0}},
      {24, 32, {-8388608, 8388607, 0}, {INT_MIN, INT_MAX, 0}},
      {32, 8, {INT_MIN, INT_MAX, 0}, {0, 255, 128}},
      {32, 16, {INT_MIN, INT_MAX, 0}, {-32767, 32767, 0}},
      {32, 24, {INT_MIN, INT_MAX, 0}, {-8388607, 8388607, 0}},
      {8, 8, {0, 255}, {0, 255}},
      {16, 16, {-32768, 32767}, {-32768, 32767}},
      {24, 24, {-8388608, 8388607}, {-8388608, 8388607}},
      {32, 32, {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    const Bytes source = Pack(c.from, c.samples);
    Bytes target(c.samples.size() * c.to / 8);
    // Both strides are the byte size of one sample at their width, so source and target are
    // contiguous.
    ConvertSamples(source.data(), static_cast<std::int32_t>(c.from / 8), c.from, target.data(),
                   static_cast<std::int32_t>(c.to / 8), c.to,
                   static_cast<std::int32_t>(c.samples.size()));
    EXPECT_EQ(Unpack(c.to, target), c.result);
  }
}

}  // namespace
}  // namespace vx
