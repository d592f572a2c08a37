// The output component against the virtual backend: the paused open, the
// prefill, the queue of operations, the pump claim with its trial open, the
// clock output, Open, Close and Flush, and every error, checked in the
// backend's call log. Played buffers are handed back on the component's wave
// thread, so what follows a completion is waited for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "DeviceTesting.h"
#include "audio/ALAudioOut.h"
#include "platform/pins/OWClockSinkPin.h"
#include "platform/rtl/Exceptions.h"

namespace vx {
namespace {

using testing_audio::AudioSource;
using testing_audio::WaitUntil;
using namespace testing_devices;

class AudioOut : public ::testing::Test {
 protected:
  AudioOut() {
    wave->SetDevices(WaveDirection::Playback, {"Out A", "Out B"});
    source.Pin().Connect(audioOut->InputPin());
    audioOut->SetOnError(reports.ErrorHandler());
    audioOut->SetOnWarning(reports.WarningHandler());
  }

  // Starts the stream and writes `buffers` buffers of 1024 stereo samples at 44100 Hz.
  void Play(int buffers) {
    source.Start(44100);
    Write(buffers);
  }
  void Write(int buffers) {
    for (int i = 0; i < buffers; ++i) source.Submit(1024, i);
  }
  // Waits until the wave thread has handled `count` buffers played.
  bool WaitPlayedAndFreed(std::size_t count) {
    return WaitUntil([&] { return wave->Count(VirtualCall::Unprepare) >= count; });
  }

  runtime::ManualMainThreadExecutor executor;
  testing_support::ScopedVirtualWave wave;
  AudioSource source;
  Reports reports;
  runtime::ComponentPtr<TALAudioOut> audioOut{runtime::NewComponent<TALAudioOut>(nullptr)};
};

TEST_F(AudioOut, EnablingWithoutAStartOpensNothingAndTheFirstStartOpensPaused) {
  audioOut->SetEnabled(false);
  audioOut->SetEnabled(true);
  EXPECT_EQ(wave->Count(VirtualCall::Open), 0u);
  source.Start(44100);
  EXPECT_EQ(Calls(*wave), (Names{"Open", "Pause"}));
  EXPECT_THAT(wave->LogText(), ::testing::HasSubstr("Open Playback -1 0x30002 44100 2 16/16"));
  EXPECT_TRUE(wave->IsHeld(WaveDirection::Playback));
}

TEST_F(AudioOut, ANamedDeviceOpensWithTheMappedFlag) {
  audioOut->Device().SetDeviceName("Out B");
  source.Start(44100);
  EXPECT_THAT(wave->LogText(), ::testing::HasSubstr("Open Playback 1 0x30006 44100 2 16/16"));
}

TEST_F(AudioOut, PlaybackStartsOnTheFourteenthBufferOf23Milliseconds) {
  Play(13);
  EXPECT_EQ(wave->Count(VirtualCall::Write), 13u);
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 0u);
  EXPECT_TRUE(wave->IsHeld(WaveDirection::Playback));
  Write(1);
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 1u);
  EXPECT_FALSE(wave->IsHeld(WaveDirection::Playback));
  EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(AudioOut, WithoutPrefillTheFirstBufferStartsPlaybackButOneWithoutARateCountsNothing) {
  audioOut->SetPrefillInterval(0);
  source.Start(44100);
  source.Pin().SubmitBuffer(TALAudioBuffer::CreateSize(0, 16, 2, 1024));
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 0u);
  Write(1);
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 1u);
}

TEST_F(AudioOut, AStopDuringThePrefillPlaysWhatWasWritten) {
  Play(3);
  source.Stop();
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 1u);
  EXPECT_EQ(wave->Complete(WaveDirection::Playback, 5), 3u);
}

TEST_F(AudioOut, OperationsWaitWhileTheDeviceHoldsTwoBuffersAndMoveWithEachOneDone) {
  audioOut->SetPrefillInterval(0);
  Play(4);
  EXPECT_EQ(wave->Count(VirtualCall::Write), 2u);  // then two in hand: the rest waits
  EXPECT_EQ(wave->Queued(WaveDirection::Playback), 2u);
  ASSERT_EQ(wave->Complete(WaveDirection::Playback), 1u);
  ASSERT_TRUE(WaitUntil([&] { return wave->Count(VirtualCall::Write) == 4; }));
}

TEST_F(AudioOut, OnQueueEmptyIsRaisedOnTheUserInterfaceThreadEachTimeTheLastBufferHasPlayed) {
  std::atomic<int> raised{0};
  audioOut->SetOnQueueEmpty([&](runtime::TComponent& sender) {
    EXPECT_EQ(&sender, audioOut.get());
    EXPECT_TRUE(runtime::IsMainThread());
    ++raised;
  });
  audioOut->SetPrefillInterval(0);
  Play(2);
  ASSERT_EQ(wave->Complete(WaveDirection::Playback, 2), 2u);
  ASSERT_TRUE(WaitPlayedAndFreed(2));
  ASSERT_TRUE(WaitUntil([&] { return executor.WakeUpsPosted() == 1; }));
  EXPECT_EQ(raised, 0);
  executor.Drain();
  EXPECT_EQ(raised, 1);
}

TEST_F(AudioOut, TheClockOutputReportsTheSamplesOfEachBufferPlayedEvenWithoutAFormat) {
  std::vector<std::int32_t> ticks;
  std::mutex mutex;
  runtime::ComponentPtr<runtime::TLockComponent> clockOwner{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TOWClockMultiSinkPin> clock = NewPin<TOWClockMultiSinkPin>(
      clockOwner.get(), clockOwner->LockPtr(),
      [&](TOWClockMultiSinkPin&, const TOWClockOperation& tick) {
        const std::lock_guard guard(mutex);
        ticks.push_back(tick.Samples);
      },
      nullptr);
  audioOut->ClockOutputPin().Connect(*clock);
  audioOut->SetPrefillInterval(0);
  Play(2);
  // Disabled, the stop clears the stored format; played buffers still count.
  audioOut->SetEnabled(false);
  source.Stop();
  ASSERT_EQ(wave->Complete(WaveDirection::Playback, 2), 2u);
  ASSERT_TRUE(WaitPlayedAndFreed(2));
  const std::lock_guard guard(mutex);
  EXPECT_EQ(ticks, (std::vector<std::int32_t>{1024, 1024}));
}

TEST_F(AudioOut, PumpRequestsAreClaimedOnlyWithMasterPumpingAfterATrialOpen) {
  source.Start(44100);
  wave->ClearLog();
  const auto request = [&](TOWPumpType type, std::uint32_t priority) {
    IPtr<TOWPumpRequestOperation> r =
        Make<TOWPumpRequestOperation>(source.PumpId(), type, priority, 1.0);
    source.Pin().Notify(r);
    return r;
  };
  EXPECT_EQ(request(TOWPumpType::ptMaster, 0)->Pump, source.PumpId());
  audioOut->MasterPumping().SetEnabled(true);
  audioOut->MasterPumping().SetPriority(5);
  EXPECT_EQ(request(TOWPumpType::ptHardware, 5)->Pump, source.PumpId());
  EXPECT_EQ(Calls(*wave), Names{});
  wave->FailNext(VirtualCall::Open, wave::MMSYSERR_ALLOCATED);
  EXPECT_EQ(request(TOWPumpType::ptMaster, 9)->Pump, source.PumpId());
  const IPtr<TOWPumpRequestOperation> claimed = request(TOWPumpType::ptHardware, 4);
  EXPECT_EQ(claimed->Pump, static_cast<TOWPump>(audioOut.get()));
  EXPECT_EQ(claimed->PumpType, TOWPumpType::ptHardware);
  EXPECT_EQ(claimed->PumpPriority, 5u);
  EXPECT_THAT(wave->LogText(), ::testing::HasSubstr("Open Playback -1 0x30002 11025 1 16/16 -> 0\n"
                                                    "Close Playback -1 0x0 11025 1 16/16 -> 0\n"));
}

TEST_F(AudioOut, AsThePumpEachPlayedBufferAsksUpstreamForTheNext) {
  audioOut->MasterPumping().SetEnabled(true);
  audioOut->SetPrefillInterval(0);
  source.Start(44100);
  IPtr<TOWPumpRequestOperation> r =
      Make<TOWPumpRequestOperation>(source.PumpId(), TOWPumpType::ptMaster, 0, 1.0);
  source.Pin().Notify(r);
  ASSERT_EQ(r->Pump, static_cast<TOWPump>(audioOut.get()));
  Write(1);
  ASSERT_EQ(wave->Complete(WaveDirection::Playback), 1u);
  ASSERT_TRUE(WaitUntil([&] {
    return std::count(source.upstream.begin(), source.upstream.end(), "TOWMasterPumpOperation") >=
           1;
  }));
}

TEST_F(AudioOut, OpenCloseAndFlush) {
  EXPECT_FALSE(audioOut->Open());  // no format known
  audioOut->SetEnabled(false);
  source.Start(44100);  // kept for later
  EXPECT_EQ(wave->Count(VirtualCall::Open), 0u);
  EXPECT_TRUE(audioOut->Open());
  EXPECT_EQ(Calls(*wave), Names{"Open"});  // not paused
  EXPECT_FALSE(audioOut->Open());          // open already
  wave->ClearLog();
  audioOut->Flush();
  EXPECT_EQ(Calls(*wave), (Names{"Reset", "Pause"}));
  wave->ClearLog();
  audioOut->Close();
  EXPECT_EQ(Calls(*wave), (Names{"Reset", "Close"}));
  audioOut->Close();
  EXPECT_EQ(wave->Count(VirtualCall::Close), 1u);
}

TEST_F(AudioOut, EnablingAgainReopensWithTheStoredFormatAndAStopWhileDisabledForgetsIt) {
  source.Start(44100);
  audioOut->SetEnabled(false);
  Write(2);  // dropped
  EXPECT_EQ(wave->Count(VirtualCall::Write), 0u);
  wave->ClearLog();
  audioOut->SetEnabled(true);
  EXPECT_EQ(Calls(*wave), (Names{"Reset", "Close", "Open", "Pause"}));
  audioOut->SetEnabled(false);
  source.Stop();
  wave->ClearLog();
  audioOut->SetEnabled(true);
  EXPECT_EQ(Calls(*wave), Names{"Pause"});  // the device as it was, paused
}

TEST_F(AudioOut, AFailedOpenIsReportedAndTheNextStartOpensClean) {
  wave->FailNext(VirtualCall::Open, wave::MMSYSERR_ALLOCATED);
  source.Start(44100);
  EXPECT_EQ(reports.Errors(), Names{"Can't open audio device. 4"});
  source.Stop();
  wave->ClearLog();
  source.Start(44100);
  EXPECT_EQ(Calls(*wave), (Names{"Open", "Pause"}));  // nothing left to reset
  EXPECT_EQ(reports.Errors().size(), 1u);
}

TEST_F(AudioOut, PauseAndRestartFailuresAreReported) {
  wave->FailNext(VirtualCall::Pause, wave::MMSYSERR_ERROR);
  source.Start(44100);
  EXPECT_EQ(reports.Errors(), Names{"Can't pause audio device. 1"});
  wave->FailNext(VirtualCall::Restart, wave::MMSYSERR_ERROR);
  source.Stop();  // during the prefill: restarts
  EXPECT_EQ(reports.Errors(),
            (Names{"Can't pause audio device. 1", "Can't restart audio device. 1"}));
}

TEST_F(AudioOut, AnUnhandledErrorIsRaisedWithTextAndCode) {
  audioOut->SetOnError(nullptr);
  source.Start(44100);
  audioOut->SetEnabled(false);
  wave->FailNext(VirtualCall::Reset, wave::MMSYSERR_INVALHANDLE);
  try {
    audioOut->SetEnabled(true);
    ADD_FAILURE() << "no exception";
  } catch (const ESLException& e) {
    EXPECT_STREQ(e.what(), "Can't restart audio device. - 5 - 5");
  }
}

// The loss stops the output on the user-interface thread before it is
// reported: disabled, OnStop raised (unless the user had switched it off
// meanwhile) and the device closed with nothing left to unprepare.
TEST_F(AudioOut, ALostDeviceStopsTheOutputAndIsReportedOnceOnTheUserInterfaceThread) {
  Names events;  // the user-interface thread only
  audioOut->SetOnStop([&](runtime::TComponent& sender) {
    EXPECT_EQ(&sender, audioOut.get());
    EXPECT_TRUE(runtime::IsMainThread());
    EXPECT_FALSE(audioOut->Enabled());
    events.push_back("OnStop");
  });
  audioOut->SetOnError(
      [&](runtime::TComponent&, const std::string& text, std::uint32_t code, bool& handled) {
        events.push_back(text + " " + std::to_string(code));
        handled = true;
      });
  audioOut->SetPrefillInterval(0);
  for (const bool disabledMeanwhile : {false, true}) {
    SCOPED_TRACE(disabledMeanwhile ? "disabled meanwhile" : "enabled");
    events.clear();
    audioOut->SetEnabled(true);
    Play(2);
    const std::size_t written = wave->Count(VirtualCall::Write);
    const int posted = executor.WakeUpsPosted();
    wave->LoseDevice(WaveDirection::Playback);
    ASSERT_TRUE(WaitUntil([&] { return wave->Count(VirtualCall::Unprepare) >= 2; }));
    // Written on and refused: reported once, later.
    for (std::size_t i = 1; i <= 5; ++i) {
      Write(1);
      ASSERT_TRUE(WaitUntil([&] { return wave->Count(VirtualCall::Write) == written + i; }));
    }
    ASSERT_TRUE(WaitUntil([&] { return executor.WakeUpsPosted() > posted; }));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(audioOut->Enabled());
    if (disabledMeanwhile) audioOut->SetEnabled(false);
    wave->ClearLog();
    executor.Drain();
    if (disabledMeanwhile) {
      EXPECT_EQ(events, Names{"Can't restart audio device. 6"});
    } else {
      EXPECT_EQ(events, (Names{"OnStop", "Can't restart audio device. 6"}));
    }
    EXPECT_FALSE(audioOut->Enabled());
    EXPECT_EQ(Calls(*wave), (Names{"Reset", "Close"}));
    EXPECT_EQ(wave->OpenStreams(WaveDirection::Playback), 0u);
    // Disabled, it drops what comes.
    Write(1);
    EXPECT_EQ(wave->Count(VirtualCall::Write), 0u);
    source.Stop();  // the next round starts a stream of its own
  }
}

// A loss still on its way to the user-interface thread when the device is
// opened anew (the user ticks the output again, or a new stream starts) is
// of a device no longer open: the new opening plays on, ticked, and nothing
// is said. A loss of the opening now open still stops it.
TEST_F(AudioOut, ALossOfAnEarlierOpeningLeavesTheNewOneRunningWhoseOwnLossStillStopsIt) {
  Names events;  // the user-interface thread only
  audioOut->SetOnStop([&](runtime::TComponent&) { events.push_back("OnStop"); });
  audioOut->SetOnError(
      [&](runtime::TComponent&, const std::string& text, std::uint32_t code, bool& handled) {
        events.push_back(text + " " + std::to_string(code));
        handled = true;
      });
  audioOut->SetPrefillInterval(0);
  // Loses the open device and writes a buffer it refuses: its loss is queued.
  const auto loseDevice = [&] {
    wave->ClearLog();
    wave->LoseDevice(WaveDirection::Playback);
    const int posted = executor.WakeUpsPosted();
    Write(1);
    return WaitUntil([&] { return executor.WakeUpsPosted() > posted; });
  };
  const struct {
    const char* name;
    std::function<void()> reopen;
  } kReopenings[] = {
      {"ticked again",
       [&] {
         audioOut->SetEnabled(false);
         audioOut->SetEnabled(true);
       }},
      {"a new stream",
       [&] {
         source.Stop();
         source.Start(22050);
       }},
  };
  for (const auto& reopening : kReopenings) {
    SCOPED_TRACE(reopening.name);
    events.clear();
    audioOut->SetEnabled(true);
    Play(2);
    ASSERT_TRUE(loseDevice());
    reopening.reopen();
    Write(2);
    executor.Drain();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(audioOut->Enabled());
    EXPECT_EQ(wave->OpenStreams(WaveDirection::Playback), 1u);
    EXPECT_FALSE(wave->IsHeld(WaveDirection::Playback));
    EXPECT_EQ(wave->Queued(WaveDirection::Playback), 2u);
    // Its own loss stops it.
    ASSERT_TRUE(loseDevice());
    executor.Drain();
    EXPECT_EQ(events, (Names{"OnStop", "Can't restart audio device. 6"}));
    EXPECT_FALSE(audioOut->Enabled());
    EXPECT_EQ(wave->OpenStreams(WaveDirection::Playback), 0u);
    source.Stop();  // the next round starts a stream of its own
  }
}

// A write the device refuses for any other reason than being gone (a handle
// closed by another thread meanwhile) drops that buffer without a report of
// a lost device; the next ones play.
TEST_F(AudioOut, AWriteRefusedByADeviceThatIsNotGoneIsNoLoss) {
  audioOut->SetPrefillInterval(0);
  wave->FailNext(VirtualCall::Write, wave::MMSYSERR_INVALHANDLE);
  Play(3);
  EXPECT_EQ(wave->Count(VirtualCall::Write), 3u);
  EXPECT_EQ(wave->Complete(WaveDirection::Playback, 3), 2u);  // the refused one is not held
  ASSERT_TRUE(WaitPlayedAndFreed(3));
  executor.Drain();
  EXPECT_TRUE(reports.Errors().empty());
}

}  // namespace
}  // namespace vx
