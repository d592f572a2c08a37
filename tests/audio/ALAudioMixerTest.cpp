#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StreamTesting.h"
#include "audio/ALAudioMixer.h"
#include "dataflow/SLStreamOperations.h"
#include "support/RecordedDiagnostics.h"

namespace vx {
namespace {

using Names = std::vector<std::string>;
using testing_audio::AudioSink;
using testing_audio::AudioSource;
using testing_audio::ChannelOf;

// A mixer at 44100 Hz whose output buffers of 4 samples go to `sink`.
runtime::ComponentPtr<TALAudioMixer> MixerOfFourSamples(AudioSink& sink) {
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  mixer->OutputPin().Connect(sink.Pin());
  mixer->AudioFormat().SetSampleRate(44100);
  mixer->AudioFormat().SetBufferSize(4);
  mixer->AudioFormat().SetEnabled(true);
  return mixer;
}

class AudioMixer : public testing::Test {
 protected:
  // A new channel fed by `source`; a source that started before is replayed
  // its start as it is linked.
  TALAudioMixerChannelItem& Channel(AudioSource& source) {
    TALAudioMixerChannelItem& channel = mixer->AddChannel();
    source.Pin().Connect(channel.InputPin());
    return channel;
  }
  // Feeds one buffer of 4 frames of `b` and of `a`: the mix of one pass. The
  // second input is fed first: when its start reached the running mixer it
  // joined late, and it takes part once it holds a buffer's worth.
  std::vector<std::int32_t> MixOf(std::int32_t a, std::int32_t b) {
    second.Submit(4, b);
    first.Submit(4, a);
    const auto buffers = sink.Buffers();
    if (buffers.empty()) return {};
    return ChannelOf(*buffers.back(), 0);
  }

  AudioSink sink;
  runtime::ComponentPtr<TALAudioMixer> mixer = MixerOfFourSamples(sink);
  AudioSource first;
  AudioSource second;
};

TEST_F(AudioMixer, TheMixIsTheSumOfTheEnabledChannelsScaledByTheirCoefficients) {
  first.Start(44100);
  second.Start(44100);
  TALAudioMixerChannelItem& a = Channel(first);
  TALAudioMixerChannelItem& b = Channel(second);
  EXPECT_EQ(a.Coefficient(), 1);
  EXPECT_EQ(a.MaxSamples(), 10000u);
  EXPECT_EQ(a.WaitForDataBefore(), TSLMixerChannelWaitType::cwNone);
  EXPECT_EQ(MixOf(100, 10), std::vector<std::int32_t>(4, 110));
  a.SetCoefficient(0.5);
  b.SetCoefficient(2);
  EXPECT_EQ(MixOf(100, 10), std::vector<std::int32_t>(4, 70));
  EXPECT_EQ(MixOf(30000, 15000), std::vector<std::int32_t>(4, 32767));  // the 16-bit sum saturates

  b.SetEnabled(false);  // still taken from its queue, not added
  EXPECT_EQ(MixOf(100, 10), std::vector<std::int32_t>(4, 50));
  EXPECT_EQ(b.InputPin().CollectedSamples(), 0u);
  b.SetEnabled(true);
  a.SetEnabled(false);  // the first loaded channel: the mix starts as silence
  EXPECT_EQ(MixOf(100, 10), std::vector<std::int32_t>(4, 20));
  EXPECT_EQ(sink.Buffers().size(), 5u);
}

TEST_F(AudioMixer, ChoosingASourceByCoefficientsPassesItAlone) {
  first.Start(44100);
  second.Start(44100);
  TALAudioMixerChannelItem& a = Channel(first);
  TALAudioMixerChannelItem& b = Channel(second);
  a.SetCoefficient(0);
  b.SetCoefficient(1);
  EXPECT_EQ(MixOf(1234, -567), std::vector<std::int32_t>(4, -567));
}

TEST_F(AudioMixer, ALateInputIsLeftOutUntilItHasABuffersWorth) {
  Channel(first);
  Channel(second);
  first.Start(44100);
  second.Start(100000);  // joins the running mixer: delayed
  first.Submit(4, 7);
  ASSERT_EQ(sink.Buffers().size(), 1u);
  EXPECT_TRUE(sink.Buffers()[0]->IsEqualToValue(7));
}

// An input whose stream ends with its input (the end of a file) plays what
// it queued, the last buffer filled up with silence, and then takes no part;
// a plain stop drops what it queued.
TEST_F(AudioMixer, AnEndedInputPlaysOutItsQueueAndAStoppedOneDropsIt) {
  for (const bool ended : {true, false}) {
    SCOPED_TRACE(ended ? "ended" : "stopped");
    AudioSink out;
    const runtime::ComponentPtr<TALAudioMixer> one = MixerOfFourSamples(out);
    AudioSource a;
    AudioSource b;
    a.Pin().Connect(one->AddChannel().InputPin());
    b.Pin().Connect(one->AddChannel().InputPin());
    a.Start(44100);
    b.Start(44100);
    b.Submit(6, 5);
    a.Submit(4, 1);
    ended ? b.Pin().EndStop() : b.Pin().Stop();
    a.Submit(4, 1);
    a.Submit(4, 1);
    const auto buffers = out.Buffers();
    ASSERT_EQ(buffers.size(), 3u);
    EXPECT_EQ(ChannelOf(*buffers[0], 0), std::vector<std::int32_t>(4, 6));
    const std::vector<std::int32_t> second =
        ended ? std::vector<std::int32_t>{6, 6, 1, 1} : std::vector<std::int32_t>(4, 1);
    EXPECT_EQ(ChannelOf(*buffers[1], 0), second);
    EXPECT_EQ(ChannelOf(*buffers[2], 0), std::vector<std::int32_t>(4, 1));
    EXPECT_TRUE(one->Channels()[1].InputPin().IsIgnored());
  }
}

// An input started again before what it held has played out: the last
// samples of an ended stream play before the new stream when both are in one
// format; in another (here mono) they would be read wrongly and are dropped,
// as a stop drops what is queued.
TEST_F(AudioMixer, ANewStreamPlaysWhatTheStreamBeforeLeftOnlyInItsOwnFormat) {
  const std::vector<std::int32_t> tens(4, 10);
  struct Case {
    const char* name;
    bool ended;
    std::uint32_t channels;
    std::vector<std::int32_t> second;
  } cases[] = {
      {"ended, another format", true, 1, tens},
      {"stopped, another format", false, 1, tens},
      {"stopped, the same format", false, 2, tens},
      {"ended, the same format", true, 2, {6, 6, 10, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSink out;
    const runtime::ComponentPtr<TALAudioMixer> one = MixerOfFourSamples(out);
    AudioSource input;
    input.Pin().Connect(one->AddChannel().InputPin());
    input.Start(44100);
    input.Submit(6, 6);  // one output buffer, two samples left
    c.ended ? input.Pin().EndStop() : input.Pin().Stop();
    input.Start(44100, c.channels);
    input.Submit(8, 10);
    input.Submit(8, 10);
    const auto buffers = out.Buffers();
    ASSERT_GE(buffers.size(), 3u);
    EXPECT_EQ(ChannelOf(*buffers[0], 0), std::vector<std::int32_t>(4, 6));
    EXPECT_EQ(ChannelOf(*buffers[1], 0), c.second);
    for (std::size_t i = 2; i < buffers.size(); ++i)
      EXPECT_EQ(ChannelOf(*buffers[i], 0), tens) << i;
  }
}

// A source that sends on into an input that does not take it, paused here,
// loses what passes the queue's limit: one line says so for each stream.
TEST_F(AudioMixer, ARefusedPushWritesOneLineAStream) {
  testing_support::RecordedDiagnostics diagnostics;
  first.Start(44100);
  Channel(first).SetMaxSamples(4);
  for (int stream = 0; stream < 2; ++stream) {
    SCOPED_TRACE(stream);
    if (stream > 0) first.Start(44100);
    first.Pin().Notify(Make<TOWSLPauseOperation>());
    for (int i = 0; i < 4; ++i) first.Submit(4, 1);  // the third passes the limit
    const std::vector<std::string> lines = diagnostics.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "TALAudioMixer input from TLockComponent refused a push, its buffer is dropped: "
              "its source sends on while it is paused or stopped");
  }
}

// A disabled input whose source has not started is out of the mix: it holds
// nothing back, however it came to the running mixer.
TEST_F(AudioMixer, AnInputWithoutAStreamDoesNotHoldThePassesBack) {
  first.Start(44100);
  Channel(first);
  first.Submit(4, 1);
  ASSERT_EQ(sink.Buffers().size(), 1u);
  Channel(second).SetEnabled(false);  // linked to a source that has not started
  const std::size_t before = sink.Buffers().size();
  first.Submit(4, 2);
  ASSERT_EQ(sink.Buffers().size(), before + 1);
  EXPECT_TRUE(sink.Buffers().back()->IsEqualToValue(2));
}

// An input that stops and starts again while the mixer runs takes part only
// once it holds a buffer's worth: until then the others make the output.
TEST_F(AudioMixer, AnInputStartedAgainIsLeftOutUntilItHasABuffersWorth) {
  first.Start(44100);
  second.Start(44100);
  Channel(first);
  Channel(second);
  EXPECT_EQ(MixOf(1, 2), std::vector<std::int32_t>(4, 3));
  second.Stop();
  second.Start(44100);
  EXPECT_TRUE(mixer->Channels()[1].InputPin().IsDelayed());
  second.Submit(2, 20);
  first.Submit(4, 1);
  EXPECT_EQ(ChannelOf(*sink.Buffers().back(), 0), std::vector<std::int32_t>(4, 1));
  second.Submit(2, 20);
  first.Submit(4, 1);
  EXPECT_EQ(ChannelOf(*sink.Buffers().back(), 0), std::vector<std::int32_t>(4, 21));
  EXPECT_FALSE(mixer->Channels()[1].InputPin().IsDelayed());
}

// An input that stops while a channel waiting for data has no stream holds
// the output; the hold ends with the reason for it: that channel's wait set
// back to cwNone, or the channel deleted.
TEST_F(AudioMixer, AHoldEndsWhenNoChannelWaitsForItsInputAnyMore) {
  for (const bool deleteIt : {false, true}) {
    SCOPED_TRACE(deleteIt ? "deleted" : "set back");
    AudioSink out;
    const runtime::ComponentPtr<TALAudioMixer> one = MixerOfFourSamples(out);
    AudioSource a;
    AudioSource waited;
    AudioSource other;
    a.Pin().Connect(one->AddChannel().InputPin());
    TALAudioMixerChannelItem& waiting = one->AddChannel();
    waited.Pin().Connect(waiting.InputPin());
    other.Pin().Connect(one->AddChannel().InputPin());
    a.Start(44100);
    waited.Start(44100);
    other.Start(44100);
    waiting.SetWaitForDataBefore(TSLMixerChannelWaitType::cwStart);
    waited.Stop();  // its channel waits for data again
    other.Stop();   // an input stops while it waits: held
    if (deleteIt) {
      one->Channels().Delete(1);
    } else {
      waiting.SetWaitForDataBefore(TSLMixerChannelWaitType::cwNone);
    }
    a.Submit(4, 1);
    ASSERT_EQ(out.Buffers().size(), 1u);
    EXPECT_TRUE(out.Buffers().back()->IsEqualToValue(1));
  }
}

TEST_F(AudioMixer, AChannelWaitingForDataHoldsEveryOutputBack) {
  first.Start(44100);
  second.Start(44100);
  TALAudioMixerChannelItem& waiting = Channel(first);
  TALAudioMixerChannelItem& fed = Channel(second);
  waiting.SetAllowUnderfeed(true);
  fed.SetMaxSamples(4);  // a full queue lets the passes run past the underfed input
  waiting.SetWaitForDataBefore(TSLMixerChannelWaitType::cwStart);
  second.Submit(4, 9);
  EXPECT_TRUE(sink.Buffers().empty());
  waiting.SetWaitForDataBefore(TSLMixerChannelWaitType::cwNone);
  second.Submit(4, 9);
  ASSERT_EQ(sink.Buffers().size(), 1u);
}

TEST_F(AudioMixer, StopHoldsTheOutputUntilTheNextInputStart) {
  Channel(first);
  first.Start(44100);
  first.Submit(4, 1);
  sink.recorder.Clear();
  mixer->Stop();
  EXPECT_EQ(sink.Names(), Names{"TOWStopOperation"});
  EXPECT_FALSE(mixer->IsRunning());
  first.Start(44100);
  first.Submit(4, 3);
  EXPECT_EQ(sink.Received<TOWStartWaveOperation>().size(), 1u);
  ASSERT_EQ(sink.Buffers().size(), 1u);
  EXPECT_TRUE(sink.Buffers()[0]->IsEqualToValue(3));
}

// A pass that gives up before sending takes no buffer at all: here a channel
// waiting for its first data holds the output back, pass after pass.
TEST_F(AudioMixer, APassThatSendsNothingMakesNoBuffer) {
  first.Start(44100);
  second.Start(44100);
  TALAudioMixerChannelItem& waiting = Channel(first);
  TALAudioMixerChannelItem& fed = Channel(second);
  waiting.SetAllowUnderfeed(true);
  fed.SetMaxSamples(4);  // full: the passes run up to the mix and give up there
  waiting.SetWaitForDataBefore(TSLMixerChannelWaitType::cwStart);
  second.Submit(4, 9);
  const std::int64_t before = TSLGenericBuffer::CreatedBufferCount();
  mixer->ProcessInputs();
  mixer->ProcessInputs();
  EXPECT_EQ(TSLGenericBuffer::CreatedBufferCount(), before);
  EXPECT_TRUE(sink.Buffers().empty());
  EXPECT_EQ(fed.InputPin().CollectedSamples(), 4u);
}

TEST_F(AudioMixer, AnswersAnInputsPumpRequestWithItsOwnMasterRequest) {
  Channel(first);
  mixer->SetPumpPriority(4);
  const IPtr<TOWPumpRequestOperation> request =
      Make<TOWPumpRequestOperation>(first.PumpId(), TOWPumpType::ptMaster, 0, 97.65625);
  first.Pin().Notify(request);
  ASSERT_EQ(sink.Received<TOWPumpRequestOperation>().size(), 1u);
  const TOWPumpRequestOperation& own = *sink.Received<TOWPumpRequestOperation>()[0];
  EXPECT_NE(&own, request.Get());  // the input's request is not passed on
  EXPECT_EQ(own.Pump, static_cast<const runtime::TComponent*>(mixer.get()));
  EXPECT_EQ(own.PumpType, TOWPumpType::ptMaster);
  EXPECT_EQ(own.PumpPriority, 4u);
  EXPECT_EQ(own.DesiredRate, 1.0);
  EXPECT_EQ(request->Pump, first.PumpId());  // unclaimed: the source stays its own master

  sink.ClaimPumpRequests(TOWPumpType::ptHardware);
  first.Pin().Notify(request);
  EXPECT_EQ(request->Pump, sink.PumpId());  // a stronger claim downstream wins upstream too
  EXPECT_EQ(request->PumpType, TOWPumpType::ptHardware);
  EXPECT_EQ(request->PumpPriority, 4u);
}

TEST_F(AudioMixer, ChannelsArePublishedWithTheirSettings) {
  TALAudioMixerChannelItem& channel = Channel(first);
  runtime::SetPublished(channel, "Coefficient", "0.25");
  runtime::SetPublished(channel, "WaitForDataBefore", "cwStart");
  runtime::SetPublished(channel, "MaxSamples", "20000");
  runtime::SetPublished(channel, "PrefillInterval", "300");
  runtime::SetPublished(channel, "AllowUnderfeed", "True");
  runtime::SetPublished(channel, "Enabled", "False");
  EXPECT_EQ(channel.Coefficient(), 0.25);
  EXPECT_EQ(channel.WaitForDataBefore(), TSLMixerChannelWaitType::cwStart);
  EXPECT_EQ(channel.MaxSamples(), 20000u);
  EXPECT_EQ(channel.PrefillInterval(), 300u);
  EXPECT_TRUE(channel.AllowUnderfeed());
  EXPECT_FALSE(channel.Enabled());
  EXPECT_EQ(mixer->InputPins().Count(), 1);
  EXPECT_EQ(&mixer->InputPins().Pins(0), &channel.InputPin());
  EXPECT_EQ(mixer->InputPins().FindByIdentifier("_Pin0"), &channel.InputPin());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The output depends on the input pin of every channel: an added channel's
// pin joins the record, a deleted channel's pin leaves it, whether the channel
// is deleted alone or by lowering the count.
TEST(AudioMixerChannels, TheOutputDependsOnTheInputPinOfEveryChannel) {
  using Pins = std::vector<TOWBasicPin*>;
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  TOWBasicPin* a = &mixer->AddChannel().InputPin();
  TOWBasicPin* b = &mixer->AddChannel().InputPin();
  TOWBasicPin* c = &mixer->AddChannel().InputPin();
  EXPECT_EQ(mixer->OutputPin().FunctionSources(), (Pins{a, b, c}));

  mixer->Channels().Delete(1);
  EXPECT_EQ(mixer->OutputPin().FunctionSources(), (Pins{a, c}));
  TOWBasicPin* d = &mixer->AddChannel().InputPin();
  EXPECT_EQ(mixer->OutputPin().FunctionSources(), (Pins{a, c, d}));
  mixer->Channels().SetCount(1);
  EXPECT_EQ(mixer->OutputPin().FunctionSources(), Pins{a});
}

// Moving a channel moves its pin in the published InputPins (the stored links
// follow it); the channels' order changes as the collection's does.
TEST(AudioMixerChannels, SettingAnIndexMovesTheChannelAndSwapsItsPinInInputPins) {
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  TALAudioMixerChannelItem& a = mixer->AddChannel();
  TALAudioMixerChannelItem& b = mixer->AddChannel();
  TALAudioMixerChannelItem& c = mixer->AddChannel();
  c.SetIndex(0);
  EXPECT_EQ(c.Index(), 0);
  EXPECT_EQ(a.Index(), 1);
  EXPECT_EQ(b.Index(), 2);
  TOWPinList& pins = mixer->InputPins();
  EXPECT_EQ(&pins.Pins(0), &c.InputPin());
  EXPECT_EQ(&pins.Pins(1), &b.InputPin());
  EXPECT_EQ(&pins.Pins(2), &a.InputPin());
  EXPECT_EQ(pins.FindByIdentifier("_Pin0"), &c.InputPin());
  a.SetIndex(1);  // at that index already, but its pin is not: the pins swap
  EXPECT_EQ(a.Index(), 1);
  EXPECT_EQ(&pins.Pins(1), &a.InputPin());
  EXPECT_EQ(&pins.Pins(2), &b.InputPin());
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

using testing_audio::AudioSource;

// The mixer's own buffers across passes, seen from a sink that does with each
// mix what `onMix` does (keep it, or only read it).
class MixerBuffers : public testing::Test {
 protected:
  MixerBuffers() {
    mixer->OutputPin().Connect(*sink);
    mixer->AudioFormat().SetSampleRate(44100);
    mixer->AudioFormat().SetBufferSize(4);
    mixer->AudioFormat().SetEnabled(true);
  }

  TALAudioMixerChannelItem& Channel(AudioSource& source, std::uint32_t rate) {
    source.Start(rate);
    TALAudioMixerChannelItem& channel = mixer->AddChannel();
    source.Pin().Connect(channel.InputPin());
    return channel;
  }
  // Submits `frames` stereo frames of `value` from `source`; answers how many
  // buffers were made meanwhile (the source's own buffer made before).
  std::int64_t BuffersMadeBy(AudioSource& source, std::uint32_t rate, std::uint32_t frames,
                             std::int32_t value) {
    const IPtr<TALAudioBuffer> buffer = TALAudioBuffer::CreateSize(rate, 16, 2, frames);
    buffer->SetValue(value);
    const std::int64_t before = TSLGenericBuffer::CreatedBufferCount();
    source.Pin().SubmitBuffer(buffer);
    return TSLGenericBuffer::CreatedBufferCount() - before;
  }
  // The first sample of a mix, read without making a buffer.
  static std::int32_t FirstSampleOf(const IPtr<ISLData>& mix) {
    return dynamic_cast<TALAudioBuffer&>(*mix->GetInstance()).GetSample(0, 0);
  }

  std::function<void(const IPtr<ISLData>&)> onMix;
  runtime::ComponentPtr<runtime::TLockComponent> host{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TALOWAudioSinkPin> sink{NewPin<TALOWAudioSinkPin>(
      host.get(), host->LockPtr(),
      [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
             const IOWNotifyOperation& operation) {
        if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
          onMix(supplied->Value);
        }
        return TOWNotifyResult();
      })};
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  AudioSource first;
  AudioSource second;
};

// Once the first pass has made them, a pass makes no buffer of its own: the
// only buffers made are the inputs' wrappers of what arrives. The second
// input runs at the output rate or at twice it (converted: its first passes
// lie in the converter's delay and add silence).
class MixerBuffersReused : public MixerBuffers,
                           public testing::WithParamInterface<std::uint32_t> {};

TEST_P(MixerBuffersReused, WhileNobodyDownstreamHoldsThem) {
  const std::uint32_t rate = GetParam();
  const std::uint32_t frames = 4 * rate / 44100;
  std::vector<TSLData*> mixes;
  std::vector<std::int32_t> samples;
  onMix = [&](const IPtr<ISLData>& mix) {
    mixes.push_back(mix->GetInstance());
    samples.push_back(FirstSampleOf(mix));
  };
  Channel(first, 44100);
  Channel(second, rate);  // joins the running mixer: in once it holds a buffer's worth
  std::vector<std::int64_t> made;
  for (std::int32_t pass = 1; pass <= 3; ++pass) {
    made.push_back(BuffersMadeBy(second, rate, frames, 10 * pass) +
                   BuffersMadeBy(first, 44100, 4, pass));
  }
  EXPECT_EQ(samples, rate == 44100 ? (std::vector<std::int32_t>{11, 22, 33})
                                   : (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(mixes.size(), 3u);
  EXPECT_EQ(mixes[1], mixes[0]);
  EXPECT_EQ(mixes[2], mixes[0]);
  EXPECT_EQ(made[1], 2);
  EXPECT_EQ(made[2], 2);
}

INSTANTIATE_TEST_SUITE_P(SecondInputRate, MixerBuffersReused, testing::Values(44100u, 88200u));

// A mix still held downstream, as the buffer that was sent or as a buffer
// sharing its storage, keeps what it held while later passes mix.
class MixerBuffersHeld : public MixerBuffers, public testing::WithParamInterface<bool> {};

TEST_P(MixerBuffersHeld, AreNeverOverwritten) {
  const bool sharingStorage = GetParam();
  std::vector<IPtr<ISLData>> held;
  onMix = [&](const IPtr<ISLData>& mix) {
    held.push_back(sharingStorage ? IPtr<ISLData>(TALAudioBuffer::CreateUniversal(mix)) : mix);
  };
  Channel(first, 44100);
  for (std::int32_t pass = 1; pass <= 3; ++pass) BuffersMadeBy(first, 44100, 4, pass);
  ASSERT_EQ(held.size(), 3u);
  for (std::int32_t pass = 1; pass <= 3; ++pass) {
    EXPECT_TRUE(dynamic_cast<TALAudioBuffer&>(*held[pass - 1]->GetInstance()).IsEqualToValue(pass))
        << "pass " << pass;
  }
}

INSTANTIATE_TEST_SUITE_P(Holder, MixerBuffersHeld, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "SharingItsStorage" : "TheSentBuffer";
                         });

// An input too slow to need a sample for an output buffer (1000 Hz: 4 × 1000
// ÷ 44100 rounds to 0) adds silence, not what the reused mix held from the
// pass before, also as the first loaded channel.
TEST_F(MixerBuffers, AnInputThatNeedsNoSamplesAddsSilenceToAReusedMix) {
  std::vector<std::int32_t> samples;
  onMix = [&](const IPtr<ISLData>& mix) { samples.push_back(FirstSampleOf(mix)); };
  Channel(first, 1000);
  Channel(second, 44100);
  for (std::int32_t pass = 1; pass <= 3; ++pass) BuffersMadeBy(second, 44100, 4, 10 * pass);
  EXPECT_EQ(samples, (std::vector<std::int32_t>{10, 20, 30}));
}
}  // namespace
}  // namespace vx
