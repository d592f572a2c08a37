// The band-limited conversion of one mixer input, pass by pass: each pass
// gives it the engine's count of input frames and takes one output buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "StreamTesting.h"
#include "audio/ALRateConverter.h"

namespace vx {
namespace {

using testing_audio::ChannelOf;

// The engine's count of input frames for `size` output frames at 44100 Hz.
std::uint32_t Count(std::uint32_t rate, std::uint32_t size) {
  return static_cast<std::uint32_t>(std::nearbyint(size * static_cast<double>(rate) / 44100));
}

// `frames` frames of `channels` channels of `bits`, each sample value(frame, channel).
IPtr<TALAudioBuffer> Frames(
    std::uint32_t rate, std::uint32_t bits, std::uint32_t channels, std::uint32_t frames,
    const std::function<std::int32_t(std::uint32_t, std::uint32_t)>& value) {
  const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(rate, bits, channels, frames);
  const std::uint32_t width = buffer->GetSampleBitWidth() / 8;
  // 8-bit samples are stored around 127.
  const std::int32_t zero = width == 1 ? 127 : 0;
  std::uint8_t* const samples = buffer->Write();
  for (std::uint32_t i = 0; i < frames; ++i) {
    for (std::uint32_t c = 0; c < channels; ++c) {
      const auto stored = static_cast<std::uint32_t>(value(i, c) + zero);
      for (std::uint32_t b = 0; b < width; ++b) {
        samples[std::size_t{i} * buffer->GetDataStep() + c * width + b] =
            static_cast<std::uint8_t>(stored >> (8 * b));
      }
    }
  }
  return buffer;
}

// A converter fed pass by pass at `rate` into output buffers of `size`
// frames, collecting what each pass gives.
struct Passes {
  Passes(std::uint32_t rate, std::uint32_t size, std::uint32_t bits = 16,
         std::uint32_t inputChannels = 1, std::uint32_t outputChannels = 1)
      : rate(rate),
        size(size),
        bits(bits),
        inputChannels(inputChannels),
        needed(Count(rate, size)),
        target(TALAudioBuffer::CreateSize(44100, bits, outputChannels, size)) {}

  // One pass of input frames, sample value(frame of the stream, channel).
  void Pass(const std::function<std::int32_t(std::uint64_t, std::uint32_t)>& value) {
    const std::uint64_t first = fed;
    const IPtr<TALAudioBuffer> input =
        Frames(rate, bits, inputChannels, needed,
               [&](std::uint32_t i, std::uint32_t c) { return value(first + i, c); });
    fed += needed;
    converter.Convert(*input, needed, *target);
    Keep();
  }
  // Passes of the end of the stream until nothing is left; false when it
  // takes more than `limit` passes.
  bool DrainAll(int limit = 1000) {
    for (int i = 0; i < limit; ++i) {
      const bool more = converter.Drain(nullptr, needed, *target);
      Keep();
      if (!more) return true;
    }
    return false;
  }
  void Keep() {
    for (std::uint32_t c = 0; c < target->GetChannels(); ++c) {
      if (out.size() <= c) out.emplace_back();
      const std::vector<std::int32_t> samples = ChannelOf(*target, static_cast<std::int32_t>(c));
      out[c].insert(out[c].end(), samples.begin(), samples.end());
    }
  }

  std::uint32_t rate, size, bits, inputChannels, needed;
  IPtr<TALAudioBuffer> target;
  TALRateConverter converter;
  std::uint64_t fed = 0;
  std::vector<std::vector<std::int32_t>> out;  // per output channel, as stored
};

// The index of the first sample of `samples` at `level` or above.
std::size_t FirstAtLeast(const std::vector<std::int32_t>& samples, std::int32_t level) {
  return static_cast<std::size_t>(
      std::find_if(samples.begin(), samples.end(), [&](std::int32_t s) { return s >= level; }) -
      samples.begin());
}

// A steady input comes out as a steady output from its first converted
// samples to its end: silence ahead of it covers the resampler's delay, and
// no pass afterwards finds less than a buffer ready (a gap would show as a
// dip to silence). At its end the resampler gives up what it kept back:
// every input frame is heard, as size ÷ count output frames. Upsampling and
// downsampling, from the lowest rate the chain takes to the highest, with
// buffers of the main window's size and others.
TEST(RateConverter, ASteadyInputComesOutWholeWithoutAGapAfterTheDelay) {
  struct Case {
    std::uint32_t rate;
    std::uint32_t size = 1024;
  };
  const Case cases[] = {{1000},       {1013},       {2000},     {8000},      {11025},
                        {22050},      {32000},      {44000},    {44200},     {48000},
                        {88200},      {96000},      {100000},   {192000},    {384000},
                        {999999},     {2400000},    {10240000}, {8000, 256}, {96000, 256},
                        {8000, 4096}, {96000, 4096}};
  constexpr std::int32_t kLevel = 10000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz into " << c.size);
    Passes passes(c.rate, c.size);
    // A second and a half of input, or 40 passes at least.
    const auto count = std::max<std::uint64_t>(40, std::uint64_t{3} * c.rate / 2 / passes.needed);
    for (std::uint64_t p = 0; p < count; ++p) {
      passes.Pass([](std::uint64_t, std::uint32_t) { return kLevel; });
    }
    ASSERT_TRUE(passes.DrainAll());
    const std::vector<std::int32_t>& out = passes.out[0];
    const std::size_t start = FirstAtLeast(out, kLevel / 2);
    ASSERT_LT(start, out.size());
    // Once the step has settled (the filter rings for a few hundred input
    // frames) the level holds until the end of the input.
    const auto settled = start + std::max<std::size_t>(2048, 1200ull * c.size / passes.needed);
    const double frames = static_cast<double>(passes.fed) * c.size / passes.needed;
    const auto end = static_cast<std::size_t>(start + frames);
    ASSERT_LT(settled + 2048, end);
    for (std::size_t i = settled; i + 2048 < end; ++i) {
      ASSERT_NEAR(out[i], kLevel, kLevel / 500) << "sample " << i << " of " << out.size();
    }
    // Every input frame was heard: the samples above half the level make the
    // input's length at the output rate, but for the half input frame ahead
    // of the first one, which comes before the stream's time begins.
    const auto heard =
        std::count_if(out.begin(), out.end(), [](std::int32_t s) { return s >= kLevel / 2; });
    EXPECT_NEAR(static_cast<double>(heard), frames, 2 + 0.5 * c.size / passes.needed);
    std::printf("[ measured ] %u Hz into %u: delay %zu output frames\n", c.rate, c.size, start);
  }
}

// A mono input goes into every output channel; of more input channels than
// output ones, the first are heard in order and the others dropped.
TEST(RateConverter, ChannelsGoByPosition) {
  for (const std::uint32_t inputChannels : {1u, 3u}) {
    SCOPED_TRACE(inputChannels);
    Passes passes(48000, 1024, 16, inputChannels, 2);
    for (int p = 0; p < 20; ++p) {
      passes.Pass([](std::uint64_t, std::uint32_t c) { return 1000 * (static_cast<int>(c) + 1); });
    }
    const std::int32_t right = inputChannels == 1 ? 1000 : 2000;
    EXPECT_NEAR(passes.out[0].back(), 1000, 2);
    EXPECT_NEAR(passes.out[1].back(), right, 4);
    if (inputChannels == 1) {
      EXPECT_EQ(passes.out[0], passes.out[1]);
    }
  }
}

// Samples of every width keep their level around their own zero (127 for 8
// bits), and a band-limited overshoot at full scale is held at full scale
// instead of wrapping to the other sign.
TEST(RateConverter, EverySampleWidthKeepsItsLevelAndSaturatesAtFullScale) {
  struct Case {
    std::uint32_t bits;
    std::int32_t level;
    std::int64_t full;  // the largest value around the zero
  };
  const Case cases[] = {
      {8, 50, 128}, {16, 10000, 32767}, {24, 3000000, 8388607}, {32, 1000000000, 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    Passes steady(48000, 1024, c.bits);
    for (int p = 0; p < 20; ++p) steady.Pass([&](std::uint64_t, std::uint32_t) { return c.level; });
    const std::int32_t zero = c.bits == 8 ? 127 : 0;
    EXPECT_NEAR(steady.out[0].back() - zero, c.level, c.level / 500.0);

    // A square wave between the two full scales, 100 input frames a half.
    Passes square(48000, 1024, c.bits);
    for (int p = 0; p < 20; ++p) {
      square.Pass([&](std::uint64_t i, std::uint32_t) {
        return static_cast<std::int32_t>((i / 100) % 2 == 0 ? c.full : -c.full + (c.bits == 8));
      });
    }
    const std::vector<std::int32_t>& out = square.out[0];
    const auto high = static_cast<std::int64_t>(0.75 * static_cast<double>(c.full));
    for (std::size_t i = 1; i + 1 < out.size(); ++i) {
      // A wrap puts a sample of the other sign between neighbours near full scale.
      const std::int64_t before = out[i - 1] - zero;
      const std::int64_t at = out[i] - zero;
      const std::int64_t after = out[i + 1] - zero;
      if (before > high && after > high) {
        ASSERT_GT(at, 0) << i;
      }
      if (before < -high && after < -high) {
        ASSERT_LT(at, 0) << i;
      }
    }
  }
}

// After a reset nothing of the stream before comes out: first the delay's
// silence, then the new stream.
TEST(RateConverter, AResetStartsAfreshWithNothingOfTheStreamBefore) {
  Passes passes(96000, 1024);
  for (int p = 0; p < 10; ++p) passes.Pass([](std::uint64_t, std::uint32_t) { return 10000; });
  passes.converter.Reset();
  passes.out.clear();
  for (int p = 0; p < 10; ++p) passes.Pass([](std::uint64_t, std::uint32_t) { return -10000; });
  const std::vector<std::int32_t>& out = passes.out[0];
  EXPECT_EQ(out.front(), 0);
  EXPECT_LE(*std::max_element(out.begin(), out.end()), 100);  // the step's ripple, no more
  EXPECT_NEAR(out.back(), -10000, 20);
}

// A stream shorter than the resampler's delay is heard whole at its end, and
// an end without any input gives silence.
TEST(RateConverter, AStreamShorterThanTheDelayIsHeardAtItsEnd) {
  Passes passes(8000, 1024);
  passes.Pass([](std::uint64_t, std::uint32_t) { return 10000; });
  ASSERT_TRUE(passes.DrainAll());
  const auto heard = std::count_if(passes.out[0].begin(), passes.out[0].end(),
                                   [](std::int32_t s) { return s >= 5000; });
  EXPECT_NEAR(static_cast<double>(heard), 1024, 2 + 0.5 * 1024 / 186);

  TALRateConverter unused;
  const IPtr<TALAudioBuffer> target = TALAudioBuffer::CreateSize(44100, 16, 1, 1024);
  target->SetValue(5);
  EXPECT_FALSE(unused.Drain(nullptr, 186, *target));
  EXPECT_TRUE(target->IsEqualToValue(0));
}

}  // namespace
}  // namespace vx
