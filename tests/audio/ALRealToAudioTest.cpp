#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "StreamTesting.h"
#include "audio/ALRealToAudio.h"
#include "dataflow/SLOWSourcePins.h"
#include "platform/rtl/Conversions.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using Names = std::vector<std::string>;
using testing_audio::AudioSink;
using testing_audio::ChannelOf;

// A real stream feeding converter inputs; `onUpstream` sees what comes back.
class RealSource {
 public:
  explicit RealSource(std::function<void(const IOWNotifyOperation&)> onUpstream = {})
      : pin_(NewPin<TSLOWRealSourcePin>(
            owner_.get(), owner_->LockPtr(), nullptr,
            [this, onUpstream](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                               const IOWNotifyOperation& operation) {
              upstream.push_back(ClassNameOf(*operation));
              if (onUpstream) onUpstream(operation);
              return TOWNotifyResult();
            })) {}

  TSLOWRealSourcePin& Pin() { return *pin_; }
  void Start(double rate) { pin_->Notify(Make<TOWStartSampleRateOperation>(rate)); }
  void Submit(const std::vector<double>& values) {
    pin_->SubmitBuffer(
        TSLRealBuffer::CreateData(values.data(), static_cast<std::uint32_t>(values.size())));
  }
  void Submit(std::uint32_t count, double value) {
    pin_->SubmitBuffer(TSLRealBuffer::CreateValue(value, count));
  }
  void Stop() { pin_->Stop(); }

  std::vector<std::string> upstream;

 private:
  runtime::ComponentPtr<runtime::TLockComponent> owner_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TSLOWRealSourcePin> pin_;
};

class RealToAudio : public testing::Test {
 protected:
  RealToAudio() { converter->OutputPin().Connect(sink.Pin()); }

  // Input 0 fed by `first`, input 1 by `second`.
  void FeedEach(RealSource& first, RealSource& second) {
    first.Pin().Connect(converter->InputPin(0));
    second.Pin().Connect(converter->InputPin(1));
  }
  // Both inputs fed by `source`.
  void FeedBoth(RealSource& source) {
    source.Pin().Connect(converter->InputPin(0));
    source.Pin().Connect(converter->InputPin(1));
  }
  // One channel of `bits` bits, buffers of `size` samples, fed by `source`.
  void OneChannel(std::uint32_t bits, std::uint32_t size, RealSource& source) {
    converter->AudioFormat().SetChannels(1);
    converter->AudioFormat().SetBits(bits);
    converter->AudioFormat().SetBufferSize(size);
    source.Pin().Connect(converter->InputPin(0));
    source.Start(8000);
  }

  AudioSink sink;
  runtime::ComponentPtr<TALRealToAudio> converter{runtime::NewComponent<TALRealToAudio>(nullptr)};
};

TEST_F(RealToAudio, DefaultsAreTwoInputsOfSixteenBitsInBuffersOf1024) {
  EXPECT_EQ(converter->InputPins().Count(), 2);
  EXPECT_EQ(converter->AudioFormat().Channels(), 2u);
  EXPECT_EQ(converter->AudioFormat().Bits(), 16u);
  EXPECT_EQ(converter->AudioFormat().BufferSize(), 1024u);
  EXPECT_FALSE(converter->Normalize());
}

TEST_F(RealToAudio, NoiseOnBothInputsBecomesOneStereoBufferPerGeneratorBuffer) {
  RealSource noise;
  FeedBoth(noise);
  noise.Start(100000);
  EXPECT_EQ(sink.Names(), (Names{"TOWStartSampleRateOperation", "TOWStartWaveOperation",
                                 "TOWStartSampleRateOperation"}));
  const TALWaveFormatExtensible& format = sink.Received<TOWStartWaveOperation>()[0]->WaveFormat;
  EXPECT_EQ(format.nSamplesPerSec, 100000u);
  EXPECT_EQ(format.nChannels, 2u);
  EXPECT_EQ(converter->AudioFormat().SampleRate(), 100000u);

  std::vector<double> values(1024);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = i * 37.25 - 19000;
  noise.Submit(values);
  noise.Submit(values);
  const auto buffers = sink.Buffers();
  ASSERT_EQ(buffers.size(), 2u);
  EXPECT_EQ(buffers[0]->GetSize(), 1024u);
  std::vector<std::int32_t> expected;
  for (double x : values) expected.push_back(static_cast<std::int32_t>(Round(x)));
  EXPECT_EQ(ChannelOf(*buffers[0], 0), expected);
  EXPECT_EQ(ChannelOf(*buffers[0], 1), expected);
}

TEST_F(RealToAudio, ValuesAreRoundedHalvesToEvenAndWrapWithoutClipping) {
  struct Case {
    std::uint32_t bits;
    bool normalize;
    std::vector<double> values;
    std::vector<std::int32_t> stored;  // as GetSample reads them (8 bits: the byte)
  };
  const Case cases[] = {
      {8, false, {0, -127, 128, 129}, {127, 0, 255, 0}},
      {8, true, {-1, 0.5, 0, 1}, {255, 191, 127, 255}},
      {16, false, {2.5, 3.5, -2.5, 40000}, {2, 4, -2, -25536}},
      {16, true, {1.0, -1.0, 0.5, 0}, {-32768, -32768, 16384, 0}},
      {24, false, {8388608, -8388609, 1.5, -0.5}, {-8388608, 8388607, 2, 0}},
      {32, true, {0.25, -0.25, 1.0, 0}, {536870912, -536870912, -2147483648, 0}},
  };
  for (const Case& c : cases) {
    AudioSink out;
    RealSource source;
    runtime::ComponentPtr<TALRealToAudio> one{runtime::NewComponent<TALRealToAudio>(nullptr)};
    one->OutputPin().Connect(out.Pin());
    one->SetNormalize(c.normalize);
    one->AudioFormat().SetChannels(1);
    one->AudioFormat().SetBits(c.bits);
    one->AudioFormat().SetBufferSize(4);
    source.Pin().Connect(one->InputPin(0));
    source.Start(8000);
    source.Submit(c.values);
    const auto buffers = out.Buffers();
    ASSERT_EQ(buffers.size(), 1u) << c.bits;
    EXPECT_EQ(ChannelOf(*buffers[0], 0), c.stored) << c.bits << " bits, normalize " << c.normalize;
  }
}

// Far beyond the sample range the low bits still come from Round's result,
// which saturates past the 64-bit range and gives 0 for NaN.
TEST_F(RealToAudio, HugeValuesKeepTheLowBitsOfTheirRoundedValue) {
  const double justBelow = 0x1p62 - 1024;  // 2^62 − 1024: low 16 bits 0xFC00
  const std::vector<double> values = {
      justBelow, -justBelow, 0x1p62, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN()};
  AudioSink out;
  RealSource source;
  runtime::ComponentPtr<TALRealToAudio> one{runtime::NewComponent<TALRealToAudio>(nullptr)};
  one->OutputPin().Connect(out.Pin());
  one->AudioFormat().SetChannels(1);
  one->AudioFormat().SetBufferSize(static_cast<std::uint32_t>(values.size()));
  source.Pin().Connect(one->InputPin(0));
  source.Start(8000);
  source.Submit(values);
  const auto buffers = out.Buffers();
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_EQ(ChannelOf(*buffers[0], 0), (std::vector<std::int32_t>{-1024, 1024, 0, -1, 0, 0}));
}

TEST_F(RealToAudio, AThirdChannelGetsAnInputPinAndStaysSilentWhileUnlinked) {
  converter->AudioFormat().SetChannels(3);
  converter->AudioFormat().SetBufferSize(8);
  ASSERT_EQ(converter->InputPins().Count(), 3);
  RealSource source;
  FeedBoth(source);
  source.Start(8000);
  source.Submit(8, 5);
  const auto buffers = sink.Buffers();
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_EQ(ChannelOf(*buffers[0], 0), std::vector<std::int32_t>(8, 5));
  EXPECT_EQ(ChannelOf(*buffers[0], 2), std::vector<std::int32_t>(8, 0));
  converter->AudioFormat().SetChannels(1);
  EXPECT_EQ(converter->InputPins().Count(), 1);
}

TEST_F(RealToAudio, TheOutputRunsAtTheHighestInputRateAndStretchesTheSlowerInput) {
  converter->AudioFormat().SetBufferSize(8);
  RealSource slow;
  RealSource fast;
  slow.Pin().Connect(converter->InputPin(0));
  fast.Pin().Connect(converter->InputPin(1));
  slow.Start(4000);
  EXPECT_TRUE(sink.Received<TOWStartWaveOperation>().empty());  // input 1 has not started
  fast.Start(8000);
  ASSERT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  EXPECT_EQ(sink.Received<TOWStartWaveOperation>()[0]->WaveFormat.nSamplesPerSec, 8000u);
  slow.Submit({10, 11, 12, 13});
  EXPECT_TRUE(sink.Buffers().empty());
  fast.Submit(8, 1);
  const auto buffers = sink.Buffers();
  ASSERT_EQ(buffers.size(), 1u);
  // 4 samples to 8 by nearest index with the ratio 3/8: items 0, 0, 1, 1, 2, 2, 2, 3.
  EXPECT_EQ(ChannelOf(*buffers[0], 0), (std::vector<std::int32_t>{10, 10, 11, 11, 12, 12, 12, 13}));
}

TEST_F(RealToAudio, TheLastInputToStopFlushesTheRestInOneShorterBuffer) {
  RealSource first;
  RealSource second;
  FeedEach(first, second);
  first.Start(44100);
  second.Start(44100);
  first.Submit(1100, 1);
  second.Submit(1050, 2);
  sink.recorder.Clear();
  first.Stop();
  EXPECT_EQ(sink.Names(), Names{"TOWStopOperation"});  // forwarded; nothing flushed yet
  second.Stop();
  EXPECT_EQ(sink.Names(),
            (Names{"TOWStopOperation", "buffer 26", "TOWStopOperation", "TOWStopOperation"}));
  const auto buffers = sink.Buffers();
  EXPECT_EQ(ChannelOf(*buffers[0], 0), std::vector<std::int32_t>(26, 1));
  EXPECT_EQ(ChannelOf(*buffers[0], 1), std::vector<std::int32_t>(26, 2));
}

// The last buffer holds what is queued, converted to the output rate (the
// highest input rate): the input that makes the fewest output samples gives
// its whole queue, the others what that many output samples need.
TEST_F(RealToAudio, TheLastBufferHoldsWhatIsQueuedAtTheOutputRate) {
  struct Case {
    double rate0, rate1;
    std::uint32_t queued0, queued1;
    std::uint32_t lastSize;
    std::uint32_t left0 = 0;
  };
  const Case cases[] = {
      {44100, 44100, 500, 500, 500},
      {8000, 4000, 600, 300, 600},     // the slow input stretched to twice its samples
      {100000, 8000, 1000, 80, 1000},  // 80 × 100000 ÷ 8000 = 1000
      {8000, 3000, 700, 262, 699, 1},  // 262 × 8000 ÷ 3000 = 698.7: 699
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate0 << " Hz and " << c.rate1 << " Hz");
    runtime::ComponentPtr<TALRealToAudio> each{runtime::NewComponent<TALRealToAudio>(nullptr)};
    AudioSink output;
    each->OutputPin().Connect(output.Pin());
    RealSource first;
    RealSource second;
    first.Pin().Connect(each->InputPin(0));
    second.Pin().Connect(each->InputPin(1));
    first.Start(c.rate0);
    second.Start(c.rate1);
    first.Submit(c.queued0, 1);
    second.Submit(c.queued1, 2);
    ASSERT_TRUE(output.Buffers().empty());
    first.Stop();
    second.Stop();
    const auto buffers = output.Buffers();
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0]->GetSize(), c.lastSize);
    EXPECT_EQ(ChannelOf(*buffers[0], 0), std::vector<std::int32_t>(c.lastSize, 1));
    EXPECT_EQ(ChannelOf(*buffers[0], 1), std::vector<std::int32_t>(c.lastSize, 2));
    EXPECT_EQ(each->InputPin(0).Queue().GetCollectedSamples(), c.left0);
    EXPECT_EQ(each->InputPin(1).Queue().GetCollectedSamples(), 0u);
  }
}

// An input unlinked while its stream runs leaves the stream: the other
// input's stop ends the output, and a restart at another rate announces that
// rate, which the buffers then carry.
TEST_F(RealToAudio, AnInputUnlinkedWhileRunningLeavesTheStream) {
  RealSource noise;
  FeedBoth(noise);
  noise.Start(8000);
  converter->InputPin(1).Disconnect();
  noise.Submit(1024, 1);
  ASSERT_EQ(sink.Buffers().size(), 1u);
  sink.recorder.Clear();
  noise.Stop();
  EXPECT_EQ(sink.Names(), (Names{"TOWStopOperation", "TOWStopOperation"}));

  sink.recorder.Clear();
  noise.Start(100000);
  ASSERT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  EXPECT_EQ(sink.Received<TOWStartWaveOperation>()[0]->WaveFormat.nSamplesPerSec, 100000u);
  noise.Pin().Connect(converter->InputPin(1));  // given the running stream's start
  noise.Submit(1024, 2);
  const auto buffers = sink.Buffers();
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_EQ(buffers[0]->GetSampleRate(), 100000u);
  EXPECT_EQ(ChannelOf(*buffers[0], 1), std::vector<std::int32_t>(1024, 2));
}

// An input that starts again at another rate while the output runs is taken
// at the rate the output announced, so the buffers hold what they say.
TEST_F(RealToAudio, AnInputRestartedAtAnotherRateIsStretchedToTheRunningRate) {
  RealSource first;
  RealSource second;
  FeedEach(first, second);
  first.Start(8000);
  second.Start(8000);
  ASSERT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  second.Stop();
  second.Start(16000);  // the output keeps running at 8000 Hz
  EXPECT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  first.Submit(1024, 1);
  second.Submit(2048, 2);
  const auto buffers = sink.Buffers();
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_EQ(buffers[0]->GetSampleRate(), 8000u);
  EXPECT_EQ(buffers[0]->GetSize(), 1024u);
  EXPECT_EQ(converter->InputPin(1).Queue().GetCollectedSamples(), 0u);  // 2048 for 1024
}

// Input buffers larger than the output's make as many output buffers as
// they hold: the queues keep less than one output buffer, nothing piles up.
TEST_F(RealToAudio, LargeInputBuffersMakeEveryOutputBufferTheyHold) {
  RealSource noise;
  FeedBoth(noise);
  noise.Start(100000);
  for (int i = 0; i < 100; ++i) noise.Submit(1500, 7);
  EXPECT_EQ(sink.Buffers().size(), 100u * 1500 / 1024);
  EXPECT_EQ(converter->InputPin(0).Queue().GetCollectedSamples(), 100u * 1500 % 1024);
  EXPECT_TRUE(sink.Buffers().back()->IsEqualToValue(7));
}

// Input buffers several output buffers long: each delivery makes at once
// every output buffer that all queues can fill, and leaves in each queue less
// than it needs for one more; the buffers hold the inputs' values in order.
TEST_F(RealToAudio, EachDeliveryMakesAsManyOutputBuffersAsItsQueuesFill) {
  converter->AudioFormat().SetBufferSize(256);
  RealSource fast;  // 256 samples per output buffer
  RealSource slow;  // 128
  FeedEach(fast, slow);
  fast.Start(8000);
  slow.Start(4000);
  struct Step {
    RealSource* source;
    std::uint32_t samples;
    std::size_t buffers;  // output buffers after the delivery
    std::uint32_t fastLeft, slowLeft;
  };
  const Step steps[] = {
      {&fast, 9 * 256 + 100, 0, 9 * 256 + 100, 0},  // the slow input has nothing yet
      {&slow, 10 * 128 + 5, 9, 100, 128 + 5},       // nine at once
      {&fast, 5 * 256, 10, 4 * 256 + 100, 5},
      {&slow, 4 * 128, 14, 100, 5},
  };
  double value = 0;
  for (const Step& step : steps) {
    std::vector<double> values(step.samples);
    for (double& v : values) v = value++;
    step.source->Submit(values);
    SCOPED_TRACE(sink.Buffers().size());
    ASSERT_EQ(sink.Buffers().size(), step.buffers);
    EXPECT_EQ(converter->InputPin(0).Queue().GetCollectedSamples(), step.fastLeft);
    EXPECT_EQ(converter->InputPin(1).Queue().GetCollectedSamples(), step.slowLeft);
  }
  // The fast input's samples run on across the buffers without a gap.
  std::vector<std::int32_t> fastChannel;
  for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers()) {
    const std::vector<std::int32_t> channel = ChannelOf(*buffer, 0);
    fastChannel.insert(fastChannel.end(), channel.begin(), channel.end());
  }
  ASSERT_EQ(fastChannel.size(), 14u * 256);
  for (std::int32_t i = 0; i < 9 * 256 + 100; ++i) ASSERT_EQ(fastChannel[i], i) << i;
}

// Inputs restarted far below the rate the running output announced need no
// samples for an output buffer: each delivery makes one buffer of silence
// and no more, instead of sending without end. The sink only counts, so that
// a fault shows as a hang, which the watchdog fails, not as growing memory.
TEST(RealToAudioSlowRestart, InputsThatNeedNoSamplesMakeOneBufferPerDelivery) {
  const testing_support::Watchdog watchdog("deliveries of inputs that need nothing",
                                           std::chrono::seconds(20));
  const runtime::ComponentPtr<runtime::TLockComponent> owner{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  std::atomic<int> buffers{0};
  const PinPtr<TALOWAudioSinkPin> counter = NewPin<TALOWAudioSinkPin>(
      owner.get(), owner->LockPtr(),
      [&](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation& operation) {
        if (operation->IsType<TOWSuppliedBufferOperation>()) ++buffers;
        return TOWNotifyResult();
      });
  runtime::ComponentPtr<TALRealToAudio> converter{runtime::NewComponent<TALRealToAudio>(nullptr)};
  converter->OutputPin().Connect(*counter);
  converter->AudioFormat().SetBufferSize(8);
  RealSource first;
  RealSource second;
  first.Pin().Connect(converter->InputPin(0));
  second.Pin().Connect(converter->InputPin(1));
  first.Start(8000);
  second.Start(8000);
  // Each input stops and starts again at 400 Hz while the other runs: the
  // output runs on at 8000 Hz, where 8 samples need Round(0.4) = 0 of each.
  first.Stop();
  first.Start(400);
  second.Stop();
  second.Start(400);
  for (int delivery = 1; delivery <= 3; ++delivery) {
    first.Submit(4, 1);
    EXPECT_EQ(buffers, delivery);
  }
}

// With every queue empty at the stop there is no last buffer, but the output
// still stops, so that a restart announces the format again.
TEST_F(RealToAudio, AStopWithNothingQueuedStillEndsTheOutputStream) {
  RealSource noise;
  FeedBoth(noise);
  noise.Start(100000);
  noise.Submit(1024, 3);
  sink.recorder.Clear();
  noise.Stop();
  EXPECT_EQ(sink.Names(), (Names{"TOWStopOperation", "TOWStopOperation", "TOWStopOperation"}));
  sink.recorder.Clear();
  noise.Start(100000);
  EXPECT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  noise.Submit(1024, 3);
  EXPECT_EQ(sink.Buffers().size(), 1u);
}

TEST_F(RealToAudio, AMasterPumpReachesASourceFeedingBothInputsOnce) {
  RealSource* self = nullptr;
  RealSource noise([&](const IOWNotifyOperation& operation) {
    if (operation->IsType<TOWMasterPumpOperation>()) self->Submit(1024, 1);
  });
  self = &noise;
  FeedBoth(noise);
  noise.Start(100000);
  sink.recorder.Clear();
  sink.Pin().Notify(Make<TOWMasterPumpOperation>(sink.PumpId()));
  EXPECT_EQ(noise.upstream, Names{"TOWMasterPumpOperation"});
  EXPECT_EQ(sink.Buffers().size(), 1u);

  // A source that makes nothing on the spot is asked through every input.
  RealSource quiet;
  quiet.Pin().Connect(converter->InputPin(0));
  quiet.Pin().Connect(converter->InputPin(1));
  sink.Pin().Notify(Make<TOWQueryStreamOperation>());
  EXPECT_EQ(quiet.upstream, (Names{"TOWQueryStreamOperation", "TOWQueryStreamOperation"}));
}

}  // namespace
}  // namespace vx
