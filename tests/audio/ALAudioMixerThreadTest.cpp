#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "StreamTesting.h"
#include "audio/ALAudioMixer.h"
#include "dataflow/SLClockGen.h"
#include "platform/pins/OWDeliveryCancel.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/RecordedDiagnostics.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::AudioSource;
using testing_audio::WaitUntil;

// The mixer with its clock in view, counting the triggers of its passes
// (one after each buffer queued, one before each wait for room).
class TClockedMixer : public TALAudioMixer {
 public:
  using TALAudioMixer::TALAudioMixer;
  std::int64_t ClockInterval() {
    const runtime::LockSection section = FInputLock->ReadLock();
    const auto* clock = dynamic_cast<const TSLClockGen*>(FClockGen.Get());
    return clock != nullptr ? clock->Interval() : 0;
  }
  std::atomic<int> triggers{0};

 protected:
  void TriggerProcessing() override {
    ++triggers;
    TALAudioMixer::TriggerProcessing();
  }
};

class DrivingMixer : public testing::Test {
 protected:
  // An input whose source asks to be pumped; nobody downstream claims, so
  // the mixer drives itself once it runs at `rate`.
  void StartAt(std::uint32_t rate) {
    mixer->OutputPin().Connect(sink.Pin());
    mixer->AudioFormat().SetSampleRate(rate);
    mixer->AudioFormat().SetEnabled(true);
    source.Pin().Connect(mixer->AddChannel().InputPin());
    source.Pin().Notify(
        Make<TOWPumpRequestOperation>(source.PumpId(), TOWPumpType::ptMaster, 0, 43.0));
    source.Start(rate);
  }

  timer::ManualTimerSource timer;
  AudioSink sink;
  AudioSource source;
  runtime::ComponentPtr<TClockedMixer> mixer{runtime::NewComponent<TClockedMixer>(nullptr)};
};

TEST_F(DrivingMixer, ItsClockTicksOncePerOutputBufferInUnitsOf100Nanoseconds) {
  const std::pair<std::uint32_t, std::int64_t> cases[] = {
      {44100, 232200}, {48000, 213333}, {8000, 1280000}};
  for (const auto& [rate, interval] : cases) {
    runtime::ComponentPtr<TClockedMixer> one{runtime::NewComponent<TClockedMixer>(nullptr)};
    AudioSource input;
    one->AudioFormat().SetSampleRate(rate);
    one->AudioFormat().SetEnabled(true);
    input.Pin().Connect(one->AddChannel().InputPin());
    input.Pin().Notify(Make<TOWPumpRequestOperation>(input.PumpId(), TOWPumpType::ptMaster));
    input.Start(rate);
    EXPECT_EQ(one->ClockInterval(), interval) << rate;
  }
}

TEST_F(DrivingMixer, BuffersOnlyFillTheQueuesAndTheClockRunsThePasses) {
  StartAt(44100);
  EXPECT_EQ(mixer->ClockInterval(), 232200);
  source.Submit(2048, 5);
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(sink.Buffers().empty());
  timer.Advance(24);  // 240000 > 232200: one tick, which catches up on both buffers
  EXPECT_TRUE(WaitUntil([&] { return sink.Buffers().size() == 2; }));
  EXPECT_TRUE(sink.Buffers()[1]->IsEqualToValue(5));

  mixer->Stop();  // the clock ends with the output
  EXPECT_EQ(mixer->ClockInterval(), 0);
}

// The mixer makes no pass (its clock never ticks): the source's eleventh
// buffer waits for room until the source cancels its deliveries, and is
// then refused.
TEST_F(DrivingMixer, ABufferWaitingForRoomIsRefusedWhenItsSourceCancels) {
  StartAt(44100);
  const TALOWQueuedAudioSinkPin& input = mixer->Channels()[0].InputPin();
  const testing_support::Watchdog watchdog("a cancelled push", std::chrono::seconds(20));
  std::thread producer([&] {
    for (int i = 0; i < 11; ++i) source.Submit(1024, i + 1);
  });
  ASSERT_TRUE(WaitUntil([&] { return input.CollectedSamples() == 10240; }));
  {
    const TOWDeliveryCancel cancel(source.Pin());
    producer.join();
  }
  EXPECT_EQ(input.CollectedSamples(), 10240u);
  EXPECT_TRUE(sink.Buffers().empty());
}

// A limit below what one output buffer takes (an input at 100000 Hz needs
// 2322 samples for 1024 at 44100 Hz) still admits that much: the source never
// waits for room that only its own missing samples would make. Each take
// makes an output buffer of what arrived, converted: once past the
// converter's delay, the source's level of 9 and nothing else.
TEST(ALSamplesQueueThread, ALimitBelowOneOutputBuffersNeedStillAdmitsIt) {
  constexpr std::uint32_t kPushes = 16;
  AudioSink sink;
  AudioSource noise;
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  mixer->OutputPin().Connect(sink.Pin());
  mixer->AudioFormat().SetSampleRate(44100);
  mixer->AudioFormat().SetEnabled(true);
  TALAudioMixerChannelItem& channel = mixer->AddChannel();
  channel.SetMaxSamples(1000);
  noise.Pin().Connect(channel.InputPin());
  noise.Start(100000);
  const testing_support::Watchdog watchdog("pushes under a low limit", std::chrono::seconds(20));
  std::thread producer([&] {
    for (std::uint32_t i = 0; i < kPushes; ++i) noise.Submit(1024, 9);
  });
  producer.join();
  const auto buffers = sink.Buffers();
  ASSERT_EQ(buffers.size(), kPushes * 1024 / 2322);
  EXPECT_EQ(channel.InputPin().CollectedSamples(), kPushes * 1024 % 2322);
  for (const IPtr<TALAudioBuffer>& buffer : buffers) EXPECT_EQ(buffer->GetSize(), 1024u);
  EXPECT_TRUE(buffers.back()->IsEqualToValue(9));
}

// The mixer makes no pass and a buffer waits for room: stopping the mixer
// ends the wait, and the buffer is refused (the stop emptied the queue).
TEST_F(DrivingMixer, StoppingTheMixerRefusesABufferWaitingForRoom) {
  StartAt(44100);
  const TALOWQueuedAudioSinkPin& input = mixer->Channels()[0].InputPin();
  const testing_support::Watchdog watchdog("a push after the mixer's stop",
                                           std::chrono::seconds(20));
  std::thread producer([&] {
    for (int i = 0; i < 11; ++i) source.Submit(1024, i + 1);
  });
  // Ten buffers queued, and the eleventh about to wait for room.
  ASSERT_TRUE(WaitUntil([&] { return mixer->triggers == 11; }));
  ASSERT_EQ(input.CollectedSamples(), 10240u);
  mixer->Stop();
  producer.join();
  EXPECT_EQ(input.CollectedSamples(), 0u);
  EXPECT_FALSE(mixer->IsRunning());
}

// A source whose push waits for room: it sends buffers 1 … 11 of 1024
// frames; the eleventh waits for room (10240 queued) while no pass takes
// from the queue. What ends the wait decides the buffer's fate.
class WaitingPush : public DrivingMixer {
 protected:
  // `other` (coefficient 0) runs the mixer and the source joins it, delayed
  // until it holds an output buffer's worth. With `clocked`, nobody claims the
  // mixer's request and it drives itself on the timer, which never advances:
  // no pass runs unless the test runs one; without, each arriving buffer
  // runs the passes. The timers' time stands still: `other`, short, is
  // waited for and never counts as having stopped delivering.
  void JoinRunningMixer(bool clocked) {
    mixer->OutputPin().Connect(sink.Pin());
    mixer->AudioFormat().SetSampleRate(44100);
    mixer->AudioFormat().SetEnabled(true);
    TALAudioMixerChannelItem& otherChannel = mixer->AddChannel();
    otherChannel.SetCoefficient(0);
    other.Pin().Connect(otherChannel.InputPin());
    source.Pin().Connect(mixer->AddChannel().InputPin());
    if (clocked) {
      other.Pin().Notify(
          Make<TOWPumpRequestOperation>(other.PumpId(), TOWPumpType::ptMaster, 0, 43.0));
    }
    other.Start(44100);
    source.Start(44100);
  }
  // The source's input, once StartAt or JoinRunningMixer linked it.
  const TALOWQueuedAudioSinkPin& SourceInput() const {
    return mixer->Channels()[mixer->Channels().Count() - 1].InputPin();
  }
  void SendElevenBuffers() {
    producer = std::thread([&] {
      for (int i = 0; i < 11; ++i) source.Submit(1024, i + 1);
    });
    // Ten buffers queued (a trigger after each) and one before the wait.
    ASSERT_TRUE(WaitUntil([&] { return mixer->triggers == 11; }));
  }
  // Milliseconds from `since` until the source's thread is done.
  double JoinProducer(std::chrono::steady_clock::time_point since) {
    producer.join();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
  }
  // The first sample of each buffer the sink received.
  std::vector<std::int32_t> Played() const {
    std::vector<std::int32_t> played;
    for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers())
      played.push_back(buffer->GetSample(0, 0));
    return played;
  }
  static std::vector<std::int32_t> OneToEleven() {
    std::vector<std::int32_t> all(11);
    std::iota(all.begin(), all.end(), 1);
    return all;
  }

  // Well before the wait's time-out of 1000 ms.
  static constexpr double kAtOnceMs = 300;

  AudioSource other;
  testing_support::RecordedDiagnostics diagnostics;
  const testing_support::Watchdog watchdog{"a push waiting for room", std::chrono::seconds(60)};
  std::thread producer;
};

// Pausing an input takes none of its source's buffers: one that waits for
// room when the pause comes is queued and played, and no line blames the
// source, which sent it before the pause.
class PausedWhileWaiting : public WaitingPush {
 protected:
  void Pause() { source.Pin().Notify(Make<TOWSLPauseOperation>()); }
};

// Another input makes the passes run (here a second source at coefficient
// 0 whose late buffers the passes wait for): the passes go on taking the
// paused input's queue, so its waiting push goes on waiting and gets room.
TEST_F(PausedWhileWaiting, TheBufferWaitsAndPlaysWhileAnotherInputMakesThePassesRun) {
  JoinRunningMixer(false);  // the source joins with its first buffer
  SendElevenBuffers();
  Pause();
  for (int i = 0; i < 11; ++i) {
    other.Submit(1024, 0);  // one pass each
    if (i == 0) producer.join();
  }
  EXPECT_EQ(Played(), OneToEleven());
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>());
}

// The paused input is the only one: no pass comes until it resumes, so its
// push does not wait on; its buffer is queued above the limit and plays
// after the resume.
TEST_F(PausedWhileWaiting, TheOnlyInputsBufferIsQueuedAndPlaysAfterItsResume) {
  StartAt(44100);
  const TALOWQueuedAudioSinkPin& input = mixer->Channels()[0].InputPin();
  SendElevenBuffers();
  Pause();
  producer.join();
  EXPECT_EQ(input.CollectedSamples(), 11 * 1024u);
  source.Pin().Notify(Make<TOWSLResumeOperation>());
  timer.Advance(24);  // one tick of the mixer's clock, whose passes take all
  EXPECT_TRUE(WaitUntil([&] { return sink.Buffers().size() == 11; }));
  EXPECT_EQ(Played(), OneToEleven());
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>());
}

// Nobody will take the paused input's queue: it is the only input (no pass
// comes until it resumes), or it waits to join the running mixer (which a
// paused input does not). The pause wakes the waiting push, which queues its
// buffer above the limit at once, not at the end of its wait.
class PauseEndingAWait : public PausedWhileWaiting, public testing::WithParamInterface<bool> {};

TEST_P(PauseEndingAWait, EndsItAtOnce) {
  const bool waitingToJoin = GetParam();
  if (waitingToJoin) {
    JoinRunningMixer(true);
  } else {
    StartAt(44100);
  }
  const TALOWQueuedAudioSinkPin& input = SourceInput();
  SendElevenBuffers();
  ASSERT_EQ(input.IsDelayed(), waitingToJoin);
  const auto paused = std::chrono::steady_clock::now();
  Pause();
  EXPECT_LT(JoinProducer(paused), kAtOnceMs);
  EXPECT_EQ(input.CollectedSamples(), 11 * 1024u);
  EXPECT_TRUE(sink.Buffers().empty());
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(OfAnInput, PauseEndingAWait, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WaitingToJoin" : "ThatIsTheOnlyOne";
                         });

// An input waiting to join is restarted in another format (mono) while
// its source's push waits for room: the restart wakes the push, which
// returns at once, and its buffer, sent into the stream before, is dropped:
// neither queued into the new stream nor played in it.
TEST_F(WaitingPush, ARestartInAnotherFormatDropsTheWaitingBufferAtOnce) {
  JoinRunningMixer(true);
  const TALOWQueuedAudioSinkPin& input = SourceInput();
  SendElevenBuffers();
  ASSERT_TRUE(input.IsDelayed());
  const auto restarted = std::chrono::steady_clock::now();
  source.Start(44100, 1);
  EXPECT_LT(JoinProducer(restarted), kAtOnceMs);
  EXPECT_EQ(input.CollectedSamples(), 0u);
  // One output buffer's worth of the new stream, and one pass: the new
  // stream alone plays.
  source.Submit(1024, 77);
  other.Submit(1024, 0);
  mixer->ProcessInputs();
  ASSERT_EQ(sink.Buffers().size(), 1u);
  EXPECT_TRUE(sink.Buffers()[0]->IsEqualToValue(77));
  EXPECT_EQ(input.CollectedSamples(), 0u);
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>());
}

// The source ends its stream with its queue full and then sends one buffer
// more: the push into the ending input waits for room, as the passes take
// its queue, and the buffer plays as the last of the stream.
TEST_F(WaitingPush, APushIntoTheFullQueueOfAnEndingInputWaitsAndPlays) {
  JoinRunningMixer(false);
  const TALOWQueuedAudioSinkPin& input = SourceInput();
  std::atomic<bool> pushed{false};
  producer = std::thread([&] {
    for (int i = 0; i < 10; ++i) source.Submit(1024, i + 1);
    source.Pin().EndStop();
    source.Submit(1024, 11);
    pushed = true;
  });
  // Ten buffers queued (a trigger after each) and one before the wait; a
  // push that does not wait returns meanwhile.
  ASSERT_TRUE(WaitUntil([&] { return mixer->triggers == 11 || pushed; }));
  EXPECT_FALSE(pushed);
  EXPECT_TRUE(input.IsEnding());
  other.Submit(1024, 0);  // one pass: room for the eleventh
  producer.join();
  for (int i = 0; i < 10; ++i) other.Submit(1024, 0);
  EXPECT_EQ(Played(), OneToEleven());
  EXPECT_EQ(input.State().GetPhase(), TALInputStream::Phase::Stopped);  // played out
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>());
}

// The user-interface thread never waits for the chain: a buffer it sends
// into a full queue (a resumed player's first frame) is queued above the limit.
TEST(ALSamplesQueueThread, APushOnTheUserInterfaceThreadNeverWaits) {
  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  const IALSamplesQueue queue = Make<TALSamplesQueue>();
  queue->Push(TALAudioBuffer::CreateSize(44100, 16, 2, 10001), nullptr);
  const testing_support::Watchdog watchdog("a push on the user-interface thread",
                                           std::chrono::seconds(20));
  EXPECT_EQ(queue->Push(TALAudioBuffer::CreateSize(44100, 16, 2, 100), nullptr),
            TALPushResult::Queued);
  EXPECT_EQ(queue->GetCollectedSamples(), 10101u);
}

TEST(ALSamplesQueueThread, APushWaitsWhileTheQueueHoldsMoreThanItsLimit) {
  const IALSamplesQueue queue = Make<TALSamplesQueue>();
  queue->Push(TALAudioBuffer::CreateSize(44100, 16, 2, 10000), nullptr);
  queue->Push(TALAudioBuffer::CreateSize(44100, 16, 2, 1), nullptr);  // 10000: accepted at once
  EXPECT_EQ(queue->GetCollectedSamples(), 10001u);
  std::atomic<int> tries{0};
  std::atomic<bool> pushed{false};
  std::thread producer([&] {
    queue->Push(TALAudioBuffer::CreateSize(44100, 16, 2, 100), [&] { ++tries; });
    pushed = true;
  });
  EXPECT_TRUE(WaitUntil([&] { return tries > 0; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(pushed);
  const IPtr<TALAudioBuffer> target = TALAudioBuffer::CreateSize(44100, 16, 2, 2);
  EXPECT_TRUE(queue->Pop(*target));  // 9999 left: the push goes through
  producer.join();
  EXPECT_TRUE(pushed);
  EXPECT_EQ(queue->GetCollectedSamples(), 10099u);
}

}  // namespace
}  // namespace vx
