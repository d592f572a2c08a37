#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

#include "EngineTesting.h"
#include "StreamTesting.h"
#include "audio/SLRandomGen.h"
#include "dataflow/SLClockGen.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using testing_audio::RealSink;
using testing_audio::WaitUntil;

// Noise whose fill can be told to stop the stream, with its clock in view.
class TClockedGen : public TSLRandomGen {
 public:
  using TSLRandomGen::TSLRandomGen;
  std::atomic<bool> stopNow{false};

  // The interval of the own clock generator; 0 without one.
  std::int64_t ClockInterval() {
    const runtime::LockSection section = FLock->ReadLock();
    const auto* clock = dynamic_cast<const TSLClockGen*>(FClockGen.Get());
    return clock != nullptr ? clock->Interval() : 0;
  }
  // False while a stop still holds the lock: a start then comes back empty.
  bool NoStopPending() { return static_cast<bool>(FLock->WriteLock()); }

 protected:
  void FillBuffer(TSLRealBuffer& buffer, bool& send, bool& stop) override {
    TSLRandomGen::FillBuffer(buffer, send, stop);
    stop = stopNow;
  }
};

class OwnClock : public testing::Test {
 protected:
  OwnClock() { generator->OutputPin().Connect(sink.Pin()); }

  std::size_t BufferCount() const { return sink.Buffers().size(); }
  // Lets `ms` milliseconds pass and waits until `buffers` have arrived in all.
  void AdvanceTo(int ms, std::size_t buffers) {
    timer.Advance(ms);
    EXPECT_TRUE(WaitUntil([&] { return BufferCount() >= buffers; })) << buffers;
  }

  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  timer::ManualTimerSource timer;
  RealSink sink;
  runtime::ComponentPtr<TClockedGen> generator{runtime::NewComponent<TClockedGen>(nullptr)};
};

TEST_F(OwnClock, AnUnclaimedGeneratorPacesItselfOneBufferPer10_24Milliseconds) {
  generator->Start();
  const auto requests = sink.Received<TOWPumpRequestOperation>();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]->Pump, static_cast<const runtime::TComponent*>(generator.get()));
  EXPECT_EQ(requests[1]->DesiredRate, 97.65625);
  EXPECT_EQ(generator->ClockInterval(), 102400);
  EXPECT_TRUE(sink.Received<TOWStartPumpOperation>().empty());

  AdvanceTo(10, 0);
  EXPECT_EQ(BufferCount(), 0u);
  AdvanceTo(1, 1);   // 11 ms: 110000 > 102400
  AdvanceTo(10, 2);  // 21 ms: 210000 > 204800
  AdvanceTo(10, 3);  // 31 ms
  EXPECT_EQ(BufferCount(), 3u);
  EXPECT_EQ(sink.Buffers()[0]->GetSize(), 1024u);

  generator->Stop();  // on the user-interface thread: the clock ends at once
  EXPECT_EQ(generator->ClockInterval(), 0);
  timer.Advance(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(BufferCount(), 3u);
}

TEST_F(OwnClock, ShortBuffersAreMadeSeveralPerTickOfAtLeastOneMillisecond) {
  generator->SetBufferSize(64);  // 0.64 ms each: two per tick of 1.28 ms
  generator->Start();
  EXPECT_EQ(generator->ClockInterval(), 12800);
  AdvanceTo(2, 2);  // 20000 > 12800: one tick, two buffers
  AdvanceTo(1, 4);  // 30000 > 25600
  EXPECT_EQ(BufferCount(), 4u);
}

// Exactly 1 ms is long enough: 100 samples at 100 kHz make one buffer per tick of 10000.
TEST_F(OwnClock, ABufferOfExactlyOneMillisecondIsOnePerTick) {
  generator->SetBufferSize(100);
  generator->Start();
  EXPECT_EQ(generator->ClockInterval(), 10000);
  AdvanceTo(2, 1);  // 20000 > 10000: the first tick
  EXPECT_EQ(BufferCount(), 1u);
}

// A tick lasts its buffers' time at the rate in whole 100-ns units, cut
// short; 100 samples at 100003 Hz, 9999.7 units, are short of 1 ms, so a
// tick makes two buffers.
TEST_F(OwnClock, EachTickLastsItsBuffersTimeInWhole100NanosecondUnits) {
  struct Case {
    double rate;
    std::int32_t size;
    std::int64_t interval;
  };
  const Case cases[] = {
      {44100, 1024, 232199}, {48000, 1024, 213333}, {22050, 1000, 453514}, {100003, 100, 19999}};
  for (const Case& c : cases) {
    generator->SetSampleRate(c.rate);
    generator->SetBufferSize(c.size);
    generator->Start();
    EXPECT_EQ(generator->ClockInterval(), c.interval) << c.rate << " Hz, " << c.size;
    generator->Stop();
  }
}

TEST_F(OwnClock, AStopAskedForOnTheClockThreadReleasesTheClockOnTheUserInterfaceThread) {
  generator->Start();
  generator->stopNow = true;
  AdvanceTo(11, 1);
  EXPECT_TRUE(WaitUntil([&] { return !generator->Enabled(); }));  // the stop's last step
  EXPECT_FALSE(generator->IsRunning());
  EXPECT_EQ(sink.Names().back(), "TOWStopOperation");
  EXPECT_TRUE(executor.Drain());  // the queued release runs here
  EXPECT_EQ(generator->ClockInterval(), 0);
}

// A stop asked for on the clock thread leaves the clock for the
// user-interface thread to end; started again before that, the generator
// runs on a new clock, and the old one, ticking until it ends, makes nothing.
TEST_F(OwnClock, AClockLeftToEndMakesNothingForTheNextStream) {
  generator->Start();
  generator->stopNow = true;
  AdvanceTo(11, 1);
  // Disabled comes before the stop's last steps; the start must come after them.
  ASSERT_TRUE(WaitUntil([&] { return !generator->Enabled() && generator->NoStopPending(); }));
  generator->stopNow = false;
  const std::int32_t live = LiveClockGenCount();
  generator->Start();  // before the queued release has run
  ASSERT_EQ(LiveClockGenCount(), live + 1);
  const std::size_t before = BufferCount();
  // Both clocks tick at 10.24 ms: one buffer a tick, not two.
  AdvanceTo(31, before + 3);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(BufferCount(), before + 3);
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(LiveClockGenCount(), live);
}

TEST_F(OwnClock, FreeingARunningGeneratorEndsItsClock) {
  generator->Start();
  AdvanceTo(11, 1);
  const std::int32_t live = LiveClockGenCount();
  generator.reset();
  EXPECT_EQ(LiveClockGenCount(), live - 1);
}

// A buffer size set while the generator runs waits for the next start, so
// every second of the timer makes the rate's samples: before the change, after
// it (in buffers of the size the stream started with) and after a restart (in
// buffers of the new size). At 128000 Hz, 1024 samples are one buffer per tick
// of 8 ms, 256 one per 2 ms and 64 two per 1 ms; a clock's first millisecond
// makes none, so each second after it holds whole ticks.
class OwnClockSizeChange
    : public OwnClock,
      public testing::WithParamInterface<std::pair<std::int32_t, std::int32_t>> {
 protected:
  static constexpr std::size_t kRate = 128000;

  OwnClockSizeChange() { generator->SetSampleRate(kRate); }

  // Starts the stream and lets its clock's first millisecond pass.
  void Start() {
    generator->Start();
    timer.Advance(1);
  }
  // Lets a second pass; answers the sizes of the buffers it made, once they
  // hold the rate's samples.
  std::vector<std::int32_t> BuffersOfASecond() {
    const std::size_t first = sink.Received<TOWSuppliedBufferOperation>().size();
    const auto sizes = [&] {
      std::vector<std::int32_t> made;
      const auto supplied = sink.Received<TOWSuppliedBufferOperation>();
      for (std::size_t i = first; i < supplied.size(); ++i) made.push_back(supplied[i]->Samples);
      return made;
    };
    const auto samples = [&] {
      const std::vector<std::int32_t> made = sizes();
      return static_cast<std::size_t>(std::accumulate(made.begin(), made.end(), 0));
    };
    timer.Advance(1000);
    EXPECT_TRUE(WaitUntil([&] { return samples() >= kRate; }));
    EXPECT_EQ(samples(), kRate);
    return sizes();
  }
  // A second's buffers of `size` samples.
  static std::vector<std::int32_t> Buffers(std::int32_t size) {
    return std::vector<std::int32_t>(kRate / static_cast<std::size_t>(size), size);
  }
};

TEST_P(OwnClockSizeChange, ANewBufferSizeTakesEffectAtTheNextStartAndTheRateHolds) {
  const auto [from, to] = GetParam();
  generator->SetBufferSize(from);
  Start();
  EXPECT_EQ(BuffersOfASecond(), Buffers(from));

  generator->SetBufferSize(to);
  EXPECT_EQ(generator->BufferSize(), to);
  EXPECT_EQ(BuffersOfASecond(), Buffers(from));

  generator->Stop();
  Start();
  EXPECT_EQ(BuffersOfASecond(), Buffers(to));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OwnClockSizeChange,
                         testing::Values(std::pair{1024, 256}, std::pair{256, 1024},
                                         std::pair{64, 1024}, std::pair{1024, 64}));

// The noise path into a mixer whose other input runs but sends nothing: the
// mixer makes no pass, the noise's queue fills, and the converter's next
// buffer waits for room on the noise's clock thread. Stopping and freeing the
// noise return all the same, with the converter's two inputs fed by the noise
// (the main window's path) and with one input and a noise buffer size that
// leaves samples in the converter (whose last buffer then meets the full
// queue before any stop reaches the mixer).
class NoiseIntoAStalledMixer : public testing::TestWithParam<std::uint32_t> {
 protected:
  NoiseIntoAStalledMixer() {
    silent.Pin().Connect(mixer->AddChannel().InputPin());
    silent.Start(44100);
    if (GetParam() == 1) {
      path.noise->OutputPin().Disconnect();
      path.converter->AudioFormat().SetChannels(1);
      path.noise->SetBufferSize(1500);
      path.noise->OutputPin().Connect(path.converter->InputPin(0));
    }
    path.Output().Connect(mixer->AddChannel().InputPin());
  }
  // Ten buffers of 1024 fill the queue past 10000 samples, the eleventh
  // waits; the silent input is only late (well under a second).
  void FillUntilAPushWaits() {
    path.noise->Start();
    const TALOWQueuedAudioSinkPin& input = mixer->Channels()[1].InputPin();
    for (int ms = 0; ms < 300 && input.CollectedSamples() < 10240; ++ms) {
      timer.Advance(1);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(WaitUntil([&] { return input.CollectedSamples() == 10240; }));
    timer.Advance(50);  // the next buffers are due: the first of them waits
  }

  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  timer::ManualTimerSource timer;
  const runtime::ComponentPtr<testing_engine::TCountingMixer> mixer =
      testing_engine::MainMixer<testing_engine::TCountingMixer>();
  testing_audio::AudioSource silent;
  testing_engine::NoisePath path;
};

TEST_P(NoiseIntoAStalledMixer, StoppingReturnsWhileTheMixerMakesNoPass) {
  ASSERT_NO_FATAL_FAILURE(FillUntilAPushWaits());
  {
    const testing_support::Watchdog watchdog("the noise's stop", std::chrono::seconds(20));
    path.noise->Stop();
    executor.Drain();  // the clock's release
  }
  EXPECT_FALSE(path.noise->IsRunning());
  EXPECT_EQ(mixer->Passes(), 0);
}

TEST_P(NoiseIntoAStalledMixer, FreeingReturnsWhileTheMixerMakesNoPass) {
  ASSERT_NO_FATAL_FAILURE(FillUntilAPushWaits());
  const std::int32_t live = LiveClockGenCount();
  {
    const testing_support::Watchdog watchdog("the noise's end", std::chrono::seconds(20));
    path.noise.reset();
  }
  EXPECT_EQ(LiveClockGenCount(), live - 1);
  EXPECT_EQ(mixer->Passes(), 0);
}

INSTANTIATE_TEST_SUITE_P(ConverterInputs, NoiseIntoAStalledMixer, testing::Values(2u, 1u));

}  // namespace
}  // namespace vx
