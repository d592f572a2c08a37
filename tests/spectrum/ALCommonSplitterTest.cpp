/*
 * Tests TALCommonSplitter through RecordingSplitter, which overrides the splitter's hooks for
 * need, normalizing and source-pin creation and records every channel buffer it is handed. The
 * fixture connects an AudioFeed to the splitter's input. LinkSinks attaches a recording sink to
 * each output pin, and ReceivedBy lists the class names of the operations one sink got. Feeding
 * starts with feed.Start and a wave format, then feed.Submit with interleaved buffers. The tests
 * check the clamped channel count, pin dependencies, decoding of each sample width with and
 * without scaling, which channels are split, how the stored format frames the bytes, and which
 * notifications are forwarded or answered.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "AudioFeed.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/runtime/Persistent.h"
#include "spectrum/ALCommonSplitter.h"

namespace vx {
namespace {

using testing_spectrum::AudioFeed;
using testing_spectrum::Interleaved;
using testing_support::PinRecorder;
using Samples = std::vector<double>;

// A splitter whose channel step records what it is given.
class RecordingSplitter : public TALCommonSplitter {
 public:
  using TALCommonSplitter::TALCommonSplitter;

  // IsChannelNeeded answers this for every channel; setting it false leaves the decision to which
  // output pins are linked.
  bool everyChannelNeeded = true;
  bool normalizing = false;
  // Holds (channel index, samples) in the order ProcessChannelBuffer was called.
  std::vector<std::pair<std::uint32_t, Samples>> split;

 protected:
  bool IsChannelNeeded(std::uint32_t) override { return everyChannelNeeded; }
  bool IsNormalizing() override { return normalizing; }
  // Output pins are real source pins whose notifications are handed back to the splitter's
  // OutputPinNotify.
  PinPtr<TOWDispatchSourcePin> CreateSourcePin() override {
    return NewPin<TSLOWRealSourcePin>(
        this, FLock, nullptr,
        [this](TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
               const IOWNotifyOperation& operation) {
          return OutputPinNotify(pin, type, state, operation);
        });
  }
  void ProcessChannelBuffer(std::uint32_t channel, const IPtr<TSLRealBuffer>& buffer) override {
    // The samples are copied into a vector, so later checks read them without the buffer.
    split.emplace_back(channel, Samples(buffer->Read(), buffer->Read() + buffer->GetSize()));
  }
};

class ALCommonSplitter : public testing::Test {
 protected:
  AudioFeed feed;
  runtime::ComponentPtr<RecordingSplitter> splitter{
      runtime::NewComponent<RecordingSplitter>(nullptr)};
  runtime::ComponentPtr<runtime::TLockComponent> consumer{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinRecorder downstream;
  std::vector<PinPtr<TSLOWRealSinkPin>> sinks;

  // Connecting in the constructor lets every test drive the splitter's input through feed.
  ALCommonSplitter() { feed.Pin().Connect(splitter->InputPin()); }

  // Links a recording sink to every output pin.
  void LinkSinks() {
    for (int i = 0; i < splitter->OutputPins().Count(); ++i) {
      sinks.push_back(
          NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler()));
      // The output pin is linked through its TOWDispatchSourcePin interface, which provides
      // Connect.
      static_cast<TOWDispatchSourcePin&>(splitter->OutputPins().Pins(i)).Connect(*sinks.back());
    }
  }
  std::vector<std::string> ReceivedBy(const TOWBasicPin& pin) const {
    std::vector<std::string> names;
    for (const auto& r : downstream.Received()) {
      // Only operations that arrived at this pin are kept, as class names, so tests can compare
      // sequences of operation types.
      if (r.pin == &pin) names.push_back(ClassNameOf(*r.operation));
    }
    return names;
  }
};

TEST_F(ALCommonSplitter, HasTwoOutputPinsAndHoldsTheirCountWithinOneToThirtyTwo) {
  EXPECT_EQ(splitter->CountChannels(), 2);
  EXPECT_EQ(runtime::GetPublished(*splitter, "CountChannels"), "2");
  // 0 and -3 are raised to 1 and 40 is lowered to 32, and the number of output pins follows the
  // kept count.
  for (const auto& [asked, kept] : {std::pair{0, 1}, {40, 32}, {-3, 1}, {5, 5}, {32, 32}}) {
    splitter->SetCountChannels(asked);
    EXPECT_EQ(splitter->CountChannels(), kept) << asked;
    EXPECT_EQ(splitter->OutputPins().Count(), kept);
  }
}

// Raising and lowering the count: every output pin records the input pin as
// the one its stream depends on. The pins a lowering frees leave the input
// pin's side of the record, or the input pin would write into them when the
// splitter goes (which the address sanitizer reports).
TEST_F(ALCommonSplitter, EveryOutputPinDependsOnTheInputPin) {
  // A splitter of its own lets reset destroy it inside the test, where writes into freed pins
  // would show up.
  auto fresh =
      runtime::ComponentPtr<RecordingSplitter>(runtime::NewComponent<RecordingSplitter>(nullptr));
  const std::vector<TOWBasicPin*> input{&fresh->InputPin()};
  for (const int count : {2, 5, 1, 3}) {
    fresh->SetCountChannels(count);
    ASSERT_EQ(fresh->OutputPins().Count(), count);
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(fresh->OutputPins().Pins(i).FunctionSources(), input)
          << count << " pins, pin " << i;
    }
  }
  fresh.reset();
}

TEST_F(ALCommonSplitter, SplitsEachChannelOfEachWidthUnscaled) {
  struct Case {
    std::uint32_t bits;
    std::vector<std::int32_t> left, right;
    Samples leftValues, rightValues;
  };
  // In these cases an 8-bit byte b becomes b - 127 (255 gives 128, 0 gives -127), and wider
  // samples pass through unchanged; the 32-bit minimum is written as -2147483647 - 1 because
  // 2147483648 does not fit an int.
  const Case cases[] = {
      {8, {127, 0, 255}, {128, 126, 1}, {0, -127, 128}, {1, -1, -126}},
      {16, {0, -32768, 32767}, {1, -1, 12345}, {0, -32768, 32767}, {1, -1, 12345}},
      {24, {-8388608, 8388607, -1}, {5, -5, 0}, {-8388608, 8388607, -1}, {5, -5, 0}},
      {32,
       {-2147483647 - 1, 2147483647, 7},
       {0, -7, 1},
       {-2147483648.0, 2147483647, 7},
       {0, -7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    // Each case restarts the feed with the buffer's own format before submitting it.
    const IPtr<TALAudioBuffer> buffer = Interleaved(44100, c.bits, {c.left, c.right});
    TALWaveFormatExtensible format;
    buffer->GetWaveFormat(format);
    feed.Start(format);
    splitter->split.clear();
    feed.Submit(buffer);
    ASSERT_EQ(splitter->split.size(), 2u);
    EXPECT_EQ(splitter->split[0], std::pair(0u, c.leftValues));
    EXPECT_EQ(splitter->split[1], std::pair(1u, c.rightValues));
  }
}

TEST_F(ALCommonSplitter, ANormalizingSplitterScalesEachWidthToAboutOne) {
  splitter->normalizing = true;
  struct Case {
    std::uint32_t bits;
    std::int32_t sample;
    double value;
  };
  // Each expected value is the decoded sample divided by 2^(bits-1): (255 - 127) / 128 = 1, -32768
  // / 32768 = -1, 4194304 / 8388608 = 0.5, -1073741824 / 2147483648 = -0.5.
  for (const Case& c : {Case{8, 255, 1.0}, Case{16, -32768, -1.0}, Case{24, 4194304, 0.5},
                        Case{32, -1073741824, -0.5}}) {
    const IPtr<TALAudioBuffer> buffer = Interleaved(8000, c.bits, {{c.sample}});
    TALWaveFormatExtensible format;
    buffer->GetWaveFormat(format);
    feed.Start(format);
    splitter->split.clear();
    feed.Submit(buffer);
    ASSERT_EQ(splitter->split.size(), 1u);
    EXPECT_EQ(splitter->split[0].second, Samples{c.value}) << c.bits;
  }
}

TEST_F(ALCommonSplitter, SplitsTheChannelsThatBothTheStreamAndThePinsHave) {
  const IPtr<TALAudioBuffer> stereo = Interleaved(44100, 16, {{1, 2}, {3, 4}});
  TALWaveFormatExtensible format;
  stereo->GetWaveFormat(format);
  feed.Start(format);

  // With one pin and a stereo stream only channel 0 is split; with four pins only the stream's two
  // channels are split.
  splitter->SetCountChannels(1);
  feed.Submit(stereo);
  ASSERT_EQ(splitter->split.size(), 1u);
  EXPECT_EQ(splitter->split[0].first, 0u);

  splitter->split.clear();
  splitter->SetCountChannels(4);
  feed.Submit(stereo);
  ASSERT_EQ(splitter->split.size(), 2u);
  EXPECT_EQ(splitter->split[1].first, 1u);
}

TEST_F(ALCommonSplitter, WithoutNeedSplitsOnlyChannelsWhosePinIsLinked) {
  splitter->everyChannelNeeded = false;
  const IPtr<TALAudioBuffer> stereo = Interleaved(44100, 16, {{1, 2}, {3, 4}});
  TALWaveFormatExtensible format;
  stereo->GetWaveFormat(format);
  feed.Start(format);
  // No output pin is linked yet, so with need switched off no channel is split.
  feed.Submit(stereo);
  EXPECT_TRUE(splitter->split.empty());

  const auto sink =
      NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), downstream.Handler());
  // Linking only pin 1 makes channel 1 the only one split.
  static_cast<TOWDispatchSourcePin&>(splitter->OutputPins().Pins(1)).Connect(*sink);
  feed.Submit(stereo);
  ASSERT_EQ(splitter->split.size(), 1u);
  EXPECT_EQ(splitter->split[0], std::pair(1u, Samples{3, 4}));
}

TEST_F(ALCommonSplitter, ReadsWholeFramesWithTheStoredFormatWhateverTheBufferSays) {
  // Stored: stereo 16 bits (4-byte frames). The buffer claims mono 8 bits and
  // holds 10 bytes: two whole stored frames and two bytes left over.
  const TALWaveFormatExtensible stereo16 = MakeWaveFormat(44100, 16, 2, 3);
  feed.Start(stereo16);
  // Read as stored stereo 16-bit frames, the bytes give the left and right pairs (1, 2) and (-1,
  // -2); the last two bytes make no whole frame and are dropped.
  const IPtr<TALAudioBuffer> bytes =
      Interleaved(8000, 8, {{0x01, 0x00, 0x02, 0x00, 0xFF, 0xFF, 0xFE, 0xFF, 0x09, 0x09}});
  feed.Submit(bytes);
  ASSERT_EQ(splitter->split.size(), 2u);
  EXPECT_EQ(splitter->split[0].second, (Samples{1, -1}));
  EXPECT_EQ(splitter->split[1].second, (Samples{2, -2}));
}

TEST_F(ALCommonSplitter, AFormatWhoseFramesCannotHoldItsChannelsSplitsNothing) {
  const IPtr<TALAudioBuffer> stereo = Interleaved(44100, 16, {{1, 2}, {3, 4}});
  TALWaveFormatExtensible format;
  stereo->GetWaveFormat(format);
  // Each of these block aligns is smaller than the 4 bytes that two 16-bit samples take.
  for (std::uint16_t blockAlign : {0, 1, 3}) {
    format.nBlockAlign = blockAlign;
    feed.Start(format);
    feed.Submit(stereo);
  }
  format.nBlockAlign = 4;
  format.wBitsPerSample = 12;  // no width the splitter reads
  feed.Start(format);
  feed.Submit(stereo);
  EXPECT_TRUE(splitter->split.empty());
}

TEST_F(ALCommonSplitter, RefusesWhatIsNoAudioBufferAndGoesOnWithTheNext) {
  feed.Start(MakeWaveFormat(44100, 16, 2, 3));
  // A plain real buffer is not an audio buffer, so nothing is split from it.
  feed.Pin().SubmitBuffer(TSLRealBuffer::CreateSize(8));
  EXPECT_TRUE(splitter->split.empty());
  const IPtr<TALAudioBuffer> stereo = Interleaved(44100, 16, {{1, 2}, {3, 4}});
  feed.Submit(stereo);
  ASSERT_EQ(splitter->split.size(), 2u);
  EXPECT_EQ(splitter->split[1].second, (Samples{3, 4}));
  // A reference count of 1 means only the test's own pointer still holds the buffer.
  EXPECT_EQ(stereo->RefCount(), 1);  // the splitter kept no hold of it
}

TEST_F(ALCommonSplitter, SplitsNothingBeforeTheFirstStart) {
  // With no Start there is no stored format, so the buffer is not split.
  feed.Submit(Interleaved(44100, 16, {{1, 2}, {3, 4}}));
  EXPECT_TRUE(splitter->split.empty());
}

TEST_F(ALCommonSplitter, ForwardsStartStopAndResumeToEveryPinButNotPause) {
  LinkSinks();
  const TALWaveFormatExtensible format = MakeWaveFormat(22050, 16, 2, 3);
  feed.Start(format);
  // The pause must not reach the sinks, while the resume must.
  feed.Pin().Notify(Make<TOWSLPauseOperation>());
  feed.Pin().Notify(Make<TOWSLResumeOperation>());
  feed.Stop();
  for (const auto& sink : sinks) {
    EXPECT_EQ(ReceivedBy(*sink),
              (std::vector<std::string>{"TOWStartSampleRateOperation", "TOWSLResumeOperation",
                                        "TOWStopOperation"}));
  }
  // The first operation recorded across all sinks is the start that sink 0 received.
  const auto* start = downstream.Received()[0].operation->As<TOWStartSampleRateOperation>();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->SampleRate, 22050);
}

TEST_F(ALCommonSplitter, PinsBeyondTheStreamsChannelsAnswerAQueryWithAnIgnore) {
  splitter->SetCountChannels(4);
  LinkSinks();
  // Before the first start there are no channels at all.
  sinks[0]->Notify(Make<TOWQueryStreamOperation>());
  // Before any start the splitter has no channels, so even pin 0 answers a query with an ignore.
  EXPECT_EQ(ReceivedBy(*sinks[0]), std::vector<std::string>{"TOWIgnoreStreamOperation"});

  feed.Start(MakeWaveFormat(44100, 16, 2, 3));
  // Both recorders are cleared so that only the query replies are looked at.
  downstream.Clear();
  feed.upstream.Clear();
  for (const auto& sink : sinks) sink->Notify(Make<TOWQueryStreamOperation>());
  EXPECT_TRUE(ReceivedBy(*sinks[0]).empty());
  EXPECT_TRUE(ReceivedBy(*sinks[1]).empty());
  // Pins 2 and 3 are beyond the stereo stream's two channels.
  EXPECT_EQ(ReceivedBy(*sinks[2]), std::vector<std::string>{"TOWIgnoreStreamOperation"});
  EXPECT_EQ(ReceivedBy(*sinks[3]), std::vector<std::string>{"TOWIgnoreStreamOperation"});
  // The splitter answers for its channels itself: no query goes on upstream.
  EXPECT_TRUE(feed.upstream.Received().empty());
  // Other operations do, such as a pump request for one more buffer.
  sinks[0]->MasterPump(sinks[0].get());
  // A pump request is passed on upstream, unlike a query.
  EXPECT_EQ(feed.upstream.Names(), std::vector<std::string>{"TOWMasterPumpOperation"});
}

TEST_F(ALCommonSplitter, WithoutAnInputLinkAnUpstreamOperationIsTakenAsIfItCameIn) {
  LinkSinks();
  feed.Start(MakeWaveFormat(44100, 16, 2, 3));
  splitter->InputPin().Disconnect();  // its stop reaches every output
  downstream.Clear();
  // A stop sent upstream from sink 1, with no input link, comes back to every sink, including sink
  // 1.
  sinks[1]->Notify(Make<TOWStopOperation>());
  for (const auto& sink : sinks) {
    EXPECT_EQ(ReceivedBy(*sink), std::vector<std::string>{"TOWStopOperation"});
  }
}

}  // namespace
}  // namespace vx
