// The engine's passes with other threads: a real player on the manual timer
// (below), and what a pass decides about an input whose state another thread
// changes meanwhile (further below).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "EngineTesting.h"
#include "StreamTesting.h"
#include "audio/ALWavePlayer.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"
#include "spectrum/ALSpectrum.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using testing_audio::AudioSink;
using testing_audio::AudioSource;
using testing_audio::ChannelOf;

// A stereo 16-bit PCM file at 44100 Hz whose samples count up from 1, so that
// a gap, a repeat or a silent frame shows.
std::string CountingFile(const testing_support::ScratchFolder& folder, std::uint32_t frames) {
  testing_support::Bytes data;
  for (std::uint32_t k = 0; k < frames; ++k) {
    const auto value = static_cast<std::uint16_t>(k % 30000 + 1);
    testing_support::PutU16(data, value);
    testing_support::PutU16(data, value);
  }
  return folder.Write("counting.wav", testing_support::RiffWriter()
                                          .Chunk("fmt ", testing_support::PlainRecord({}))
                                          .Chunk("data", data)
                                          .File());
}

// The player's clock thread makes the frames, the mixer's clock thread mixes
// them, and the test's thread keeps the noise's queue full, as a source at
// 100000 Hz does, and runs what the player queues for the user-interface
// thread.
//
// The file plays (chosen by the coefficients 1 and 0) while the noise's queue
// is kept full. The player's frames of 1030 samples come every 23 ms, ahead of
// the mixer's 1024 samples every 23.22 ms, so its queue grows: the output
// still waits for each of its frames, and its end lets what is queued play
// out. Every sample of the file reaches the spectrum once, in order.
TEST(MultiInputWithAPlayer, AFilePlayedBesideAFullNoiseQueueReachesTheSpectrumWhole) {
  constexpr std::uint32_t kFrames = 44100 * 5;
  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  timer::ManualTimerSource timer;
  testing_support::ScratchFolder folder;
  const auto mixer = testing_engine::MainMixer();
  AudioSink sink;
  mixer->OutputPin().Connect(sink.Pin());
  runtime::ComponentPtr<TALSpectrum> spectrum{runtime::NewComponent<TALSpectrum>(nullptr)};
  spectrum->SetSynchronize(false);
  std::atomic<std::int64_t> spectrumFrames{0};
  spectrum->SetOnFrequencyResult([&](TALSpectrum&, int channel, double, double) {
    if (channel == 0) ++spectrumFrames;
  });
  mixer->OutputPin().Connect(spectrum->InputPin());

  const runtime::ComponentPtr<TALWavePlayer> player{runtime::NewComponent<TALWavePlayer>(nullptr)};
  player->OutputPin().Connect(mixer->AddChannel().InputPin());
  AudioSource noise;
  TALAudioMixerChannelItem& noiseChannel = mixer->AddChannel();
  noiseChannel.SetCoefficient(0);
  noise.Pin().Connect(noiseChannel.InputPin());
  noise.Start(100000);
  player->SetBufferSize(1030);
  player->SetFileName(CountingFile(folder, kFrames));
  player->Start();

  const TALOWQueuedAudioSinkPin& noiseInput = noiseChannel.InputPin();
  // A millisecond of the timer, with the noise's queue kept full.
  const auto step = [&] {
    timer.Advance(1);
    while (noiseInput.CollectedSamples() <= 10000) noise.Submit(2322, 0);
    executor.Drain();
  };
  for (int ms = 0; ms < 6000; ++ms) {
    step();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  // The clock threads may be behind the timer: it goes on until a pass has
  // taken the file's last samples, after the end of the file, and its input
  // has stopped.
  const TALOWQueuedAudioSinkPin& fileInput = mixer->Channels()[0].InputPin();
  ASSERT_TRUE(testing_support::WaitUntil([&] {
    if (fileInput.IsIgnored()) return true;
    step();
    return false;
  }));
  ASSERT_FALSE(player->Enabled());  // the end of the file stopped it
  // The stop waits for the mixer's pass under way and ends its clock: nothing
  // more arrives while the buffers are counted.
  mixer->Stop();

  std::vector<std::int32_t> output;
  for (const IPtr<TALAudioBuffer>& buffer : sink.Buffers()) {
    const std::vector<std::int32_t> left = ChannelOf(*buffer, 0);
    output.insert(output.end(), left.begin(), left.end());
  }
  // The file starts where the silence of the noise alone ends.
  const auto start = std::find_if(output.begin(), output.end(), [](std::int32_t v) { return v; });
  ASSERT_GE(output.end() - start, std::ptrdiff_t{kFrames});
  std::vector<std::int32_t> played(start, start + kFrames);
  std::vector<std::int32_t> file(kFrames);
  for (std::uint32_t k = 0; k < kFrames; ++k) file[k] = static_cast<std::int32_t>(k % 30000 + 1);
  EXPECT_TRUE(played == file);
  EXPECT_TRUE(std::all_of(start + kFrames, output.end(), [](std::int32_t v) { return v == 0; }));
  // The spectrum received every buffer the sink did, frame by frame.
  EXPECT_EQ(spectrumFrames, static_cast<std::int64_t>(output.size()) / 256);
}

}  // namespace
}  // namespace vx

// What a pass decides about an input whose state another thread changes
// meanwhile. The mixer drives itself on a timer that never advances, so its
// passes run only when the test runs them; a link's removal is held open by
// a delivery through the link that waits in the mixer's sink.

namespace vx {
namespace {

using testing_audio::AudioSource;
using testing_audio::WaitUntil;

// An operation the mixer passes downstream, in whose delivery HoldingSink waits.
class THeldOperation : public TOWNotifyOperation {};

// The mixer's sink: keeps the buffers that arrive, and holds a delivery of a
// THeldOperation until Release.
class HoldingSink {
 public:
  TALOWAudioSinkPin& Pin() { return *pin_; }
  std::vector<IPtr<TALAudioBuffer>> Buffers() {
    const std::lock_guard guard(mutex_);
    return buffers_;
  }
  void AwaitHeld() {
    std::unique_lock guard(mutex_);
    changed_.wait(guard, [&] { return held_; });
  }
  void Release() {
    const std::lock_guard guard(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  void Receive(const IOWNotifyOperation& operation) {
    std::unique_lock guard(mutex_);
    if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
      buffers_.push_back(TALAudioBuffer::CreateUniversal(supplied->Value));
    } else if (operation->IsType<THeldOperation>()) {
      held_ = true;
      changed_.notify_all();
      changed_.wait(guard, [&] { return released_; });
    }
  }

  runtime::ComponentPtr<runtime::TLockComponent> owner_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TALOWAudioSinkPin> pin_{
      NewPin<TALOWAudioSinkPin>(owner_.get(), owner_->LockPtr(),
                                [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                                       const IOWNotifyOperation& operation) {
                                  Receive(operation);
                                  return TOWNotifyResult();
                                })};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
  std::vector<IPtr<TALAudioBuffer>> buffers_;
};

// Two inputs, x and y, of a mixer at 44100 Hz with buffers of 4 samples, whose
// passes the test runs (mixer->ProcessInputs()).
struct HeldPasses {
  HeldPasses() {
    mixer->OutputPin().Connect(sink.Pin());
    mixer->AudioFormat().SetSampleRate(44100);
    mixer->AudioFormat().SetBufferSize(4);
    mixer->AudioFormat().SetEnabled(true);
    x.Pin().Connect(mixer->AddChannel().InputPin());
    y.Pin().Connect(mixer->AddChannel().InputPin());
    // Nobody claims the request: the mixer drives itself.
    x.Pin().Notify(Make<TOWPumpRequestOperation>(x.PumpId(), TOWPumpType::ptMaster, 0, 43.0));
  }
  TALOWQueuedAudioSinkPin& X() { return mixer->Channels()[0].InputPin(); }
  TALOWQueuedAudioSinkPin& Y() { return mixer->Channels()[1].InputPin(); }

  timer::ManualTimerSource timer;
  HoldingSink sink;
  runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  AudioSource x;
  AudioSource y;
};

// The removal of `source`'s link to `input` held open: a delivery through the
// link waits in the sink, and the removal waits for that delivery, with the
// input told that its link is ending and still linked.
class HeldUnlinking {
 public:
  HeldUnlinking(AudioSource& source, HoldingSink& sink, const TALOWQueuedAudioSinkPin& input)
      : sink_(sink),
        delivering_([&source] { source.Pin().Notify(Make<THeldOperation>()); }),
        unlinking_([&source, &sink] {
          sink.AwaitHeld();
          source.Pin().Disconnect();
        }) {
    EXPECT_TRUE(WaitUntil([&] { return input.State().Has(TALInputStream::Unlinking); }));
    EXPECT_TRUE(input.IsConnected());
  }
  ~HeldUnlinking() {
    sink_.Release();
    delivering_.join();
    unlinking_.join();
  }
  HeldUnlinking(const HeldUnlinking&) = delete;
  HeldUnlinking& operator=(const HeldUnlinking&) = delete;

 private:
  HoldingSink& sink_;
  std::thread delivering_;
  std::thread unlinking_;
};

// Whatever a delayed input on an ending link holds (what arrived through the
// link before or while it ends), it does not join: the mix is the other
// input's alone.
TEST(MultiInputPasses, ADelayedInputOnAnEndingLinkDoesNotJoinTheMix) {
  const testing_support::Watchdog watchdog("an unlinking held open", std::chrono::seconds(60));
  HeldPasses world;
  world.y.Start(44100);
  world.x.Start(44100);  // joins the running mixer
  world.x.Submit(4, 5);  // an output buffer's worth
  world.y.Submit(4, 7);
  ASSERT_TRUE(world.X().IsDelayed());
  {
    const HeldUnlinking unlinking(world.x, world.sink, world.X());
    world.mixer->ProcessInputs();
    EXPECT_TRUE(world.X().IsDelayed());
  }
  const auto buffers = world.sink.Buffers();
  ASSERT_EQ(buffers.size(), 1u);
  EXPECT_TRUE(buffers[0]->IsEqualToValue(7));
}

// An input whose link starts to end leaves the mix at once: short of samples,
// it no longer holds back the other input, whose queue is full.
TEST(MultiInputPasses, AShortInputOnAnEndingLinkNeverHoldsAFullQueueBack) {
  const testing_support::Watchdog watchdog("an unlinking held open", std::chrono::seconds(60));
  HeldPasses world;
  world.x.Start(44100);
  world.y.Start(44100);  // joins the running mixer
  world.mixer->Channels()[1].SetMaxSamples(4);
  world.y.Submit(4, 7);
  world.mixer->ProcessInputs();  // y joins; x is short and holds the pass back
  ASSERT_TRUE(world.sink.Buffers().empty());
  ASSERT_FALSE(world.Y().IsDelayed());
  {
    const HeldUnlinking unlinking(world.x, world.sink, world.X());
    world.mixer->ProcessInputs();
    const auto buffers = world.sink.Buffers();
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_TRUE(buffers[0]->IsEqualToValue(7));
  }
}

// A pass read a delayed input holding an output buffer's worth; before it
// lets the input join, the input's state changes, and its queue still holds
// a buffer's worth (kept by the change, or sent after it). The join is
// dropped: the input is left as the change left it.
TEST(MultiInputPasses, AJoinDecidedOnAnEarlierStateIsDropped) {
  using Phase = TALInputStream::Phase;
  const testing_support::Watchdog watchdog("a join against changes", std::chrono::seconds(60));
  struct Case {
    const char* name;
    Phase phase;  // as the change leaves it
    std::function<void(HeldPasses&, std::optional<HeldUnlinking>&)> change;
  };
  const Case cases[] = {
      {"stop", Phase::Stopped,
       [](HeldPasses& w, auto&) {
         w.x.Stop();
         w.x.Submit(4, 5);
       }},
      {"pause", Phase::Delayed,
       [](HeldPasses& w, auto&) { w.x.Pin().Notify(Make<TOWSLPauseOperation>()); }},
      {"restart", Phase::Delayed, [](HeldPasses& w, auto&) { w.x.Start(44100); }},
      {"unlink", Phase::Delayed,
       [](HeldPasses& w, std::optional<HeldUnlinking>& unlinking) {
         unlinking.emplace(w.x, w.sink, w.X());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldPasses world;
    world.y.Start(44100);
    world.x.Start(44100);  // joins the running mixer
    world.x.Submit(4, 5);
    TALInputReading reading = world.X().Read();
    ASSERT_EQ(reading.state.GetPhase(), Phase::Delayed);
    std::optional<HeldUnlinking> unlinking;
    c.change(world, unlinking);
    ASSERT_EQ(world.X().CollectedSamples(), 4u);
    const TALInputStream::Value changed = world.X().State();
    EXPECT_TRUE(world.X().IsReady(reading));
    EXPECT_EQ(world.X().State(), changed);
    EXPECT_EQ(changed.GetPhase(), c.phase);
  }
}

// A pass read a streaming input; before it takes from it, the input restarts
// at another rate and its source sends the new stream's first samples, as
// many as the reading needs or more. The take by the earlier reading takes
// nothing: the new stream's samples are neither taken by the count nor
// stretched at the rate of the stream before, whether that reading copies
// (44100 Hz: 4 samples a buffer) or stretches (88200 Hz: 8).
TEST(MultiInputPasses, ATakeByTheReadingOfTheStreamBeforeARestartTakesNothing) {
  const std::uint32_t cases[][2] = {{44100, 88200}, {88200, 44100}};
  for (const auto& [before, after] : cases) {
    SCOPED_TRACE(before);
    HeldPasses world;
    world.x.Start(before);  // the first input to start: streaming at once
    world.x.Submit(4 * before / 44100, 5);
    TALInputReading reading = world.X().Read();
    ASSERT_EQ(reading.state.GetPhase(), TALInputStream::Phase::Streaming);
    ASSERT_EQ(reading.neededSamples, 4 * before / 44100);
    world.x.Start(after);
    world.x.Submit(8, 9);
    const IPtr<TALAudioBuffer> target = TALAudioBuffer::CreateSize(44100, 16, 2, 4);
    target->SetValue(1);
    EXPECT_FALSE(world.X().StretchLoadBuffer(reading, *target));
    EXPECT_EQ(world.X().CollectedSamples(), 8u);
    EXPECT_TRUE(target->IsEqualToValue(1));
  }
}

// The same for a mono input at 44100 Hz, which a pass copies into every
// channel of the output: the take by the reading from before the restart
// takes nothing, whatever the new stream. The passes that follow read the
// new stream and play it, in every channel: after what the stream before
// left when the format stays (a restart keeps the queue then), alone when it
// changes (stereo; mono in 32 bits, at full scale, which is full scale at 16).
TEST(MultiInputPasses, AMonoInputRestartedBeforeATakePlaysTheNewStreamInEveryChannel) {
  using Samples = std::vector<std::int32_t>;
  struct Case {
    const char* name;
    std::uint32_t channels;
    std::uint32_t bits;
    std::int32_t value;  // the new stream's samples as sent
    Samples played;      // each channel of the passes that follow
  };
  const Case cases[] = {
      {"mono, the same format", 1, 16, 9, {5, 5, 5, 5, 9, 9, 9, 9, 9, 9, 9, 9}},
      {"stereo", 2, 16, 9, {9, 9, 9, 9, 9, 9, 9, 9}},
      {"mono, 32 bits", 1, 32, 2147483647, Samples(8, 32767)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeldPasses world;
    world.x.Start(44100, 1);  // the first input to start: streaming at once
    world.x.Submit(4, 5);
    TALInputReading reading = world.X().Read();
    ASSERT_EQ(reading.state.GetPhase(), TALInputStream::Phase::Streaming);
    world.x.Start(44100, c.channels, c.bits);
    world.x.Submit(8, c.value);
    const std::uint32_t queued = world.X().CollectedSamples();
    const IPtr<TALAudioBuffer> target = TALAudioBuffer::CreateSize(44100, 16, 2, 4);
    target->SetValue(1);
    EXPECT_FALSE(world.X().StretchLoadBuffer(reading, *target));
    EXPECT_EQ(world.X().CollectedSamples(), queued);
    EXPECT_TRUE(target->IsEqualToValue(1));
    // The restarted input joins in one trigger and takes part from the next.
    for (int trigger = 0; trigger < 2; ++trigger) world.mixer->ProcessInputs();
    EXPECT_EQ(world.X().CollectedSamples(), 0u);
    Samples left;
    Samples right;
    for (const IPtr<TALAudioBuffer>& buffer : world.sink.Buffers()) {
      const Samples l = ChannelOf(*buffer, 0);
      const Samples r = ChannelOf(*buffer, 1);
      left.insert(left.end(), l.begin(), l.end());
      right.insert(right.end(), r.begin(), r.end());
    }
    EXPECT_EQ(left, c.played);
    EXPECT_EQ(right, c.played);
  }
}

}  // namespace
}  // namespace vx
