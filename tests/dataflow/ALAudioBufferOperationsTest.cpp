// The audio buffer's arithmetic, fills, gain and channel extraction: the
// dispatch by width, the 8-bit zero of 127, copy-on-write on shared buffers,
// channels paired by speaker position and the extraction of one channel.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "BufferTesting.h"
#include "TypedBufferTesting.h"
#include "dataflow/ALAudioBuffer.h"
#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

using testing_buffers::ItemsIn;
using testing_buffers::ItemsOf;
using testing_buffers::Shared;
using Samples = std::vector<std::int32_t>;
using Operation = std::function<void(TALAudioBuffer&)>;

// A buffer of `channels` channels holding `samples` frame after frame.
IPtr<TALAudioBuffer> Audio(std::uint32_t bits, std::uint32_t channels, const Samples& samples,
                           TALSpeakers speakers = {}) {
  // Samples are interleaved: item i goes to frame i / channels and channel i % channels, so with
  // two channels {1, 2, 3, 4} puts 3 in frame 1, channel 0.
  const auto frames = static_cast<std::uint32_t>(samples.size() / channels);
  const IPtr<TALAudioBuffer> buffer =
      TALAudioBuffer::CreateSizeEx(8000, bits, channels, frames, speakers);
  for (std::uint32_t i = 0; i < samples.size(); ++i) {
    buffer->SetSample(static_cast<std::int32_t>(i / channels),
                      static_cast<std::int32_t>(i % channels), samples[i]);
  }
  return buffer;
}

// Reads back in the same interleaved order that Audio writes, so a buffer's samples compare
// directly with the list that made it.
Samples SamplesOf(TALAudioBuffer& buffer) {
  Samples samples;
  for (std::uint32_t f = 0; f < buffer.GetSize(); ++f) {
    for (std::uint32_t c = 0; c < buffer.GetChannels(); ++c) {
      samples.push_back(
          buffer.GetSample(static_cast<std::int32_t>(f), static_cast<std::int32_t>(c)));
    }
  }
  return samples;
}

TEST(AudioBufferOperations, FillsUseEachWidthsZero) {
  const IPtr<TALAudioBuffer> bytes = Audio(8, 2, {1, 2, 3, 4});
  // An 8-bit value is stored 127 above the other widths' scale: SetValue(0) gives 127 and
  // SetValue(1) gives 128, and Zero also gives 127.
  bytes->SetValue(0);
  EXPECT_EQ(SamplesOf(*bytes), (Samples{127, 127, 127, 127}));
  bytes->SetValue(1);
  EXPECT_EQ(SamplesOf(*bytes), (Samples{128, 128, 128, 128}));
  bytes->Zero();
  EXPECT_TRUE(bytes->IsEqualToValue(127));
  for (const std::uint32_t bits : {16u, 24u, 32u}) {
    SCOPED_TRACE(bits);
    const IPtr<TALAudioBuffer> buffer = Audio(bits, 2, Samples(10, 9));  // 24 bits: 30 bytes
    buffer->SetValue(-3);
    EXPECT_EQ(SamplesOf(*buffer), Samples(10, -3));
    buffer->Zero();
    // Wider samples have no offset: −3 is stored as −3 and Zero gives 0.
    EXPECT_EQ(SamplesOf(*buffer), Samples(10, 0));
  }
}

TEST(AudioBufferOperations, ValueArithmeticFollowsEachWidthsEntryOrKernel) {
  struct Case {
    const char* name;
    std::uint32_t bits;
    Operation operation;
    Samples samples, result;
  };
  const auto add = [](std::int32_t v) { return [v](TALAudioBuffer& b) { b.AddValue(v); }; };
  const auto sub = [](std::int32_t v) { return [v](TALAudioBuffer& b) { b.SubtractValue(v); }; };
  const auto mul = [](std::int32_t v) { return [v](TALAudioBuffer& b) { b.MultiplyValue(v); }; };
  const auto div = [](std::int32_t v) { return [v](TALAudioBuffer& b) { b.DivideValue(v); }; };
  // Arithmetic on 8-bit samples works on the stored bytes, clamped to 0 … 255 (200 × 2 gives 255),
  // while 24 bits wrap: 8388607 × 2 = 16777214 wraps by 2^24 to −2. Division rounds in 8 and 16
  // bits (200 / 3 = 66.7 gives 67, and −6 / 4 = −1.5 gives −2) and truncates in 24 and 32 bits.
  const Case cases[] = {
      {"8 add holds at 255", 8, add(100), {200, 10}, {255, 110}},
      {"8 subtract holds at 0", 8, sub(20), {200, 10}, {180, 0}},
      {"8 multiply", 8, mul(2), {200, 10}, {255, 20}},
      {"8 divide rounds", 8, div(3), {200, 10}, {67, 3}},
      {"16 add saturates", 16, add(100), {32700, -5}, {32767, 95}},
      {"16 subtract", 16, sub(100), {-32700, -5}, {-32768, -105}},
      {"16 multiply", 16, mul(2), {32700, -5}, {32767, -10}},
      {"16 divide rounds halves to even", 16, div(4), {32700, -6}, {8175, -2}},
      {"24 add wraps", 24, add(1), {8388607, -5}, {-8388608, -4}},
      {"24 subtract", 24, sub(3), {8388607, -5}, {8388604, -8}},
      {"24 multiply wraps", 24, mul(2), {8388607, -5}, {-2, -10}},
      {"24 divide truncates", 24, div(2), {8388607, -5}, {4194303, -2}},
      {"32 add saturates", 32, add(1), {INT_MAX, -5}, {INT_MAX, -4}},
      {"32 subtract", 32, sub(10), {INT_MAX, -5}, {INT_MAX - 10, -15}},
      {"32 multiply saturates", 32, mul(2), {INT_MAX, -5}, {INT_MAX, -10}},
      {"32 divide truncates", 32, div(2), {INT_MAX, -5}, {1073741823, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In place on a private buffer, and from the old samples into fresh storage on a shared one.
    const IPtr<TALAudioBuffer> alone = Audio(c.bits, 1, c.samples);
    c.operation(*alone);
    EXPECT_EQ(SamplesOf(*alone), c.result);
    const IPtr<TALAudioBuffer> shared = Audio(c.bits, 1, c.samples);
    // The sharer holds the same storage, so its unchanged samples show that the operation copied
    // before writing.
    const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateUniversal(shared);
    c.operation(*shared);
    EXPECT_EQ(SamplesOf(*shared), c.result);
    EXPECT_EQ(SamplesOf(*sharer), c.samples);
  }
}

TEST(AudioBufferOperations, NeutralGainAndZeroDivisorLeaveASharedBufferAlone) {
  const Operation operations[] = {
      [](TALAudioBuffer& b) { b.Scale(1.0); },
      [](TALAudioBuffer& b) { b.DivideValue(0); },
      [](TALAudioBuffer& b) { b.DivideChannelValue(1, 0); },
  };
  for (const std::uint32_t bits : {8u, 16u, 24u, 32u}) {
    for (const Operation& operation : operations) {
      SCOPED_TRACE(bits);
      const IPtr<TALAudioBuffer> buffer = Audio(bits, 2, {5, 6, 7, 8});
      const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateUniversal(buffer);
      operation(*buffer);
      // The buffer is still shared: for every width, these operations return without making a copy
      // of their own.
      EXPECT_TRUE(Shared(*buffer, *sharer));
      EXPECT_EQ(SamplesOf(*buffer), (Samples{5, 6, 7, 8}));
    }
  }
}

TEST(AudioBufferOperations, ScaleWorksAroundEachWidthsZero) {
  struct Case {
    std::uint32_t bits;
    double gain;
    Samples samples, result;
  };
  // The 8-bit gain scales the distance from 127: 137 is 10 above, which halves to 5 and gives 132.
  // Ties land as 1.5 → 2 and −2.5 → −2, 24 bits wrap (5000000 × 2 − 16777216), and INT_MIN × −1
  // stays INT_MIN.
  const Case cases[] = {
      {8, 0.0, {127, 200}, {127, 127}},  // a coefficient of 0 gives silence
      {8, 0.5, {137, 117}, {132, 122}},
      {16, 0.5, {3, -5}, {2, -2}},
      {24, 2.0, {-3, 5000000}, {-6, 10000000 - 16777216}},
      {32, -1.0, {INT_MIN, 7}, {INT_MIN, -7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits × " << c.gain);
    const IPtr<TALAudioBuffer> buffer = Audio(c.bits, 1, c.samples);
    const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateUniversal(buffer);
    buffer->Scale(c.gain);
    EXPECT_EQ(SamplesOf(*buffer), c.result);
    EXPECT_EQ(SamplesOf(*sharer), c.samples);
  }
}

TEST(AudioBufferOperations, ChannelOperationsChangeOneChannelOnly) {
  struct Case {
    const char* name;
    std::uint32_t bits;
    Operation operation;
    Samples result;  // from [frames (10, 20), (30, 40)], channel 1 changed
  };
  // Unlike SetValue, an 8-bit channel set stores the value as given, so 0 stays 0. Sums and
  // products on channel 1 (20, 40) clamp at 255 in 8 bits and at 32767 in 16 bits. In 24 and 32
  // bits they wrap: 20 + 8388600 = 8388620 − 16777216 = −8388596, and 20 + INT_MAX = INT_MIN + 19,
  // where the 32-bit add over the whole buffer saturates.
  const Case cases[] = {
      {"8 set has no offset",
       8,
       [](TALAudioBuffer& b) { b.SetChannelValue(1, 0); },
       {10, 0, 30, 0}},
      {"8 add", 8, [](TALAudioBuffer& b) { b.AddChannelValue(1, 230); }, {10, 250, 30, 255}},
      {"8 subtract", 8, [](TALAudioBuffer& b) { b.SubtractChannelValue(1, 25); }, {10, 0, 30, 15}},
      {"8 multiply",
       8,
       [](TALAudioBuffer& b) { b.MultiplyChannelValue(1, 7); },
       {10, 140, 30, 255}},
      {"8 divide", 8, [](TALAudioBuffer& b) { b.DivideChannelValue(1, 3); }, {10, 7, 30, 13}},
      {"16 set", 16, [](TALAudioBuffer& b) { b.SetChannelValue(1, -9); }, {10, -9, 30, -9}},
      {"16 add",
       16,
       [](TALAudioBuffer& b) { b.AddChannelValue(1, 32750); },
       {10, 32767, 30, 32767}},
      {"16 divide", 16, [](TALAudioBuffer& b) { b.DivideChannelValue(1, -8); }, {10, -2, 30, -5}},
      {"24 set", 24, [](TALAudioBuffer& b) { b.SetChannelValue(1, -9); }, {10, -9, 30, -9}},
      {"24 add wraps",
       24,
       [](TALAudioBuffer& b) { b.AddChannelValue(1, 8388600); },
       {10, -8388596, 30, -8388576}},
      {"24 multiply",
       24,
       [](TALAudioBuffer& b) { b.MultiplyChannelValue(1, -2); },
       {10, -40, 30, -80}},
      {"32 set",
       32,
       [](TALAudioBuffer& b) { b.SetChannelValue(1, INT_MIN); },
       {10, INT_MIN, 30, INT_MIN}},
      {"32 add wraps",
       32,
       [](TALAudioBuffer& b) { b.AddChannelValue(1, INT_MAX); },
       {10, INT_MIN + 19, 30, INT_MIN + 39}},
      {"32 subtract",
       32,
       [](TALAudioBuffer& b) { b.SubtractChannelValue(1, 50); },
       {10, -30, 30, -10}},
      {"32 divide", 32, [](TALAudioBuffer& b) { b.DivideChannelValue(1, 3); }, {10, 6, 30, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IPtr<TALAudioBuffer> buffer = Audio(c.bits, 2, {10, 20, 30, 40});
    const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateUniversal(buffer);
    c.operation(*buffer);
    EXPECT_EQ(SamplesOf(*buffer), c.result);
    EXPECT_EQ(SamplesOf(*sharer), (Samples{10, 20, 30, 40}));
  }
}

TEST(AudioBufferOperations, AChannelOutsideTheBufferIsARangeError) {
  const IPtr<TALAudioBuffer> buffer = Audio(16, 2, {1, 2});
  const Operation operations[] = {
      [](TALAudioBuffer& b) { b.SetChannelValue(2, 0); },
      [](TALAudioBuffer& b) { b.AddChannelValue(-1, 0); },
      [](TALAudioBuffer& b) { b.DivideChannelValue(2, 0); },
      [](TALAudioBuffer& b) { b.GetChannelIntegers(2); },
      [](TALAudioBuffer& b) { b.GetChannelReals(7); },
  };
  // DivideChannelValue(2, 0) throws too, so the channel check comes before the zero-divisor
  // shortcut. The buffer is left as it was.
  for (const Operation& operation : operations) EXPECT_THROW(operation(*buffer), ERangeError);
  EXPECT_EQ(SamplesOf(*buffer), (Samples{1, 2}));
}

TEST(AudioBufferOperations, PairArithmeticOf8BitBuffersKeepsSilence) {
  const IPtr<TALAudioBuffer> silence = Audio(8, 1, {127, 127});
  const IPtr<TALAudioBuffer> buffer = Audio(8, 1, {127, 200});
  // Adding an 8-bit silent buffer leaves the samples alone, while dividing by it gives 127 in
  // every frame.
  buffer->Add(*silence);
  EXPECT_EQ(SamplesOf(*buffer), (Samples{127, 200}));
  buffer->Divide(*silence);
  EXPECT_EQ(SamplesOf(*buffer), (Samples{127, 127}));
}

TEST(AudioBufferOperations, PairArithmeticCoversTheFramesBothHaveInEachWidth) {
  struct Case {
    std::uint32_t bits;
    std::function<void(TALAudioBuffer&, TALAudioBuffer&)> operation;
    Samples left, right, result;  // mono buffers
  };
  // Only the frames both buffers have are changed: a longer left buffer keeps its tail (9), and a
  // longer right buffer's extra frame is ignored. 300 × 300 = 90000 clamps to 32767, 4096 × 4096 =
  // 2^24 wraps to 0 in 24 bits, INT_MIN − 1 wraps to INT_MAX in 32 bits, and 9 / 0 gives 0.
  const Case cases[] = {
      {16, &TALAudioBuffer::Add, {32000, 5, 9}, {1000, -6}, {32767, -1, 9}},
      {16, &TALAudioBuffer::Subtract, {-32000, 5}, {1000, -6, 4}, {-32768, 11}},
      {16, &TALAudioBuffer::Multiply, {300, -5}, {300, 3}, {32767, -15}},
      {16, &TALAudioBuffer::Divide, {7, -9}, {2, 2}, {4, -4}},
      {24, &TALAudioBuffer::Multiply, {4096, -5}, {4096, 3}, {0, -15}},
      {32, &TALAudioBuffer::Subtract, {INT_MIN, 5}, {1, 6}, {INT_MAX, -1}},
      {32, &TALAudioBuffer::Divide, {9, 9}, {-2, 0}, {-4, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const IPtr<TALAudioBuffer> left = Audio(c.bits, 1, c.left);
    const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateUniversal(left);
    // A std::function built from a member pointer calls left.Add(right) and so on.
    c.operation(*left, *Audio(c.bits, 1, c.right));
    EXPECT_EQ(SamplesOf(*left), c.result);
    EXPECT_EQ(SamplesOf(*sharer), c.left);
  }
}

TEST(AudioBufferOperations, AMonoOperandAppliesToEveryChannelOthersPairBySpeaker) {
  const IPtr<TALAudioBuffer> stereo = Audio(16, 2, {10, 20, 30, 40});
  // The mono operand adds its frame's sample to both channels: 1 in frame 0 and 2 in frame 1.
  stereo->Add(*Audio(16, 1, {1, 2}));
  EXPECT_EQ(SamplesOf(*stereo), (Samples{11, 21, 32, 42}));

  // FromBits(0x3F) names the first six speaker positions, the layout that `wide` uses.
  const TALSpeakers surround = TALSpeakers::FromBits(0x3F);
  const IPtr<TALAudioBuffer> six = Audio(32, 6, {1, 2, 3, 4, 5, 6});
  six->Multiply(*Audio(32, 2, {10, 100}, {TALSpeaker::spFrontLeft, TALSpeaker::spFrontRight}));
  // The front-left/front-right operand pairs with channels 0 and 1, and the four other channels
  // keep their samples.
  EXPECT_EQ(SamplesOf(*six), (Samples{10, 200, 3, 4, 5, 6}));
  const IPtr<TALAudioBuffer> back =
      Audio(24, 2, {-1, -1}, {TALSpeaker::spBackLeft, TALSpeaker::spBackRight});
  const IPtr<TALAudioBuffer> wide = Audio(24, 6, {1, 2, 3, 4, 5, 6}, surround);
  wide->Subtract(*back);
  // The back pair lands on channels 4 and 5: 5 − (−1) = 6 and 6 − (−1) = 7.
  EXPECT_EQ(SamplesOf(*wide), (Samples{1, 2, 3, 4, 6, 7}));
}

TEST(AudioBufferOperations, ChannelsAtTheSamePlacesCombineOverTheFramesBothHave) {
  // As a mixer adds a 16-bit stereo input: each sample with its counterpart,
  // saturated, the longer buffer's last frame left as it was.
  const IPtr<TALAudioBuffer> mix = Audio(16, 2, {32000, -32000, 5, 6, 7, 8});
  const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateUniversal(mix);
  mix->Add(*Audio(16, 2, {1000, -1000, 1, -2}));
  EXPECT_EQ(SamplesOf(*mix), (Samples{32767, -32768, 6, 4, 7, 8}));
  EXPECT_EQ(SamplesOf(*sharer), (Samples{32000, -32000, 5, 6, 7, 8}));
  // Squaring in place: 32767² and (−32768)² both clamp to 32767, and 6 × 6 = 36.
  mix->Multiply(*mix);
  EXPECT_EQ(SamplesOf(*mix), (Samples{32767, 32767, 36, 16, 49, 64}));

  // Masks that place fewer channels than the buffers have pair only those.
  const IPtr<TALAudioBuffer> partial = Audio(16, 2, {10, 20, 30, 40}, {TALSpeaker::spFrontLeft});
  // Both masks name front left alone, so only channel 0 is summed (10 + 1 and 30 + 3), and channel
  // 1 keeps 20 and 40.
  partial->Add(*Audio(16, 2, {1, 2, 3, 4}, {TALSpeaker::spFrontLeft}));
  EXPECT_EQ(SamplesOf(*partial), (Samples{11, 20, 33, 40}));
}

TEST(AudioBufferOperations, ABufferCombinesWithItself) {
  const IPtr<TALAudioBuffer> buffer = Audio(24, 2, {3, -4});
  const IPtr<TALAudioBuffer> sharer = TALAudioBuffer::CreateUniversal(buffer);
  buffer->Multiply(*buffer);
  EXPECT_EQ(SamplesOf(*buffer), (Samples{9, 16}));
  // The sharer still holds the old {3, −4}, so the add gives 9 + 3 and 16 − 4.
  buffer->Add(*sharer);
  EXPECT_EQ(SamplesOf(*buffer), (Samples{12, 12}));
}

TEST(AudioBufferOperations, PairArithmeticBetweenWidthsIsARangeError) {
  const IPtr<TALAudioBuffer> buffer = Audio(16, 1, {1});
  EXPECT_THROW(buffer->Add(*Audio(24, 1, {1})), ERangeError);
  // A 24-bit operand for a 16-bit buffer throws before any sample changes.
  EXPECT_EQ(SamplesOf(*buffer), (Samples{1}));
}

TEST(AudioBufferOperations, AChannelComesOutAroundItsZeroUnscaled) {
  const IPtr<TALAudioBuffer> bytes = Audio(8, 2, {0, 255, 127, 128});
  // 8-bit samples come out as stored minus 127: for reals 0 gives −127 and 127 gives 0, and for
  // integers 255 gives 128 and 128 gives 1. Wider samples come out unchanged, even at their
  // extremes.
  EXPECT_EQ(ItemsOf(*bytes->GetChannelReals(0)), (std::vector<double>{-127, 0}));
  EXPECT_EQ(ItemsIn(*bytes->GetChannelIntegers(1)), (Samples{128, 1}));
  const IPtr<TALAudioBuffer> wide = Audio(24, 2, {-8388608, 1, 8388607, 2});
  EXPECT_EQ(ItemsIn(*wide->GetChannelIntegers(0)), (Samples{-8388608, 8388607}));
  const IPtr<TALAudioBuffer> words = Audio(32, 1, {INT_MIN, 5});
  EXPECT_EQ(ItemsOf(*words->GetChannelReals(0)), (std::vector<double>{INT_MIN, 5}));
  // An empty buffer gives an empty channel rather than an error.
  EXPECT_EQ(Make<TALAudioBuffer>()->GetChannelReals(0)->GetSize(), 0u);
}

}  // namespace
}  // namespace vx
