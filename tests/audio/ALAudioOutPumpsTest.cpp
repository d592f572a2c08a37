// The output component's master pumps upstream and its queue of operations.
// Each buffer the device hands back while it is paused is owed one pump, and
// the debt is paid in full, once, when the device is restarted, whichever way
// that happens; buffers handed back while it plays owe nothing. A start of
// pumping asks for two buffers with a prefill and one without; each buffer
// written during the prefill asks for the next. A flush drops what waits, and
// a start is dropped while the last stream goes on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceTesting.h"
#include "audio/ALAudioOut.h"
#include "platform/pins/OWClockSinkPin.h"

namespace vx {
namespace {

using testing_audio::AudioSource;
using testing_audio::Eventually;
using namespace testing_devices;

class AudioOutPumps : public ::testing::Test {
 protected:
  AudioOutPumps() {
    source.Pin().Connect(audioOut->InputPin());
    // Played buffers are reported (and so counted) only while someone listens
    // to the clock output or the component is the pump.
    audioOut->ClockOutputPin().Connect(*clock);
    audioOut->SetOnError(reports.ErrorHandler());
  }

  void Write(int buffers) {
    for (int i = 0; i < buffers; ++i) source.Submit(1024, i);
  }
  // Writes `buffers` buffers during the prefill and has the device hand them
  // back unplayed, while paused; answers once the wave thread has freed them.
  bool BuffersBackWhilePaused(int buffers) {
    source.Start(44100);
    Write(buffers);
    if (!wave->IsHeld(WaveDirection::Playback)) return false;
    audioOut->Flush();  // the device hands back what it holds
    return Eventually([&] {
      return wave->Count(VirtualCall::Unprepare) == static_cast<std::size_t>(buffers) &&
             ticks == buffers;
    });
  }
  void Resume() { source.Pin().Notify(Make<TOWSLResumeOperation>()); }
  // Offers the pump to the component, which claims it with MasterPumping on.
  bool Claimed() {
    const IPtr<TOWPumpRequestOperation> request =
        Make<TOWPumpRequestOperation>(source.PumpId(), TOWPumpType::ptMaster, 0, 1.0);
    source.Pin().Notify(request);
    return request->Pump == static_cast<TOWPump>(audioOut.get());
  }
  // The master pumps a start of pumping sends upstream.
  int StartPumping() {
    const int before = pumps;
    source.Pin().Notify(Make<TOWStartPumpOperation>(source.PumpId()));
    return pumps - before;
  }
  void Pause() { source.Pin().Notify(Make<TOWSLPauseOperation>()); }

  runtime::ManualMainThreadExecutor executor;
  testing_support::ScopedVirtualWave wave;
  std::atomic<int> pumps{0};  // master pumps that reached the source
  std::atomic<int> ticks{0};  // buffers reported on the clock output
  AudioSource source{[this](AudioSource&, const IOWNotifyOperation& operation) {
    if (operation->IsType<TOWMasterPumpOperation>()) ++pumps;
  }};
  Reports reports;
  runtime::ComponentPtr<runtime::TLockComponent> clockOwner{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TOWClockMultiSinkPin> clock = NewPin<TOWClockMultiSinkPin>(
      clockOwner.get(), clockOwner->LockPtr(),
      [this](TOWClockMultiSinkPin&, const TOWClockOperation&) { ++ticks; }, nullptr);
  runtime::ComponentPtr<TALAudioOut> audioOut{runtime::NewComponent<TALAudioOut>(nullptr)};
};

TEST_F(AudioOutPumps, EachBufferBackWhilePausedIsPumpedOnceWhenAResumeRestartsTheDevice) {
  ASSERT_TRUE(BuffersBackWhilePaused(3));
  EXPECT_EQ(pumps, 0);  // owed, not sent: the device is paused
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 0u);
  Resume();
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 1u);
  EXPECT_EQ(pumps, 3);
  // Paid: a later pause and resume owe nothing more.
  Pause();
  Resume();
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 2u);
  EXPECT_EQ(pumps, 3);
  EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(AudioOutPumps, TheDebtIsPaidWhenThePrefillRestartsTheDevice) {
  ASSERT_TRUE(BuffersBackWhilePaused(2));
  Write(13);  // 13 × 23 ms: not more than 300 ms yet
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 0u);
  EXPECT_EQ(pumps, 0);
  Write(1);
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 1u);
  EXPECT_EQ(pumps, 2);
}

TEST_F(AudioOutPumps, TheDebtIsPaidWhenAStopDuringThePrefillRestartsTheDevice) {
  ASSERT_TRUE(BuffersBackWhilePaused(4));
  Write(1);
  source.Stop();
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 1u);
  EXPECT_EQ(pumps, 4);
}

TEST_F(AudioOutPumps, BuffersPlayedWhileTheDevicePlaysOweNothing) {
  audioOut->SetPrefillInterval(0);
  source.Start(44100);
  Write(2);  // the first buffer restarts the device
  ASSERT_EQ(wave->Count(VirtualCall::Restart), 1u);
  ASSERT_EQ(wave->Complete(WaveDirection::Playback, 2), 2u);
  ASSERT_TRUE(Eventually([&] { return ticks == 2; }));
  Pause();
  Resume();
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 2u);
  EXPECT_EQ(pumps, 0);
}

TEST_F(AudioOutPumps, AStartOfPumpingAsksTheClaimedPumpForTwoBuffersWithAPrefillAndOneWithout) {
  audioOut->MasterPumping().SetEnabled(true);
  source.Start(44100);
  EXPECT_EQ(StartPumping(), 0);  // not the pump yet
  ASSERT_TRUE(Claimed());
  EXPECT_EQ(StartPumping(), 2);
  audioOut->SetPrefillInterval(0);
  EXPECT_EQ(StartPumping(), 1);
  audioOut->MasterPumping().SetEnabled(false);
  EXPECT_EQ(StartPumping(), 0);
}

TEST_F(AudioOutPumps, TheClaimLastsThroughAReopeningAndEndsWithAClose) {
  audioOut->MasterPumping().SetEnabled(true);
  source.Start(44100);
  ASSERT_TRUE(Claimed());
  source.Stop();
  source.Start(22050);                            // the device is closed and opened again
  ASSERT_EQ(wave->Count(VirtualCall::Open), 3u);  // with the trial open
  EXPECT_EQ(StartPumping(), 2);
  audioOut->Close();
  EXPECT_EQ(StartPumping(), 0);
}

TEST_F(AudioOutPumps, EachBufferWrittenDuringThePrefillAsksForTheNextUntilItIsComplete) {
  audioOut->MasterPumping().SetEnabled(true);
  source.Start(44100);
  Write(13);
  EXPECT_EQ(pumps, 13);
  Write(1);  // completes the prefill: playing buffers ask from now on
  EXPECT_EQ(wave->Count(VirtualCall::Restart), 1u);
  EXPECT_EQ(pumps, 13);
  audioOut->MasterPumping().SetEnabled(false);
  audioOut->Flush();
  ASSERT_TRUE(Eventually([&] { return wave->Count(VirtualCall::Unprepare) == 14; }));
  Write(3);  // a new prefill, without pumping
  EXPECT_EQ(pumps, 13);
}

// Operations that wait while the device holds two buffers are dropped by a
// flush: only what comes after it is played.
TEST_F(AudioOutPumps, AFlushDropsTheOperationsWaitingForTheDevice) {
  audioOut->SetPrefillInterval(0);
  source.Start(44100);
  for (std::int32_t value = 1; value <= 4; ++value) source.Submit(1024, value);
  ASSERT_EQ(wave->Count(VirtualCall::Write), 2u);  // 3 and 4 wait
  audioOut->Flush();
  ASSERT_TRUE(Eventually([&] { return wave->Count(VirtualCall::Unprepare) == 2; }));
  source.Submit(1024, 9);
  EXPECT_EQ(wave->Complete(WaveDirection::Playback, 10), 1u);
  const std::vector<std::uint8_t> played = wave->Played();
  ASSERT_EQ(played.size(), 4096u);
  EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](std::uint8_t byte) {
    return byte == 9 || byte == 0;  // 9 as 16-bit little-endian samples
  }));
}

TEST_F(AudioOutPumps, AStartWhileTheStreamGoesOnIsDroppedAndAStartAfterAStopReopens) {
  source.Start(44100);
  Write(1);
  wave->ClearLog();
  source.Start(22050);
  EXPECT_EQ(Calls(*wave), Names{});  // the open device plays on
  source.Stop();
  wave->ClearLog();
  source.Start(22050);
  EXPECT_EQ(Calls(*wave), (Names{"Reset", "Unprepare", "Close", "Open", "Pause"}));
  EXPECT_THAT(wave->LogText(), ::testing::HasSubstr("Open Playback -1 0x30002 22050 2 16/16"));
}

}  // namespace
}  // namespace vx
