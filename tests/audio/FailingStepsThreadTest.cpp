// The audio components' threads survive a step that throws (BasicThread.h):
// the mixer's clock after a pass that throws, a generator's and a player's
// clock after a frame that throws, and a device's wave thread; each failure
// is written once, a fault that goes on reaches the user-interface thread
// once through the component (its OnError where it has one), with the count
// of those held back in the next report after the quiet time, and steps that
// fail again and again stop the component, which says so and no longer
// claims to run. The clocks run on the manual timer, which also paces the
// quiet time, and each tick is waited for.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "DeviceTesting.h"
#include "EngineTesting.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALAudioOut.h"
#include "audio/ALWavePlayer.h"
#include "audio/ALWaveThread.h"
#include "audio/SLRandomGen.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"
#include "platform/timer/MillisecondTimer.h"
#include "support/ManualReportClock.h"
#include "support/RecordedDiagnostics.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::AudioSource;
using testing_audio::RealSink;
using testing_audio::WaitUntil;
using testing_devices::Names;
using testing_devices::Reports;
using Lines = std::vector<std::string>;

constexpr const char* kPassFailure = "Channels out of range = 40000";

// The ticks in the first `ms` milliseconds of a clock of `interval` (a
// clock's first millisecond releases none).
int TicksDue(std::int64_t interval, int ms) {
  return static_cast<int>((std::int64_t{ms} * 10000 - 1) / interval);
}

// The lines written so far, once there are `count`; what there is after 5 s otherwise.
Lines WaitForLines(testing_support::RecordedDiagnostics& diagnostics, std::size_t count) {
  Lines lines;
  WaitUntil([&] {
    for (std::string& line : diagnostics.Take()) lines.push_back(std::move(line));
    return lines.size() >= count;
  });
  return lines;
}

// The message of the failure the next drain raises; empty when it raises none.
std::string DrainedFailure(runtime::ManualMainThreadExecutor& executor) {
  try {
    executor.Drain();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// A mixer whose passes throw while `failingPasses` is above 0, and in every
// `failingEvery`-th tick when it is above 0, as a pass did on a file of 40000
// channels, and which counts its clock's ticks.
class TFailingMixer : public TALAudioMixer {
 public:
  using TALAudioMixer::TALAudioMixer;

  std::atomic<int> failingPasses{0};
  std::atomic<int> failingEvery{0};
  std::atomic<int> ticks{0};  // done, failed or not

  // The manual timer's time when the tick in progress began. A failed tick
  // is judged after it counts as done, while the test may already let time
  // pass: judged by this time, it is judged at the time it fired.
  static std::int64_t TickTime() { return tickTime_; }

  void ProcessInputs() override {
    tickTime_ = timer::Milliseconds();
    struct Counted {
      std::atomic<int>& count;
      ~Counted() { ++count; }
    } counted{ticks};
    TALAudioMixer::ProcessInputs();
  }

 protected:
  bool CalculateSendOutput() override {
    if (failingPasses > 0) {
      --failingPasses;
      throw ERangeError(kPassFailure);
    }
    if (failingEvery > 0 && (ticks + 1) % failingEvery == 0) throw ERangeError(kPassFailure);
    return TALAudioMixer::CalculateSendOutput();
  }

 private:
  static inline std::atomic<std::int64_t> tickTime_{0};
};

// The mixer at 44100 Hz drives itself (nobody downstream claims its pump
// request); its source sends one buffer of 1024 samples before each tick,
// so that each tick makes one output buffer.
class MixerOnItsClock : public testing::Test {
 protected:
  static constexpr std::int64_t kInterval = 232200;

  MixerOnItsClock() {
    mixer->SetName("ALAudioMixer1");
    mixer->OutputPin().Connect(sink.Pin());
    mixer->AudioFormat().SetSampleRate(44100);
    mixer->AudioFormat().SetEnabled(true);
    source.Pin().Connect(mixer->AddChannel().InputPin());
    source.Pin().Notify(
        Make<TOWPumpRequestOperation>(source.PumpId(), TOWPumpType::ptMaster, 0, 43.0));
    source.Start(44100);
  }

  // Lets `ms` milliseconds pass one at a time and waits for each tick; false
  // when a tick never comes.
  bool Run(int ms, bool feed = true) {
    for (int i = 0; i < ms; ++i) {
      const int due = TicksDue(kInterval, ++now);
      if (feed && due > TicksDue(kInterval, now - 1)) source.Submit(1024, 1000);
      timer.Advance(1);
      if (!WaitUntil([&] { return mixer->ticks == due; })) return false;
    }
    return true;
  }
  // Lets `ms` milliseconds pass as Run does (only the time once the mixer
  // has stopped) and drains the user-interface queue every `drainEvery` of
  // them, as the program's is; answers the failures the drains raised.
  Lines RunDrainingEvery(int drainEvery, int ms) {
    Lines reports;
    for (int i = 1; i <= ms; ++i) {
      if (!mixer->IsRunning()) {
        ++now;
        timer.Advance(1);
      } else if (!Run(1)) {
        ADD_FAILURE() << "a tick never came";
        break;
      }
      if (i % drainEvery != 0) continue;
      if (std::string report = DrainedFailure(executor); !report.empty()) {
        reports.push_back(std::move(report));
      }
    }
    return reports;
  }
  std::size_t Buffers() const { return sink.Buffers().size(); }

  runtime::ManualMainThreadExecutor executor;  // the test's thread is the user-interface thread
  timer::ManualTimerSource timer;
  testing_support::ManualReportClock reportClock{&TFailingMixer::TickTime};
  testing_support::RecordedDiagnostics diagnostics;
  AudioSink sink;
  AudioSource source;
  runtime::ComponentPtr<TFailingMixer> mixer{runtime::NewComponent<TFailingMixer>(nullptr)};
  int now = 0;  // milliseconds of the manual timer
};

TEST_F(MixerOnItsClock, APassThatThrowsOnceIsReportedOnceAndTheMixerKeepsMixing) {
  ASSERT_TRUE(Run(1000));
  const std::size_t before = Buffers();
  ASSERT_EQ(before, 43u);
  mixer->failingPasses = 1;
  ASSERT_TRUE(Run(1000));
  const std::size_t after = Buffers() - before;
  EXPECT_GE(after * 10, before * 9);
  EXPECT_EQ(diagnostics.Take(), Lines{"ALAudioMixer1.TSLClockGen failed a step and goes on: "
                                      "ERangeError: Channels out of range = 40000"});
  EXPECT_EQ(DrainedFailure(executor), kPassFailure);
  EXPECT_EQ(executor.FailuresReported(), 1);
  EXPECT_TRUE(mixer->IsRunning());
}

// The queued buffer stays unmixed, so every pass after it fails too.
TEST_F(MixerOnItsClock, PassesThatFailOnAndOnStopTheMixerWhichSaysSoAndNoLongerRuns) {
  ASSERT_TRUE(Run(100));
  mixer->failingPasses = 1000000;
  source.Submit(1024, 1000);
  const int failedFrom = mixer->ticks;
  while (mixer->ticks < failedFrom + runtime::TBasicThread::kFailedStepsToStop) {
    ASSERT_TRUE(Run(1, false));
  }
  Lines lines = WaitForLines(diagnostics, 10);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[8], "ALAudioMixer1.TSLClockGen failed a step and goes on: ERangeError: " +
                          std::string(kPassFailure));
  EXPECT_EQ(lines[9],
            "ALAudioMixer1.TSLClockGen failed 10 of its last 14 steps: ALAudioMixer1 stops");
  EXPECT_TRUE(mixer->IsRunning());  // until the user-interface thread stops it

  EXPECT_EQ(DrainedFailure(executor),
            "ALAudioMixer1 stopped: ALAudioMixer1.TSLClockGen failed 10 of its last 14 steps "
            "(ERangeError: Channels out of range = 40000)");
  EXPECT_EQ(executor.FailuresReported(), 1);
  EXPECT_FALSE(mixer->IsRunning());
  EXPECT_EQ(timer.Running(), 0);  // its clock is gone
}

// A fault that goes on: one report of it, then, once ten of the mixer's last
// twenty ticks failed, the stop's; never a report for each failure.
TEST_F(MixerOnItsClock, TicksThatFailEverySecondTimeAreReportedOnceAndStopTheMixerWhichSaysSo) {
  ASSERT_TRUE(Run(1000));
  mixer->failingEvery = 2;
  const Lines reports = RunDrainingEvery(150, 3000);
  EXPECT_EQ(reports, (Lines{kPassFailure,
                            "ALAudioMixer1 stopped: ALAudioMixer1.TSLClockGen failed 10 of its "
                            "last 20 steps (ERangeError: Channels out of range = 40000)"}));
  EXPECT_EQ(executor.FailuresReported(), 2);
  EXPECT_FALSE(mixer->IsRunning());
  EXPECT_EQ(timer.Running(), 0);  // its clock is gone
  const Lines lines = diagnostics.Take();
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[9],
            "ALAudioMixer1.TSLClockGen failed 10 of its last 20 steps: ALAudioMixer1 stops");
}

TEST_F(MixerOnItsClock, ABurstOfNineFailingTicksIsReportedOnceAndTheMixerGoesOn) {
  ASSERT_TRUE(Run(1000));
  mixer->failingPasses = 9;
  EXPECT_EQ(RunDrainingEvery(1, 1000), Lines{kPassFailure});
  EXPECT_EQ(executor.FailuresReported(), 1);
  EXPECT_EQ(diagnostics.Take(), Lines(9,
                                      "ALAudioMixer1.TSLClockGen failed a step and goes on: "
                                      "ERangeError: Channels out of range = 40000"));
  EXPECT_TRUE(mixer->IsRunning());
}

// One tick in five fails (ticks 45, 50, ... at 23.22 ms each): the first at
// 1045 ms is reported, the 43 up to 6038 ms are held back and counted in the
// report of the next, at 6154 ms, which holds back the 43 up to 11146 ms.
TEST_F(MixerOnItsClock, TicksThatFailNowAndThenNeverStopTheMixerAndEachReportCountsThoseHeldBack) {
  ASSERT_TRUE(Run(1000));
  mixer->failingEvery = 5;
  const std::string counted = std::string(kPassFailure) + " (and 43 more since the last report)";
  EXPECT_EQ(RunDrainingEvery(150, 12000), (Lines{kPassFailure, counted, counted}));
  EXPECT_TRUE(mixer->IsRunning());
  EXPECT_EQ(diagnostics.Take().size(), 103u);  // each failure of ticks 45 to 555
}

// Noise whose fill throws while `failingFills` is above 0.
class TFailingNoise : public TSLRandomGen {
 public:
  using TSLRandomGen::TSLRandomGen;

  std::atomic<int> failingFills{0};

 protected:
  void FillBuffer(TSLRealBuffer& buffer, bool& send, bool& stop) override {
    if (failingFills > 0) {
      --failingFills;
      throw ERangeError("Index out of range = 1024");
    }
    TSLRandomGen::FillBuffer(buffer, send, stop);
  }
};

// The noise at 100000 Hz paces itself (nobody claims its pump request): one
// buffer of 1024 samples a tick of 10.24 ms.
class NoiseOnItsClock : public testing::Test {
 protected:
  static constexpr std::int64_t kInterval = 102400;

  NoiseOnItsClock() {
    noise->SetName("SLRandomGen1");
    noise->OutputPin().Connect(sink.Pin());
    noise->Start();
  }
  std::size_t Buffers() const { return sink.Buffers().size(); }

  runtime::ManualMainThreadExecutor executor;  // the test's thread is the user-interface thread
  timer::ManualTimerSource timer;
  testing_support::RecordedDiagnostics diagnostics;
  RealSink sink;
  runtime::ComponentPtr<TFailingNoise> noise{runtime::NewComponent<TFailingNoise>(nullptr)};
};

TEST_F(NoiseOnItsClock, AFillThatThrowsOnceIsReportedOnceAndTheClockGoesOnWithTheNextTick) {
  timer.Advance(1000);
  const auto before = static_cast<std::size_t>(TicksDue(kInterval, 1000));
  ASSERT_TRUE(WaitUntil([&] { return Buffers() == before; }));
  noise->failingFills = 1;
  timer.Advance(1000);
  // Every tick of the second makes its buffer but the one that failed.
  const auto after = static_cast<std::size_t>(TicksDue(kInterval, 2000)) - before - 1;
  ASSERT_TRUE(WaitUntil([&] { return Buffers() == before + after; }));
  EXPECT_GE(after * 10, before * 9);
  EXPECT_EQ(diagnostics.Take(), Lines{"SLRandomGen1.TSLClockGen failed a step and goes on: "
                                      "ERangeError: Index out of range = 1024"});
  EXPECT_EQ(DrainedFailure(executor), "Index out of range = 1024");
  EXPECT_EQ(executor.FailuresReported(), 1);
  EXPECT_TRUE(noise->IsRunning());
}

TEST_F(NoiseOnItsClock, FillsThatFailOnAndOnStopTheNoiseWhichSaysSoAndNoLongerRuns) {
  noise->failingFills = 1000000;
  timer.Advance(103);  // ten ticks
  ASSERT_EQ(TicksDue(kInterval, 103), runtime::TBasicThread::kFailedStepsToStop);
  const Lines lines = WaitForLines(diagnostics, 10);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[9],
            "SLRandomGen1.TSLClockGen failed 10 of its last 10 steps: SLRandomGen1 stops");
  EXPECT_TRUE(noise->IsRunning());  // until the user-interface thread stops it

  EXPECT_EQ(DrainedFailure(executor),
            "SLRandomGen1 stopped: SLRandomGen1.TSLClockGen failed 10 of its last 10 steps "
            "(ERangeError: Index out of range = 1024)");
  EXPECT_FALSE(noise->IsRunning());
  EXPECT_FALSE(noise->Enabled());
  EXPECT_EQ(timer.Running(), 0);  // its clock is gone
  EXPECT_EQ(Buffers(), 0u);
}

// A player whose frames throw while `failingFrames` is above 0.
class TFailingPlayer : public TALWavePlayer {
 public:
  using TALWavePlayer::TALWavePlayer;

  std::atomic<int> failingFrames{0};

 protected:
  void AfterFrame() override {
    if (failingFrames > 0) {
      --failingFrames;
      throw ERangeError("Index out of range = 4096");
    }
    TALWavePlayer::AfterFrame();
  }
};

// A 44100 Hz tone file paces itself (nobody claims its pump request): one
// frame of 1024 samples a tick of 23.22 ms. Its errors go to OnError.
class PlayerOnItsClock : public testing::Test {
 protected:
  static constexpr std::int64_t kInterval = 232200;

  PlayerOnItsClock() {
    player->SetName("ALWavePlayer1");
    player->SetOnError(reports.ErrorHandler());
    player->OutputPin().Connect(sink.Pin());
    player->SetFileName(testing_engine::ToneFile(folder, "tone.wav", 1000, 10));
  }
  std::size_t Frames() const { return sink.Buffers().size(); }

  runtime::ManualMainThreadExecutor executor;  // the test's thread is the user-interface thread
  timer::ManualTimerSource timer;
  testing_support::RecordedDiagnostics diagnostics;
  testing_support::ScratchFolder folder;
  Reports reports;
  AudioSink sink;
  runtime::ComponentPtr<TFailingPlayer> player{runtime::NewComponent<TFailingPlayer>(nullptr)};
};

TEST_F(PlayerOnItsClock, AFrameThatThrowsOnceReachesOnErrorAndTheNextFramesPlay) {
  player->failingFrames = 1;
  player->Start();
  timer.Advance(100);
  ASSERT_EQ(TicksDue(kInterval, 100), 4);
  ASSERT_TRUE(WaitUntil([&] { return Frames() == 3; }));
  EXPECT_EQ(diagnostics.Take(), Lines{"ALWavePlayer1.TSLClockGen failed a step and goes on: "
                                      "ERangeError: Index out of range = 4096"});
  executor.Drain();
  EXPECT_EQ(reports.Errors(), Names{"Index out of range = 4096 0"});
  EXPECT_TRUE(player->Enabled());
}

TEST_F(PlayerOnItsClock, FramesThatFailOnAndOnStopThePlayerWhichSaysSoThroughOnError) {
  player->failingFrames = 1000000;
  player->Start();
  timer.Advance(233);  // ten ticks
  ASSERT_EQ(TicksDue(kInterval, 233), runtime::TBasicThread::kFailedStepsToStop);
  ASSERT_EQ(WaitForLines(diagnostics, 10).back(),
            "ALWavePlayer1.TSLClockGen failed 10 of its last 10 steps: ALWavePlayer1 stops");
  EXPECT_TRUE(player->Enabled());  // until the user-interface thread stops it
  executor.Drain();
  EXPECT_FALSE(player->Enabled());
  EXPECT_EQ(timer.Running(), 0);  // its clock is gone
  EXPECT_EQ(reports.Errors(),
            Names{"ALWavePlayer1 stopped: ALWavePlayer1.TSLClockGen failed 10 of its last 10 "
                  "steps (ERangeError: Index out of range = 4096) 0"});
  EXPECT_EQ(Frames(), 0u);
}

// A wave thread of a device component (its own kind of thread, handed the
// notices the test pushes): the component reports the failure through
// OnError on the user-interface thread, and stops on failures that go on.
class DeviceWaveThread : public testing::Test {
 protected:
  DeviceWaveThread() {
    wave->SetDevices(wave::WaveDirection::Capture, {"Mic A"});
    wave->SetDevices(wave::WaveDirection::Playback, {"Out A"});
    audioIn->SetName("ALAudioIn1");
    audioIn->SetOnError(reports.ErrorHandler());
    audioOut->SetName("ALAudioOut1");
  }
  // A wave thread of `owner` whose handler throws `failure` for notices of message 1.
  template <class Failure>
  IPtr<TALWaveThread> FailingThread(runtime::TComponent& owner, Failure failure) {
    return Make<TALWaveThread>(
        owner, [this, failure](std::uint32_t uMsg, wave::WaveHandle, wave::WaveHeader*) {
          if (uMsg == 1) throw failure;
          ++handled;
        });
  }

  runtime::ManualMainThreadExecutor executor;  // the test's thread is the user-interface thread
  testing_support::ScopedVirtualWave wave;
  testing_support::ManualReportClock reportClock;
  testing_support::RecordedDiagnostics diagnostics;
  Reports reports;
  std::atomic<int> handled{0};  // notices handled without a failure
  runtime::ComponentPtr<TALAudioIn> audioIn{runtime::NewComponent<TALAudioIn>(nullptr)};
  runtime::ComponentPtr<TALAudioOut> audioOut{runtime::NewComponent<TALAudioOut>(nullptr)};
};

TEST_F(DeviceWaveThread, AFailedNoticeReachesOnErrorOnTheUserInterfaceThreadAndTheNextIsHandled) {
  const IPtr<TALWaveThread> thread = FailingThread(*audioIn, std::runtime_error("device error"));
  thread->PushRecord(1, 7, nullptr);
  thread->PushRecord(2, 7, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return handled == 1; }));
  EXPECT_EQ(diagnostics.Take(),
            Lines{"ALAudioIn1.TALWaveThread failed a step and goes on: device error"});
  EXPECT_TRUE(reports.Errors().empty());  // not on the wave thread
  executor.Drain();
  EXPECT_EQ(reports.Errors(), Names{"device error 0"});
}

// An ESLException left the component's OnError unhandled on the wave thread:
// it is not handed to OnError again but raised as it is, for the window to show.
// So is the report that counts those held back: the count joins its text, and
// its code stays.
TEST_F(DeviceWaveThread, AnErrorRaisedPastOnErrorOnTheWaveThreadIsRaisedAgainAsItIs) {
  const IPtr<TALWaveThread> thread =
      FailingThread(*audioIn, ESLException("Can't restart audio device.", 1));
  thread->PushRecord(1, 7, nullptr);
  thread->PushRecord(1, 7, nullptr);
  thread->PushRecord(2, 7, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return handled == 1; }));
  EXPECT_EQ(DrainedFailure(executor), "Can't restart audio device. - 1 - 1");

  reportClock.Advance(runtime::TBasicThread::kReportQuietTime);
  thread->PushRecord(1, 7, nullptr);
  thread->PushRecord(2, 7, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return handled == 2; }));
  EXPECT_EQ(DrainedFailure(executor),
            "Can't restart audio device. (and 1 more since the last report) - 1 - 1");
  EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(DeviceWaveThread, NoticesThatFailOnAndOnStopCaptureWhichSaysSoThroughOnError) {
  audioIn->Start();
  ASSERT_TRUE(audioIn->Enabled());
  const IPtr<TALWaveThread> thread = FailingThread(*audioIn, std::runtime_error("device error"));
  for (int i = 0; i < runtime::TBasicThread::kFailedStepsToStop; ++i) {
    thread->PushRecord(1, 7, nullptr);
  }
  ASSERT_EQ(WaitForLines(diagnostics, 10).back(),
            "ALAudioIn1.TALWaveThread failed 10 of its last 10 steps: ALAudioIn1 stops");
  EXPECT_TRUE(audioIn->Enabled());
  executor.Drain();
  EXPECT_FALSE(audioIn->Enabled());
  EXPECT_EQ(wave->OpenStreams(wave::WaveDirection::Capture), 0u);
  EXPECT_EQ(reports.Errors(), Names{"ALAudioIn1 stopped: ALAudioIn1.TALWaveThread failed 10 of "
                                    "its last 10 steps (device error) 0"});
}

// Without a handler the stop's report is raised as ESLException, as every
// error of the component is; the output stops first: disabled, OnStop
// raised, the device closed.
TEST_F(DeviceWaveThread, NoticesThatFailOnAndOnStopTheOutputAndCloseItsDevice) {
  AudioSource source;
  source.Pin().Connect(audioOut->InputPin());
  source.Start(44100);
  ASSERT_EQ(wave->OpenStreams(wave::WaveDirection::Playback), 1u);
  int stops = 0;  // the user-interface thread only
  audioOut->SetOnStop([&](runtime::TComponent&) {
    EXPECT_FALSE(audioOut->Enabled());
    ++stops;
  });
  const IPtr<TALWaveThread> thread = FailingThread(*audioOut, std::runtime_error("device error"));
  for (int i = 0; i < runtime::TBasicThread::kFailedStepsToStop; ++i) {
    thread->PushRecord(1, 7, nullptr);
  }
  ASSERT_EQ(WaitForLines(diagnostics, 10).size(), 10u);
  EXPECT_EQ(stops, 0);  // not on the wave thread
  EXPECT_EQ(DrainedFailure(executor),
            "ALAudioOut1 stopped: ALAudioOut1.TALWaveThread failed 10 of its last 10 steps "
            "(device error) - 0 - 0");
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(audioOut->Enabled());
  EXPECT_EQ(wave->OpenStreams(wave::WaveDirection::Playback), 0u);
}

}  // namespace
}  // namespace vx
