/*
 * Checks how TALSpectrum behaves when audio arrives on another thread. A sender thread pushes
 * stereo sine buffers through an AudioFeed into the spectrum's input pin. The fixture's
 * ManualMainThreadExecutor stands for the user-interface thread, so frequency results posted to it
 * reach the callback only when this thread calls Drain. The first test checks that results are
 * held back until the drain and come out in channel order. The second changes every setting from
 * this thread while the sender streams, then expects output-pin buffers and events to have
 * arrived.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AudioFeed.h"
#include "SpectrumTesting.h"
#include "dataflow/SLOWSinkPins.h"
#include "platform/runtime/MainThread.h"
#include "spectrum/ALSpectrum.h"

namespace vx {
namespace {

using testing_spectrum::AudioFeed;
using testing_spectrum::Interleaved;
using testing_spectrum::SineOnBin;

// Rounds each sample to the nearest integer with lround, so a sine of amplitude 1000 fits 16-bit
// samples.
std::vector<std::int32_t> Rounded(const std::vector<double>& samples) {
  std::vector<std::int32_t> ints;
  for (double x : samples) ints.push_back(static_cast<std::int32_t>(std::lround(x)));
  return ints;
}

// 1024 frames of a sine on bin 6 (left) and bin 40 (right) of 256.
IPtr<TALAudioBuffer> SineBuffer() {
  std::vector<std::int32_t> left, right;
  // Each piece holds whole periods of both sines, so four back-to-back copies stay continuous over
  // 4 × 256 = 1024 frames.
  for (int i = 0; i < 4; ++i) {
    const auto l = Rounded(SineOnBin(256, 6, 1000.0));
    const auto r = Rounded(SineOnBin(256, 40, 1000.0));
    left.insert(left.end(), l.begin(), l.end());
    right.insert(right.end(), r.begin(), r.end());
  }
  // At 44100 Hz, bin 6 of 256 is 6 × 44100 / 256 = 1033.59375 Hz and bin 40 is 6890.625 Hz, the
  // frequencies the first test expects.
  return Interleaved(44100, 16, {left, right});
}

struct Result {
  int channel;
  double frequency;
};

class ALSpectrumThread : public testing::Test {
 protected:
  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  AudioFeed feed;
  runtime::ComponentPtr<TALSpectrum> spectrum{runtime::NewComponent<TALSpectrum>(nullptr)};
  std::vector<Result> results;  // written on this thread only

  ALSpectrumThread() {
    feed.Pin().Connect(spectrum->InputPin());
    // The callback checks that it runs on the user-interface thread, which is why results needs no
    // lock.
    spectrum->SetOnFrequencyResult([this](TALSpectrum&, int channel, double frequency, double) {
      EXPECT_TRUE(runtime::IsMainThread());
      results.push_back({channel, frequency});
    });
  }
};

TEST_F(ALSpectrumThread, SynchronizedResultsArriveOnlyWhenTheQueueIsDrainedOneCallPerFrame) {
  const IPtr<TALAudioBuffer> buffer = SineBuffer();
  std::thread sender([&] {
    feed.Start(MakeWaveFormat(44100, 16, 2, 3));
    for (int i = 0; i < 3; ++i) feed.Submit(buffer);
  });
  sender.join();
  // The sender has finished, but nothing has reached the callback, and only one wake-up was posted
  // for all three buffers.
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(executor.WakeUpsPosted(), 1);

  ASSERT_TRUE(executor.Drain());
  // 12 frames on each of 2 channels: 24 calls, each raising the event for both channels
  // with the frequencies current when it runs.
  ASSERT_EQ(results.size(), 48u);
  // Even indices are channel 0, the bin-6 sine, and odd ones are channel 1, the bin-40 sine.
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].channel, static_cast<int>(i % 2));
    EXPECT_EQ(results[i].frequency, i % 2 == 0 ? 1033.59375 : 6890.625);
  }
  // The first drain emptied the queue, so a second one finds no work.
  EXPECT_FALSE(executor.Drain());
}

TEST_F(ALSpectrumThread, SettingsMayChangeWhileAnotherThreadStreams) {
  runtime::ComponentPtr<runtime::TLockComponent> consumer{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  std::atomic<int> lines{0};
  std::vector<PinPtr<TSLOWRealSinkPin>> sinks;
  {
    // One sink per output pin, sharing one consumer lock; lines counts the supplied-buffer
    // operations they receive from the spectrum.
    for (int i = 0; i < spectrum->OutputPins().Count(); ++i) {
      sinks.push_back(NewPin<TSLOWRealSinkPin>(
          consumer.get(), consumer->LockPtr(),
          [&](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation& op) {
            if (op->IsType<TOWSuppliedBufferOperation>()) ++lines;
            return TOWNotifyResult();
          }));
      static_cast<TOWDispatchSourcePin&>(spectrum->OutputPins().Pins(i)).Connect(*sinks.back());
    }
  }
  std::atomic<int> events{0};  // on this thread or, unsynchronized, on the sender's
  spectrum->SetOnFrequencyResult([&](TALSpectrum&, int, double, double) { ++events; });

  const IPtr<TALAudioBuffer> buffer = SineBuffer();
  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (int i = 0; i < 300; ++i) {
      // Restarts the stream every 50 buffers, six times in all, so settings also change across
      // starts.
      if (i % 50 == 0) feed.Start(MakeWaveFormat(44100, 16, 2, 3));
      feed.Submit(buffer);
    }
    feed.Stop();
    done = true;
  });
  // Each round sets a new combination: order 6 to 10, window step 0 to 699, 1 to 3 channels,
  // synchronized on even rounds only. It then drains, so queued callbacks run while the settings
  // keep changing.
  for (int round = 0; !done; ++round) {
    spectrum->SetNormalization(static_cast<TSLFourierNormalization>(round % 3));
    spectrum->SetModedB(static_cast<TALdBMode>(round % 3));
    spectrum->SetOrder(6 + round % 5);
    spectrum->SetSamplingWindowStep(static_cast<std::uint32_t>((round * 37) % 700));
    spectrum->SetSynchronize(round % 2 == 0);
    spectrum->SetCountChannels(1 + round % 3);
    executor.Drain();
  }
  sender.join();
  // Delivers whatever was posted between the last round and the sender's end.
  executor.Drain();
  EXPECT_GT(lines.load(), 0);
  EXPECT_GT(events.load(), 0);
}

}  // namespace
}  // namespace vx
