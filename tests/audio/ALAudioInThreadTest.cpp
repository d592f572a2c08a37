// The capture component with a device that fills buffers on a thread of its
// own while the test's thread, the user-interface thread, stops and starts
// capture again and again: notices of a stopped device (their buffers freed)
// are never handled, and every buffer submitted is whole.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DeviceTesting.h"
#include "audio/ALAudioIn.h"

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

}  // namespace
}  // namespace vx
