/*
 * Tests TALSpectrum, which frames each audio channel, sends each channel's magnitude line on a
 * line pin and its dominant frequency on a frequency pin, and reports frequencies through
 * OnFrequencyResult. The fixture connects an AudioFeed with Synchronize off, links sinks per
 * channel on demand, and records all they receive. LinesOf pulls the supplied buffers one sink
 * received, and LineOfWindow makes the expected line with a separate TALFrameTransform. The tests
 * cover published defaults and clamps, pin dependencies, the start and range sent to line pins,
 * frame counts and window positions, frequency detection, which channels are framed, and when
 * property changes take effect.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "AudioFeed.h"
#include "SpectrumTesting.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLOWSourcePins.h"
#include "platform/runtime/Persistent.h"
#include "spectrum/ALSpectrum.h"

namespace vx {
namespace {

using testing_spectrum::AudioFeed;
using testing_spectrum::ExpectedFrameStarts;
using testing_spectrum::Interleaved;
using testing_spectrum::SineOnBin;
using testing_support::PinRecorder;
using Samples = std::vector<double>;
using Ints = std::vector<std::int32_t>;

// 22050 / 128 = 172.265625 Hz per bin.
constexpr double kBinWidth = 22050.0 / 128;  // 44100 Hz, Order 8

struct FrequencyResult {
  int channel;
  double frequency;
  double maxFrequency;
  friend bool operator==(const FrequencyResult&, const FrequencyResult&) = default;
};

// Sine values are rounded to integers so they fit the integer samples of a buffer.
Ints Rounded(const Samples& samples) {
  Ints ints;
  for (double x : samples) ints.push_back(static_cast<std::int32_t>(std::lround(x)));
  return ints;
}

// A seed makes each random signal reproducible.
Ints RandomInts(std::size_t count, std::int32_t low, std::int32_t high, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int32_t> sample(low, high);
  Ints ints(count);
  for (std::int32_t& x : ints) x = sample(random);
  return ints;
}

// Takes count samples starting at position from.
Ints Slice(const Ints& samples, std::size_t from, std::size_t count) {
  return Ints(samples.begin() + static_cast<std::ptrdiff_t>(from),
              samples.begin() + static_cast<std::ptrdiff_t>(from + count));
}

class ALSpectrum : public testing::Test {
 protected:
  AudioFeed feed;
  runtime::ComponentPtr<TALSpectrum> spectrum{runtime::NewComponent<TALSpectrum>(nullptr)};
  runtime::ComponentPtr<runtime::TLockComponent> consumer{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinRecorder downstream;
  std::vector<PinPtr<TSLOWRealSinkPin>> lineSinks;
  std::vector<PinPtr<TOWDispatchSinkPin>> frequencySinks;
  std::vector<FrequencyResult> results;

  ALSpectrum() {
    feed.Pin().Connect(spectrum->InputPin());
    // Every test runs with Synchronize off; its published default is True.
    spectrum->SetSynchronize(false);
  }

  TOWDispatchSourcePin& LinePin(int channel) {
    return static_cast<TOWDispatchSourcePin&>(spectrum->OutputPins().Pins(channel));
  }
  TOWDispatchSourcePin& FrequencyPin(int channel) {
    return static_cast<TOWDispatchSourcePin&>(spectrum->FrequencyOutputPins().Pins(channel));
  }
  TSLOWRealSinkPin& LinkLineSink(int channel) {
    lineSinks.push_back(
        NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler()));
    LinePin(channel).Connect(*lineSinks.back());
    return *lineSinks.back();
  }
  void LinkLineSinks() {
    for (int i = 0; i < spectrum->OutputPins().Count(); ++i) LinkLineSink(i);
  }
  TOWDispatchSinkPin& LinkFrequencySink(int channel) {
    frequencySinks.push_back(
        NewPin<TOWDispatchSinkPin>(consumer.get(), downstream.Handler(), consumer->LockPtr()));
    // The sink declares the real stream type before it is linked to a frequency pin.
    frequencySinks.back()->AddStreamType(IOWRealStream, true, {});
    FrequencyPin(channel).Connect(*frequencySinks.back());
    return *frequencySinks.back();
  }
  void RecordResults() {
    // The callback checks that the sender is this spectrum and records each channel's frequency
    // and maximum frequency.
    spectrum->SetOnFrequencyResult(
        [this](TALSpectrum& sender, int channel, double frequency, double maxFrequency) {
          EXPECT_EQ(&sender, spectrum.get());
          results.push_back({channel, frequency, maxFrequency});
        });
  }

  void StartStereo(std::uint32_t bits = 16) { feed.Start(MakeWaveFormat(44100, bits, 2, 3)); }
  void Push(const Ints& left, const Ints& right) {
    feed.Submit(Interleaved(44100, 16, {left, right}));
  }

  // The spectrum lines a sink has received, in order.
  std::vector<Samples> LinesOf(const TOWBasicPin& sink) const {
    std::vector<Samples> lines;
    for (const auto& r : downstream.Received()) {
      const auto* supplied = r.operation->As<TOWSuppliedBufferOperation>();
      if (r.pin != &sink || supplied == nullptr) continue;
      auto* line = dynamic_cast<TSLRealBuffer*>(supplied->Value.Get());
      lines.emplace_back(line->Read(), line->Read() + line->GetSize());
    }
    return lines;
  }
  // The line that a transform of the same order and scaling makes of `window`.
  static Samples LineOfWindow(const Ints& window, std::int32_t order,
                              TSLFourierNormalization normalization,
                              TALdBMode mode = TALdBMode::adbNone) {
    const Samples samples(window.begin(), window.end());
    // A fresh transform per call, so no state is shared with the spectrum's own.
    TALFrameTransform transform(order, normalization);
    const IPtr<TSLRealBuffer> line = transform.Line(samples.data(), mode);
    return Samples(line->Read(), line->Read() + line->GetSize());
  }
};

TEST_F(ALSpectrum, PublishesItsPropertiesWithTheirDefaults) {
  const auto fresh =
      runtime::ComponentPtr<TALSpectrum>(runtime::NewComponent<TALSpectrum>(nullptr));
  struct Case {
    const char* property;
    const char* value;
  };
  // These are the published values of a new spectrum.
  for (const Case& c :
       {Case{"Order", "8"}, Case{"SamplingWindowStep", "0"}, Case{"Normalization", "fnNormalize"},
        Case{"ModedB", "adbNone"}, Case{"Synchronize", "True"}, Case{"CountChannels", "2"}}) {
    EXPECT_EQ(runtime::GetPublished(*fresh, c.property), c.value) << c.property;
  }
  EXPECT_EQ(fresh->OutputPins().Count(), 2);
  EXPECT_EQ(fresh->FrequencyOutputPins().Count(), 2);
  // Line pins are real ranged source pins, and frequency pins are real ranged source pins of
  // another kind.
  EXPECT_NE(dynamic_cast<TSLOWRealRangedSourcePin*>(&fresh->OutputPins().Pins(1)), nullptr);
  EXPECT_NE(dynamic_cast<TOWRealRangedSourcePin*>(&fresh->FrequencyOutputPins().Pins(1)), nullptr);

  runtime::SetPublished(*fresh, "ModedB", "adbAmplitude");
  runtime::SetPublished(*fresh, "Normalization", "fnNormalizeSqrt");
  EXPECT_EQ(fresh->ModedB(), TALdBMode::adbAmplitude);
  EXPECT_EQ(fresh->Normalization(), TSLFourierNormalization::fnNormalizeSqrt);
}

TEST_F(ALSpectrum, HoldsOrderWithinTwoToThirtyAndKeepsBothPinListsAlike) {
  // Order is held within 2 to 30: 1 and -4 give 2, and 31 gives 30.
  for (const auto& [asked, kept] : {std::pair{1, 2}, {31, 30}, {-4, 2}, {2, 2}, {12, 12}}) {
    spectrum->SetOrder(asked);
    EXPECT_EQ(spectrum->Order(), kept) << asked;
  }
  for (int count : {5, 1, 40}) {
    spectrum->SetCountChannels(count);
    EXPECT_EQ(spectrum->FrequencyOutputPins().Count(), spectrum->OutputPins().Count());
  }
  // The last count asked, 40, is held at 32.
  EXPECT_EQ(spectrum->OutputPins().Count(), 32);
}

// Raising and lowering the count: every line and frequency pin records the
// input pin as the one its stream depends on. The pins a lowering frees leave
// the input pin's side of the record, or the input pin would write into them
// when the spectrum goes (which the address sanitizer reports).
TEST_F(ALSpectrum, EveryLineAndFrequencyPinDependsOnTheInputPin) {
  auto fresh = runtime::ComponentPtr<TALSpectrum>(runtime::NewComponent<TALSpectrum>(nullptr));
  const std::vector<TOWBasicPin*> input{&fresh->InputPin()};
  for (const int count : {2, 5, 1, 3}) {
    fresh->SetCountChannels(count);
    for (TOWPinList* pins : {&fresh->OutputPins(), &fresh->FrequencyOutputPins()}) {
      ASSERT_EQ(pins->Count(), count);
      for (int i = 0; i < count; ++i) {
        EXPECT_EQ(pins->Pins(i).FunctionSources(), input) << count << " pins, pin " << i;
      }
    }
  }
  fresh.reset();
}

TEST_F(ALSpectrum, StartsEveryLinePinWithTheSampleRateAndTheRangeOfTheLines) {
  LinkLineSinks();
  const auto& frequencySink = LinkFrequencySink(0);
  struct Case {
    std::uint32_t bits;
    std::int32_t order;
    double max;
  };
  // In these cases the range maximum is 2^bits divided by Order - 1: 65536 / 7 for 16 bits at
  // Order 8, and 16777216 / 1 at Order 2.
  for (const Case& c : {Case{16, 8, 65536.0 / 7}, Case{8, 8, 256.0 / 7}, Case{16, 10, 65536.0 / 9},
                        Case{24, 2, 16777216.0}}) {
    spectrum->SetOrder(c.order);
    downstream.Clear();
    StartStereo(c.bits);
    for (const auto& sink : lineSinks) {
      std::vector<IOWNotifyOperation> received;
      for (const auto& r : downstream.Received()) {
        if (r.pin == sink.get()) received.push_back(r.operation);
      }
      // Each line pin gets exactly a start and then a range.
      ASSERT_EQ(received.size(), 2u);
      const auto* start = received[0]->As<TOWStartSpectrumOperation>();
      ASSERT_NE(start, nullptr);
      EXPECT_EQ(start->SampleRate, 44100);
      const auto* range = received[1]->As<TOWTypedSuppliedRangeOperation<double>>();
      ASSERT_NE(range, nullptr);
      EXPECT_EQ(range->Min, 0);
      EXPECT_EQ(range->Max, c.max);
    }
    // A start sends nothing to a frequency pin.
    for (const auto& r : downstream.Received()) EXPECT_NE(r.pin, &frequencySink);
  }
}

TEST_F(ALSpectrum, StereoBuffersOf1024SamplesGiveFourLinesOf128ValuesPerChannel) {
  LinkLineSinks();
  StartStereo();
  // Two buffers of 1024 give 1024 / 256 = 4 lines each, 8 per channel.
  Push(Ints(1024, 0), Ints(1024, 0));
  Push(Ints(1024, 0), Ints(1024, 0));
  for (const auto& sink : lineSinks) {
    const std::vector<Samples> lines = LinesOf(*sink);
    ASSERT_EQ(lines.size(), 8u);
    for (const Samples& line : lines) EXPECT_EQ(line.size(), 128u);
  }
}

TEST_F(ALSpectrum, ASineOnABinGivesItsFrequencyAndTheMagnitudeOfEachScaling) {
  LinkLineSinks();
  RecordResults();
  const Ints left = Rounded(SineOnBin(256, 6, 1000.0));    // 1033.59375 Hz
  const Ints right = Rounded(SineOnBin(256, 40, 2000.0));  // 6890.625 Hz
  struct Case {
    TSLFourierNormalization normalization;
    double scale;
  };
  for (const Case& c : {Case{TSLFourierNormalization::fnNormalize, 1.0 / 256},
                        Case{TSLFourierNormalization::fnNormalizeSqrt, 1.0 / 16},
                        Case{TSLFourierNormalization::fnNone, 1.0}}) {
    spectrum->SetNormalization(c.normalization);
    StartStereo();
    downstream.Clear();
    results.clear();
    Push(left, right);
    // Bin 40 is 40 × 172.265625 = 6890.625 Hz, and 22050 is half of 44100.
    EXPECT_EQ(results,
              (std::vector<FrequencyResult>{{0, 1033.59375, 22050}, {1, 6890.625, 22050}}));
    const Samples leftLine = LinesOf(*lineSinks[0]).at(0);
    const Samples rightLine = LinesOf(*lineSinks[1]).at(0);
    // The looser tolerance allows for the rounding of the sine samples.
    EXPECT_NEAR(leftLine[6], 1000.0 * 128 * c.scale, 1000.0 * 128 * c.scale * 1e-3);
    EXPECT_NEAR(rightLine[40], 2000.0 * 128 * c.scale, 2000.0 * 128 * c.scale * 1e-3);
    // Against a direct transform of the rounded samples.
    const Samples samples(left.begin(), left.end());
    Samples expected = testing_spectrum::DirectMagnitudes(samples.data(), 256, c.scale);
    expected[0] = 0;
    for (std::size_t k = 0; k < 128; ++k) {
      EXPECT_NEAR(leftLine[k], expected[k], expected[6] * 1e-13) << k;
    }
  }
}

TEST_F(ALSpectrum, ConstantImpulseAndQuietSignalsGiveTheFrequenciesOfTheirLines) {
  LinkLineSinks();
  RecordResults();
  Ints impulses(256, 0);
  impulses[0] = 1000;  // every bin the same magnitude: the first of them, bin 1, wins
  struct Case {
    TALdBMode mode;
    Ints samples;
    double frequency;
  };
  // A constant frame leaves only bin 0, which is cleared, giving 0 Hz; a single impulse is flat
  // across bins, so bin 1 wins, giving one bin width.
  const Case cases[] = {{TALdBMode::adbNone, Ints(256, 1234), 0},
                        {TALdBMode::adbNone, impulses, kBinWidth},
                        {TALdBMode::adbPower, impulses, kBinWidth},
                        // magnitudes below 1 are negative in decibels: bin 0 (0) wins
                        {TALdBMode::adbPower, RandomInts(256, -1, 1, 5), 0},
                        {TALdBMode::adbAmplitude, RandomInts(256, -1, 1, 6), 0}};
  for (const Case& c : cases) {
    spectrum->SetModedB(c.mode);
    StartStereo();
    downstream.Clear();
    results.clear();
    Push(c.samples, c.samples);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].frequency, c.frequency);
    const Samples line = LinesOf(*lineSinks[0]).at(0);
    // Lines match a standalone transform exactly, at the default fnNormalize.
    EXPECT_EQ(line, LineOfWindow(c.samples, 8, TSLFourierNormalization::fnNormalize, c.mode));
    EXPECT_EQ(line[0], 0);
  }
  EXPECT_EQ(LineOfWindow(Ints(256, 1234), 8, TSLFourierNormalization::fnNormalize),
            Samples(128, 0.0));
}

TEST_F(ALSpectrum, AStepOf64GivesFourLinesFromTheFirstBufferAndSixteenFromEachLaterOne) {
  LinkLineSinks();
  spectrum->SetSamplingWindowStep(64);
  StartStereo();
  std::vector<std::size_t> counts;
  for (int i = 0; i < 3; ++i) {
    Push(Ints(1024, 0), Ints(1024, 0));
    counts.push_back(LinesOf(*lineSinks[0]).size());
  }
  // The counts accumulate because downstream is not cleared: 4, then 4 + 16, then 4 + 32.
  EXPECT_EQ(counts, (std::vector<std::size_t>{4, 20, 36}));
}

// The strongest check of the framing: buffers whose sizes are multiples of
// neither the frame size nor the step, in the three framing modes; every line
// must be the transform of the window the framing rule names.
TEST_F(ALSpectrum, EveryLineIsTheTransformOfItsContiguousWindowInEachFramingMode) {
  LinkLineSinks();
  const std::vector<std::vector<std::uint32_t>> feeds = {
      std::vector<std::uint32_t>(9, 1000),
      std::vector<std::uint32_t>(25, 333),
      {77, 1000, 5, 333, 1, 700, 3000, 13, 77, 1000, 5, 333, 1, 700, 3000, 13}};
  for (std::uint32_t step : {0u, 100u, 300u}) {
    for (const auto& sizes : feeds) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", first size " << sizes[0]);
      std::size_t total = 0;
      for (std::uint32_t size : sizes) total += size;
      // Seeds differ by step and channel, so the channels carry different signals.
      const Ints left = RandomInts(total, -32768, 32767, step + 1);
      const Ints right = RandomInts(total, -32768, 32767, step + 2);
      spectrum->SetSamplingWindowStep(step);
      StartStereo();
      downstream.Clear();
      std::size_t offset = 0;
      for (std::uint32_t size : sizes) {
        Push(Slice(left, offset, size), Slice(right, offset, size));
        offset += size;
      }
      // Each start is the stream position of a frame's first sample, so each line is compared with
      // the transform of the 256 samples starting there.
      const std::vector<std::uint64_t> starts = ExpectedFrameStarts(256, step, sizes);
      for (const auto& [sink, signal] :
           {std::pair{lineSinks[0].get(), &left}, std::pair{lineSinks[1].get(), &right}}) {
        const std::vector<Samples> lines = LinesOf(*sink);
        ASSERT_EQ(lines.size(), starts.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
          ASSERT_EQ(lines[i], LineOfWindow(Slice(*signal, starts[i], 256), 8,
                                           TSLFourierNormalization::fnNormalize))
              << "line " << i << " from sample " << starts[i];
        }
      }
    }
  }
}

TEST_F(ALSpectrum, AChannelIsFramedOnlyWhileItsLineOrItsFrequencyIsWanted) {
  LinkLineSink(0);
  StartStereo();
  const Ints signal = RandomInts(2000, -1000, 1000, 9);
  // Channel 1 has no link yet, so its first 1000 samples are not framed.
  Push(Slice(signal, 0, 1000), Slice(signal, 0, 1000));  // channel 1: nobody listens
  const auto& late = LinkLineSink(1);
  Push(Slice(signal, 1000, 1000), Slice(signal, 1000, 1000));
  const std::vector<Samples> lines = LinesOf(late);
  // After the link, 1000 samples give 3 frames of 256, with 232 left over.
  ASSERT_EQ(lines.size(), 3u);  // its frames begin with the samples after the link
  EXPECT_EQ(lines[0],
            LineOfWindow(Slice(signal, 1000, 256), 8, TSLFourierNormalization::fnNormalize));

  // A linked frequency pin alone makes its channel wanted.
  spectrum->SetCountChannels(3);
  // A third channel needs a stereo-plus-one format and a new start before it is framed.
  feed.Start(MakeWaveFormat(44100, 16, 3, 7));
  const auto& frequencies = LinkFrequencySink(2);
  downstream.Clear();
  const Ints sine = Rounded(SineOnBin(256, 6, 1000.0));
  feed.Submit(Interleaved(44100, 16, {sine, sine, sine}));
  const auto received = downstream.Received();
  std::vector<const TOWTypedSuppliedRangedOperation<double>*> values;
  for (const auto& r : received) {
    if (r.pin == &frequencies)
      values.push_back(r.operation->As<TOWTypedSuppliedRangedOperation<double>>());
  }
  // One 256-sample buffer gives one frequency value: bin 6, 1033.59375 Hz.
  ASSERT_EQ(values.size(), 1u);
  ASSERT_NE(values[0], nullptr);
  EXPECT_EQ(values[0]->Value, 1033.59375);
  EXPECT_EQ(values[0]->Min, 0);
  EXPECT_EQ(values[0]->Max, 22050);
}

TEST_F(ALSpectrum, ChannelsAddedWhileAStreamRunsWaitForTheNextStart) {
  spectrum->SetCountChannels(1);
  LinkLineSinks();
  StartStereo();
  // A pin added while the stream runs gets no lines until the next start; after it, 512 samples
  // give 2.
  spectrum->SetCountChannels(2);
  const auto& added = LinkLineSink(1);
  Push(Ints(512, 1), Ints(512, 1));
  EXPECT_TRUE(LinesOf(added).empty());
  StartStereo();
  Push(Ints(512, 1), Ints(512, 1));
  EXPECT_EQ(LinesOf(added).size(), 2u);
}

TEST_F(ALSpectrum, ANormalizationChangeKeepsTheFrameSizeOfTheRunningStream) {
  LinkLineSinks();
  StartStereo();  // Order 8: frames of 256
  // The order change waits for the next start, while the new normalization already applies to the
  // running stream's 256-sample frames.
  spectrum->SetOrder(12);
  spectrum->SetNormalization(TSLFourierNormalization::fnNone);
  const Ints signal = RandomInts(1024, -30000, 30000, 4);
  Push(signal, signal);
  const std::vector<Samples> lines = LinesOf(*lineSinks[0]);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], LineOfWindow(Slice(signal, 768, 256), 8, TSLFourierNormalization::fnNone));
  // After restarting at Order 12, 4096 samples make one frame and a line of 2048 bins.
  StartStereo();  // now the new order applies
  downstream.Clear();
  Push(Ints(4096, 0), Ints(4096, 0));
  ASSERT_EQ(LinesOf(*lineSinks[0]).size(), 1u);
  EXPECT_EQ(LinesOf(*lineSinks[0])[0].size(), 2048u);
}

TEST_F(ALSpectrum, TransformsNothingBeforeTheStartOrAfterTheStopAndStopsTwiceSafely) {
  LinkLineSinks();
  RecordResults();
  // Samples pushed before the start give no lines, and a second stop and a later normalization
  // change must leave the spectrum with nothing to transform.
  Push(Ints(1024, 5), Ints(1024, 5));
  StartStereo();
  feed.Stop();
  feed.Stop();
  spectrum->SetNormalization(TSLFourierNormalization::fnNone);  // no transform to remake
  Push(Ints(1024, 5), Ints(1024, 5));
  EXPECT_TRUE(LinesOf(*lineSinks[0]).empty());
  EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace vx
