// The audio engine under stress, on the real 1 ms timer: sources that restart,
// stop, move and lose their channel while the mixer runs must never leave the
// output stalled or a source blocked, and every stop must return. Each test
// that could hang runs its risky step under a 10 s watchdog.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "EngineTesting.h"
#include "StreamTesting.h"
#include "audio/ALWavePlayer.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/MainThread.h"
#include "spectrum/ALSpectrum.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::AudioSource;
using testing_engine::MainMixer;
using testing_engine::NoisePath;
using testing_engine::TimedUnderWatchdog;

// Waits up to 5 s for `condition`, running what was queued for the
// user-interface thread (this one) meanwhile.
bool EventuallyOnUi(runtime::ManualMainThreadExecutor& executor,
                    const std::function<bool()>& condition) {
  return testing_audio::Eventually([&] {
    executor.Drain();
    return condition();
  });
}

class AudioEngine : public testing::Test {
 protected:
  std::size_t Output() const { return sink.Buffers().size(); }
  // Whether the output still flows: `count` more buffers arrive.
  bool OutputFlows(std::size_t count = 10) {
    const std::size_t before = Output();
    return EventuallyOnUi(executor, [&] { return Output() >= before + count; });
  }
  // A spectrum on the mixer's output that counts channel 0's frames on the
  // delivering thread.
  runtime::ComponentPtr<TALSpectrum> CountingSpectrum(std::atomic<int>& frames) {
    runtime::ComponentPtr<TALSpectrum> spectrum{runtime::NewComponent<TALSpectrum>(nullptr)};
    spectrum->SetSynchronize(false);
    spectrum->SetOnFrequencyResult([&frames](TALSpectrum&, int channel, double, double) {
      if (channel == 0) ++frames;
    });
    mixer->OutputPin().Connect(spectrum->InputPin());
    return spectrum;
  }

  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  testing_support::ScratchFolder folder;
  AudioSink sink;
  runtime::ComponentPtr<TALAudioMixer> mixer = MainMixer();
  AudioSource capture;  // stands for a capture device
  NoisePath noise;
};

// An input that starts, stops and starts again (a capture device change) and
// then sends nothing must not hold the noise back: the output goes on and the
// noise's stop returns.
TEST_F(AudioEngine, AnInputRestartedAndThenSilentDoesNotStallTheNoise) {
  mixer->OutputPin().Connect(sink.Pin());
  capture.Pin().Connect(mixer->AddChannel().InputPin());
  noise.Output().Connect(mixer->AddChannel().InputPin());
  capture.Start(44100);
  noise.noise->Start();
  capture.Submit(1024, 1);
  ASSERT_TRUE(OutputFlows());
  capture.Stop();
  capture.Start(44100);
  EXPECT_TRUE(OutputFlows());
  TimedUnderWatchdog("stop of the noise while an input is silent", [&] { noise.noise->Stop(); });
  EXPECT_FALSE(noise.noise->IsRunning());
}

TEST_F(AudioEngine, AnInputRestartedAndThenSilentDoesNotStallAPlayingFile) {
  const auto player =
      runtime::ComponentPtr<TALWavePlayer>(runtime::NewComponent<TALWavePlayer>(nullptr));
  mixer->OutputPin().Connect(sink.Pin());
  capture.Pin().Connect(mixer->AddChannel().InputPin());
  player->OutputPin().Connect(mixer->AddChannel().InputPin());
  capture.Start(44100);
  player->SetFileName(testing_engine::ToneFile(folder, "tone.wav", 1033.59375, 30));
  player->Start();
  capture.Stop();
  capture.Start(44100);
  EXPECT_TRUE(OutputFlows());
  TimedUnderWatchdog("stop of the player while an input is silent", [&] { player->Stop(); });
  EXPECT_FALSE(player->Enabled());
}

// The running converter's output linked to a second channel: the new input
// starts with the stream's format, and nobody blocks.
TEST_F(AudioEngine, LinkingTheRunningNoisePathToASecondChannelStartsIt) {
  mixer->OutputPin().Connect(sink.Pin());
  noise.Output().Connect(mixer->AddChannel().InputPin());
  noise.noise->Start();
  ASSERT_TRUE(OutputFlows());
  TALAudioMixerChannelItem& second = mixer->AddChannel();
  noise.Output().Connect(second.InputPin());
  EXPECT_TRUE(second.InputPin().IsRunning());
  EXPECT_TRUE(OutputFlows());
  TimedUnderWatchdog("stop of the noise feeding two channels", [&] { noise.noise->Stop(); });
}

// Channels added and deleted while the noise flows through the mixer and
// another thread reads the output's function sources: the record is changed
// inside the mixer's sections and read outside them without a race or a wait
// on each other, and in the end names the input pin of each channel left.
TEST_F(AudioEngine, ChannelsComeAndGoWhileTheOutputsFunctionSourcesAreRead) {
  mixer->OutputPin().Connect(sink.Pin());
  TALOWQueuedAudioSinkPin& noiseChannel = mixer->AddChannel().InputPin();
  noise.Output().Connect(noiseChannel);
  const TOWBasicPin* const noiseInput = &noiseChannel;
  noise.noise->Start();
  ASSERT_TRUE(OutputFlows());
  std::atomic<bool> changing{true};
  std::atomic<bool> noiseInputAlwaysListed{true};
  std::thread reader([&] {
    while (changing) {
      const std::vector<TOWBasicPin*> sources = mixer->OutputPin().FunctionSources();
      if (sources.empty() || sources.front() != noiseInput) noiseInputAlwaysListed = false;
    }
  });
  TimedUnderWatchdog("channels added and deleted while the output runs", [&] {
    for (int i = 0; i < 50; ++i) {
      mixer->AddChannel();
      if (i % 2 == 0) mixer->Channels().Delete(1);
    }
  });
  changing = false;
  reader.join();
  EXPECT_TRUE(noiseInputAlwaysListed);
  std::vector<TOWBasicPin*> channelPins;
  for (int i = 0; i < mixer->Channels().Count(); ++i) {
    channelPins.push_back(&mixer->Channels()[i].InputPin());
  }
  EXPECT_EQ(mixer->OutputPin().FunctionSources(), channelPins);
  EXPECT_EQ(channelPins.size(), 26u);
  EXPECT_TRUE(OutputFlows());
  TimedUnderWatchdog("stop of the noise", [&] { noise.noise->Stop(); });
}

TEST_F(AudioEngine, MovingTheRunningNoisePathToANewMixerStartsItThere) {
  mixer->OutputPin().Connect(sink.Pin());
  TALAudioMixerChannelItem& channel = mixer->AddChannel();
  noise.Output().Connect(channel.InputPin());
  noise.noise->Start();
  ASSERT_TRUE(OutputFlows());
  AudioSink otherSink;
  runtime::ComponentPtr<TALAudioMixer> other = MainMixer();
  other->OutputPin().Connect(otherSink.Pin());
  channel.InputPin().Disconnect();
  noise.Output().Connect(other->AddChannel().InputPin());
  EXPECT_TRUE(EventuallyOnUi(executor, [&] { return otherSink.Buffers().size() >= 10; }));
  TimedUnderWatchdog("stop of the noise moved to a new mixer", [&] { noise.noise->Stop(); });
}

TEST_F(AudioEngine, StoppingTheMixerWhileTheNoiseRunsLeavesNoSourceBlocked) {
  mixer->OutputPin().Connect(sink.Pin());
  noise.Output().Connect(mixer->AddChannel().InputPin());
  noise.noise->Start();
  ASSERT_TRUE(OutputFlows());
  AudioSink tap;  // sees whether the noise path still produces
  noise.Output().Connect(tap.Pin());
  mixer->Stop();
  // The stopped input's queue fills to its limit within a few buffers; the
  // noise must go on all the same.
  EXPECT_TRUE(EventuallyOnUi(executor, [&] { return tap.Buffers().size() >= 20; }));
  EXPECT_LE(mixer->Channels()[0].InputPin().CollectedSamples(), 10000u + 2322u);
  TimedUnderWatchdog("stop of the noise after the mixer's stop", [&] { noise.noise->Stop(); });
}

// A source that delivers far faster than the mixer takes waits in the queue's
// push almost all the time; deleting its channel must free it.
TEST_F(AudioEngine, DeletingTheChannelOfABlockedSourceFreesIt) {
  mixer->OutputPin().Connect(sink.Pin());
  TALAudioMixerChannelItem& channel = mixer->AddChannel();
  channel.SetMaxSamples(2048);
  capture.Pin().Connect(channel.InputPin());
  // Nobody claims: the mixer takes one buffer per tick of its own clock.
  capture.Pin().Notify(
      Make<TOWPumpRequestOperation>(capture.PumpId(), TOWPumpType::ptMaster, 0, 43.0));
  capture.Start(44100);
  std::atomic<bool> done{false};
  std::atomic<int> pushed{0};
  std::thread flood([&] {
    while (!done) {
      capture.Submit(1024, 3);
      ++pushed;
    }
  });
  // The flood waits for room.
  EXPECT_TRUE(
      EventuallyOnUi(executor, [&] { return channel.InputPin().CollectedSamples() > 2048; }));
  TimedUnderWatchdog("deletion of a blocked source's channel",
                     [&] { mixer->Channels().Delete(0); });
  const int after = pushed;
  EXPECT_TRUE(EventuallyOnUi(executor, [&] { return pushed > after + 100; }));  // unlinked: no wait
  done = true;
  TimedUnderWatchdog("the flooding source's end", [&] { flood.join(); });
}

// Channels added and deleted from two threads while the noise is mixed.
TEST_F(AudioEngine, ChannelsComeAndGoWhileTheMixerRuns) {
  mixer->OutputPin().Connect(sink.Pin());
  noise.Output().Connect(mixer->AddChannel().InputPin());
  noise.noise->Start();
  ASSERT_TRUE(OutputFlows());
  auto churn = [&] {
    for (int round = 0; round < 200; ++round) {
      mixer->AddChannel();
      // The other thread may delete first: then the index is gone, which is fine.
      try {
        if (const int count = mixer->Channels().Count(); count > 3) {
          mixer->Channels().Delete(count - 1);
        }
      } catch (const EListError&) {
      }
    }
  };
  TimedUnderWatchdog("adding and deleting channels while mixing", [&] {
    std::thread a(churn);
    std::thread b(churn);
    a.join();
    b.join();
  });
  EXPECT_TRUE(OutputFlows());
  TimedUnderWatchdog("stop of the noise after the churn", [&] { noise.noise->Stop(); });
}

// A spectrum linked to a mixer that runs already starts with the stream's format.
TEST_F(AudioEngine, ASpectrumLinkedToTheRunningMixerReceivesFrames) {
  noise.Output().Connect(mixer->AddChannel().InputPin());
  noise.noise->Start();
  mixer->OutputPin().Connect(sink.Pin());
  ASSERT_TRUE(OutputFlows());
  std::atomic<int> frames{0};
  const runtime::ComponentPtr<TALSpectrum> spectrum = CountingSpectrum(frames);
  EXPECT_TRUE(EventuallyOnUi(executor, [&] { return frames > 50; }));
  TimedUnderWatchdog("stop of the noise feeding a spectrum", [&] { noise.noise->Stop(); });
}

// A file that ends with RestartOnNewFile off sends no stop downstream: its
// input keeps a few samples queued, and the noise must still be heard.
TEST_F(AudioEngine, AFileEndingWithoutAStopLeavesTheNoiseFlowing) {
  const auto player =
      runtime::ComponentPtr<TALWavePlayer>(runtime::NewComponent<TALWavePlayer>(nullptr));
  std::atomic<int> frames{0};
  const runtime::ComponentPtr<TALSpectrum> spectrum = CountingSpectrum(frames);
  player->OutputPin().Connect(mixer->AddChannel().InputPin());
  noise.Output().Connect(mixer->AddChannel().InputPin());
  noise.noise->Start();
  int stops = 0;
  player->SetOnStop([&](TALBasicCommonPlayer&) { ++stops; });
  player->SetRestartOnNewFile(false);
  player->SetFileName(testing_engine::ToneFile(folder, "short.wav", 1033.59375, 0.3));
  player->Start();
  ASSERT_TRUE(EventuallyOnUi(executor, [&] { return stops == 1; }));
  const int before = frames;
  EXPECT_TRUE(EventuallyOnUi(executor, [&] { return frames > before + 200; }));
  TimedUnderWatchdog("stop of the noise after the file's end", [&] { noise.noise->Stop(); });
}

}  // namespace
}  // namespace vx
