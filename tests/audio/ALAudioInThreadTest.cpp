// The capture component with a device that fills buffers on a thread of its
// own while the test's thread, the user-interface thread, stops and starts
// capture again and again: notices of a stopped device (their buffers freed)
// are never handled, and every buffer submitted is whole.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DeviceTesting.h"
#include "EngineTesting.h"
#include "audio/ALAudioIn.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::Eventually;
using namespace testing_devices;

class AudioInThread : public ::testing::Test {
 protected:
  AudioInThread() {
    audioIn->AudioFormat().SetSampleRate(44100);
    audioIn->OutputPin().Connect(sink.Pin());
    audioIn->SetOnError(reports.ErrorHandler());
  }

  runtime::ManualMainThreadExecutor executor;
  testing_support::ScopedVirtualWave wave;
  AudioSink sink;
  Reports reports;
  runtime::ComponentPtr<TALAudioIn> audioIn{runtime::NewComponent<TALAudioIn>(nullptr)};
};

TEST_F(AudioInThread, AQuickStopAndStartNeverHandlesTheNoticesOfTheStoppedDevice) {
  audioIn->SetEnabled(true);
  std::atomic<bool> done{false};
  std::thread device([&] {
    while (!done) wave->Complete(WaveDirection::Capture, 8);
  });
  for (int round = 0; round < 100; ++round) {
    audioIn->Stop();
    audioIn->Start();
  }
  done = true;
  device.join();
  audioIn->Stop();
  EXPECT_FALSE(audioIn->Enabled());
  EXPECT_TRUE(reports.Errors().empty());
  for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers()) ASSERT_EQ(buffer->GetSize(), 1024u);
}

TEST_F(AudioInThread, ADeviceLostWhileFillingIsReportedOnceAndCanBeStopped) {
  audioIn->SetEnabled(true);
  std::thread device([&] {
    wave->Complete(WaveDirection::Capture, 20);
    wave->LoseDevice(WaveDirection::Capture);
  });
  device.join();
  ASSERT_TRUE(Eventually([&] { return executor.WakeUpsPosted() > 0; }));
  executor.Drain();
  EXPECT_EQ(reports.Errors(), Names{"Can't restart audio device. 6"});
  audioIn->Stop();
  EXPECT_FALSE(audioIn->Enabled());
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 0u);
  EXPECT_EQ(reports.Errors().size(), 1u);
}

// A mixer that makes no pass (its clock is never advanced): capture's queue
// fills and the wave thread's next buffer waits for room. What the user does
// to capture meanwhile returns at once, and the waiting buffer is refused.
class CaptureIntoAStalledMixer : public ::testing::Test {
 protected:
  CaptureIntoAStalledMixer() {
    audioIn->AudioFormat().SetSampleRate(44100);
    audioIn->OutputPin().Connect(mixer->AddChannel().InputPin());
    audioIn->SetOnError(reports.ErrorHandler());
    audioIn->SetEnabled(true);
  }
  const TALOWQueuedAudioSinkPin& Input() const { return mixer->Channels()[0].InputPin(); }
  // Ten buffers fill the queue past its limit of 10000 samples; the
  // eleventh waits on the wave thread.
  void FillUntilAPushWaits() {
    wave->Complete(WaveDirection::Capture, 11);
    ASSERT_TRUE(Eventually([&] { return Input().CollectedSamples() == 10240; }));
  }
  timer::ManualTimerSource timer;
  runtime::ManualMainThreadExecutor executor;
  testing_support::ScopedVirtualWave wave;
  Reports reports;
  runtime::ComponentPtr<testing_engine::TCountingMixer> mixer =
      testing_engine::MainMixer<testing_engine::TCountingMixer>();
  runtime::ComponentPtr<TALAudioIn> audioIn{runtime::NewComponent<TALAudioIn>(nullptr)};
};

TEST_F(CaptureIntoAStalledMixer, StoppingReturnsWhileTheMixerMakesNoPass) {
  ASSERT_NO_FATAL_FAILURE(FillUntilAPushWaits());
  {
    const testing_support::Watchdog watchdog("capture's stop", std::chrono::seconds(20));
    audioIn->Stop();
  }
  EXPECT_FALSE(audioIn->Enabled());
  EXPECT_EQ(mixer->Passes(), 0);
  // The waiting buffer was refused; what was queued stays to play out.
  EXPECT_EQ(Input().CollectedSamples(), 10240u);
}

TEST_F(CaptureIntoAStalledMixer, ChangingTheDeviceReturnsWhileTheMixerMakesNoPass) {
  wave->SetDevices(WaveDirection::Capture, {"Virtual input", "Second input"});
  ASSERT_NO_FATAL_FAILURE(FillUntilAPushWaits());
  {
    const testing_support::Watchdog watchdog("capture's device change", std::chrono::seconds(20));
    audioIn->Stop();
    audioIn->Device().SetDeviceName("Second input");
    audioIn->Start();
  }
  EXPECT_TRUE(audioIn->Enabled());
  EXPECT_EQ(mixer->Passes(), 0);
  EXPECT_EQ(Input().CollectedSamples(), 10240u);  // the waiting buffer was refused
}

TEST_F(CaptureIntoAStalledMixer, FreeingReturnsWhileTheMixerMakesNoPass) {
  ASSERT_NO_FATAL_FAILURE(FillUntilAPushWaits());
  {
    const testing_support::Watchdog watchdog("capture's end", std::chrono::seconds(20));
    audioIn.reset();
  }
  EXPECT_EQ(mixer->Passes(), 0);
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 0u);
}

}  // namespace
}  // namespace vx
