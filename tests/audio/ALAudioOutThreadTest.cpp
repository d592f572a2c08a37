// The output component with its wave thread, a sender thread and the test's
// thread as the user-interface thread: a reopening never waits for the old
// wave thread while holding the component lock that thread waits for, and a
// start met on the wave thread reopens the device on the user-interface
// thread. A watchdog fails a test that hangs.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "DeviceTesting.h"
#include "audio/ALAudioOut.h"
#include "support/HeldStop.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using testing_audio::AudioSource;
using testing_audio::WaitUntil;
using namespace testing_devices;

class AudioOutThread : public ::testing::Test {
 protected:
  AudioOutThread() {
    source.Pin().Connect(audioOut->InputPin());
    audioOut->SetOnError(reports.ErrorHandler());
    audioOut->SetOnQueueEmpty([](runtime::TComponent&) {});
    audioOut->SetPrefillInterval(0);
  }

  // Waits until something new is queued for the user-interface thread.
  bool WaitPosted() {
    const bool posted = WaitUntil([&] { return executor.WakeUpsPosted() > posted_; });
    posted_ = executor.WakeUpsPosted();
    return posted;
  }

  // Ends the process when the test has not finished within a minute.
  const testing_support::Watchdog watchdog{"the test", std::chrono::seconds(60)};
  runtime::ManualMainThreadExecutor executor;
  testing_support::ScopedVirtualWave wave;
  AudioSource source;
  Reports reports;
  runtime::ComponentPtr<TALAudioOut> audioOut{runtime::NewComponent<TALAudioOut>(nullptr)};
  int posted_ = 0;
};

TEST_F(AudioOutThread, AReopeningEndsTheOldWaveThreadOnlyOnceTheComponentLockIsGivenUp) {
  source.Start(44100);
  for (int round = 0; round < 20; ++round) {
    source.Submit(1024, round);
    runtime::LockSection held = audioOut->Lock().WriteLock();
    // The played buffer is freed; the wave thread then waits for the component lock.
    ASSERT_EQ(wave->Complete(WaveDirection::Playback), 1u);
    ASSERT_TRUE(WaitPosted());  // OnQueueEmpty, just before the wave thread takes the lock
    std::thread reopen([&] {
      audioOut->SetEnabled(false);
      audioOut->SetEnabled(true);  // closes and opens the device: a new wave thread
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    held.Release();
    reopen.join();
    executor.Drain();
  }
  EXPECT_EQ(wave->Count(VirtualCall::Open), 21u);
  EXPECT_TRUE(reports.Errors().empty());
}

TEST_F(AudioOutThread, AStartMetOnTheWaveThreadReopensOnTheUserInterfaceThread) {
  source.Start(44100);
  source.Submit(1024, 1);
  source.Submit(1024, 2);
  {
    // The sender's thread cannot move the queue: the stop and the start wait.
    const testing_support::HeldStop stop(audioOut->Lock());
    std::thread sender([&] {
      source.Stop();
      source.Start(22050);
    });
    sender.join();
  }
  wave->ClearLog();
  ASSERT_EQ(wave->Complete(WaveDirection::Playback), 1u);
  ASSERT_TRUE(WaitPosted());
  EXPECT_EQ(wave->Count(VirtualCall::Open), 0u);
  executor.Drain();
  EXPECT_EQ(wave->Count(VirtualCall::Open), 1u);
  EXPECT_THAT(wave->LogText(), ::testing::HasSubstr("Open Playback -1 0x30002 22050 2 16/16"));
  EXPECT_TRUE(reports.Errors().empty());
}

// The sender writes on while its device is lost and the user ticks the
// output again: a loss found before the reopening, whether it reaches the
// user-interface thread before or after it, never stops the new opening.
TEST_F(AudioOutThread, ALossFoundBeforeAReopeningNeverStopsTheNewOpening) {
  source.Start(44100);
  for (int round = 0; round < 20; ++round) {
    wave->ClearLog();
    wave->LoseDevice(WaveDirection::Playback);
    std::thread sender([&] {
      for (int i = 0; i < 50; ++i) source.Submit(1024, i);
    });
    const bool lossFound = WaitUntil([&] {
      const std::vector<wave::VirtualCallRecord> log = wave->Log();
      return std::any_of(log.begin(), log.end(), [](const wave::VirtualCallRecord& r) {
        return r.call == VirtualCall::Write && r.result == wave::MMSYSERR_NODRIVER;
      });
    });
    audioOut->SetEnabled(false);
    audioOut->SetEnabled(true);  // a new opening
    sender.join();
    ASSERT_TRUE(lossFound);
    executor.Drain();
    ASSERT_TRUE(audioOut->Enabled());
    ASSERT_EQ(wave->OpenStreams(WaveDirection::Playback), 1u);
  }
  EXPECT_TRUE(reports.Errors().empty());
}

}  // namespace
}  // namespace vx
