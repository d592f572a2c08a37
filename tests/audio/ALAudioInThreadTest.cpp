// The capture component with a device that fills buffers on a thread of its
// own while the test's thread, the user-interface thread, stops and starts
// capture again and again: notices of a stopped device (their buffers freed)
// are never handled, and every buffer submitted is whole.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DeviceTesting.h"
#include "EngineTesting.h"
#include "audio/ALAudioIn.h"
#include "platform/pins/OWDeliveryCancel.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::WaitUntil;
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
  ASSERT_TRUE(WaitUntil([&] { return executor.WakeUpsPosted() > 0; }));
  executor.Drain();
  EXPECT_EQ(reports.Errors(), Names{"Can't restart audio device. 6"});
  audioIn->Stop();
  EXPECT_FALSE(audioIn->Enabled());
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 0u);
  EXPECT_EQ(reports.Errors().size(), 1u);
}

// A receiver still busy with a buffer when capture stops: it works on until
// the stop cancels the delivery and the device is closed, and takes the
// buffer then, as a receiver that finishes its work does; with
// `asksUpstream` it also passes a master pump upstream then, as a mixer
// input does in its passes. What it took is kept by name, in order.
class BusyReceiver {
 public:
  BusyReceiver(wave::VirtualWaveBackend& wave, bool asksUpstream)
      : wave_(wave),
        asksUpstream_(asksUpstream),
        owner_(runtime::NewComponent<runtime::TLockComponent>(nullptr)),
        pin_(NewPin<TALOWAudioSinkPin>(owner_.get(), owner_->LockPtr(),
                                       [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                                              const IOWNotifyOperation& operation) {
                                         if (operation->IsType<TOWSuppliedBufferOperation>()) {
                                           WorkUntilCancelled();
                                           Take("buffer");
                                           const std::lock_guard guard(mutex_);
                                           busy_ = false;
                                         } else {
                                           Take(ClassNameOf(*operation));
                                         }
                                         return TOWNotifyResult();
                                       })) {}

  TALOWAudioSinkPin& Pin() { return *pin_; }
  Names Taken() {
    const std::lock_guard guard(mutex_);
    return taken_;
  }
  // Waits until a buffer's delivery has begun here.
  void AwaitBusy() {
    std::unique_lock guard(mutex_);
    changed_.wait(guard, [this] { return busy_; });
  }
  bool Busy() {
    const std::lock_guard guard(mutex_);
    return busy_;
  }

 private:
  void WorkUntilCancelled() {
    {
      const TOWWaitingReceiver waiting([this] {
        const std::lock_guard guard(mutex_);
        changed_.notify_all();
      });
      std::unique_lock guard(mutex_);
      busy_ = true;
      changed_.notify_all();
      changed_.wait(guard, [] { return OWDeliveryCancelled(); });
    }
    ASSERT_TRUE(WaitUntil([this] { return wave_.OpenStreams(WaveDirection::Capture) == 0; }));
    // The stopping source's lock is not to be had now: the pump gives up.
    if (asksUpstream_) pin_->Notify(Make<TOWMasterPumpOperation>(owner_.get()));
  }
  void Take(const std::string& name) {
    const std::lock_guard guard(mutex_);
    taken_.push_back(name);
  }

  wave::VirtualWaveBackend& wave_;
  const bool asksUpstream_;
  runtime::ComponentPtr<runtime::TLockComponent> owner_;
  PinPtr<TALOWAudioSinkPin> pin_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool busy_ = false;
  Names taken_;
};

// Stop waits for the buffer on its way: once it has returned nothing more
// arrives, and the end of the stream follows the last buffer. What the
// receiver asks of capture meanwhile gives up instead of waiting for the stop.
TEST(AudioInStopDuringDelivery, NothingArrivesAfterTheStopAndTheEndFollowsTheLastBuffer) {
  for (const bool asksUpstream : {false, true}) {
    SCOPED_TRACE(asksUpstream ? "the receiver asks upstream" : "the receiver only works");
    const testing_support::Watchdog watchdog("a stop during a delivery", std::chrono::seconds(20));
    runtime::ManualMainThreadExecutor executor;
    testing_support::ScopedVirtualWave wave;
    BusyReceiver receiver(*wave, asksUpstream);
    Reports reports;
    runtime::ComponentPtr<TALAudioIn> audioIn{runtime::NewComponent<TALAudioIn>(nullptr)};
    audioIn->OutputPin().Connect(receiver.Pin());
    audioIn->SetOnError(reports.ErrorHandler());
    audioIn->SetEnabled(true);
    wave->Complete(WaveDirection::Capture, 1);
    receiver.AwaitBusy();
    audioIn->Stop();
    const Names atTheStop = receiver.Taken();
    ASSERT_TRUE(WaitUntil([&] { return !receiver.Busy(); }));
    EXPECT_EQ(receiver.Taken(), atTheStop);
    EXPECT_EQ(atTheStop, (Names{"TOWPumpRequestOperation", "TOWStartWaveOperation", "buffer",
                                "TOWEndStopOperation"}));
    EXPECT_FALSE(audioIn->Enabled());
    EXPECT_TRUE(reports.Errors().empty());
  }
}

// A stop sent upstream by a receiver while it takes a buffer runs on the
// wave thread, inside that buffer's delivery: it does not wait for the
// delivery it runs in, and the end of the stream reaches the receiver there.
TEST(AudioInStopDuringDelivery, AStopFromDownstreamInsideADeliveryEndsTheStream) {
  const testing_support::Watchdog watchdog("a stop inside a delivery", std::chrono::seconds(20));
  runtime::ManualMainThreadExecutor executor;
  testing_support::ScopedVirtualWave wave;
  Reports reports;
  testing_support::PinRecorder recorder;
  const runtime::ComponentPtr<runtime::TLockComponent> owner{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TALOWAudioSinkPin> pin;
  pin = NewPin<TALOWAudioSinkPin>(
      owner.get(), owner->LockPtr(),
      recorder.Handler([&](const testing_support::ReceivedOperation& received) {
        if (received.operation->IsType<TOWSuppliedBufferOperation>()) {
          pin->Notify(Make<TOWStopOperation>());
        }
        return TOWNotifyResult();
      }));
  runtime::ComponentPtr<TALAudioIn> audioIn{runtime::NewComponent<TALAudioIn>(nullptr)};
  audioIn->OutputPin().Connect(*pin);
  audioIn->SetOnError(reports.ErrorHandler());
  audioIn->SetEnabled(true);
  wave->Complete(WaveDirection::Capture, 1);
  // The stop goes on downstream after the end of the stream.
  ASSERT_TRUE(WaitUntil([&] { return recorder.Names().size() == 5; }));
  EXPECT_EQ(recorder.Names(),
            (Names{"TOWPumpRequestOperation", "TOWStartWaveOperation", "TOWSuppliedBufferOperation",
                   "TOWEndStopOperation", "TOWStopOperation"}));
  EXPECT_FALSE(audioIn->Enabled());
  EXPECT_EQ(wave->OpenStreams(WaveDirection::Capture), 0u);
  EXPECT_TRUE(reports.Errors().empty());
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
    ASSERT_TRUE(WaitUntil([&] { return Input().CollectedSamples() == 10240; }));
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
