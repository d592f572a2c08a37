// Restarts of one mixer input on one thread race the passes that another
// input's buffers run on a second thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "EngineTesting.h"
#include "StreamTesting.h"
#include "audio/ALAudioMixer.h"
#include "support/RecordedDiagnostics.h"

namespace vx {
namespace {

using testing_audio::AudioSource;
using Phase = TALInputStream::Phase;

constexpr int kRestarts = 20000;

// A mixer at 44100 Hz with buffers of 4 samples: `fed`'s buffers, sent by a
// feeding thread, run the passes; `restarted` is restarted on the test's
// thread. The passes go on past the restarted input whenever it is short, so
// that the feeding thread never waits for it.
class InputStreamRestarts : public testing::Test {
 protected:
  InputStreamRestarts() {
    mixer->AudioFormat().SetSampleRate(44100);
    mixer->AudioFormat().SetBufferSize(4);
    mixer->AudioFormat().SetEnabled(true);
    fed.Pin().Connect(mixer->AddChannel().InputPin());
    restarted.Pin().Connect(mixer->AddChannel().InputPin());
    mixer->Channels()[0].SetMaxSamples(4);
    mixer->Channels()[1].SetAllowUnderfeed(true);
    fed.Start(44100);
  }
  ~InputStreamRestarts() override { StopFeeding(); }

  const TALOWQueuedAudioSinkPin& Restarted() const { return mixer->Channels()[1].InputPin(); }
  void StartFeeding() {
    feeding_ = std::thread([this] {
      while (!done_) fed.Submit(4, 1);  // each buffer runs the passes
    });
  }
  void StopFeeding() {
    done_ = true;
    if (feeding_.joinable()) feeding_.join();
  }

  const runtime::ComponentPtr<testing_engine::TCountingMixer> mixer{
      runtime::NewComponent<testing_engine::TCountingMixer>(nullptr)};
  AudioSource fed;
  AudioSource restarted;

 private:
  std::atomic<bool> done_{false};
  std::thread feeding_;
};

// A restart while the mixer runs, each at another rate, begins a stream that
// is empty and waits to join, whatever the passes were doing with the stream
// before: it never starts out streaming (the others would wait for it) nor
// holding samples of the stream before (stopped, or ended and still playing
// out). Half a buffer's worth keeps it waiting; a whole one may let it join.
TEST_F(InputStreamRestarts, ARestartRacingThePassesBeginsAnEmptyStreamThatWaitsToJoin) {
  const testing_engine::Watchdog watchdog("restarts racing passes", std::chrono::seconds(120));
  const TALOWQueuedAudioSinkPin& pin = Restarted();
  restarted.Start(44100);
  StartFeeding();
  int notWaiting = 0;
  int notEmpty = 0;
  int lostOrJoined = 0;
  for (int i = 0; i < kRestarts; ++i) {
    if (i % 2 == 0) {
      restarted.Stop();
    } else {
      restarted.Pin().EndStop();
    }
    restarted.Start(i % 2 == 0 ? 48000 : 44100);
    if (pin.State().GetPhase() != Phase::Delayed) ++notWaiting;
    if (pin.CollectedSamples() != 0) ++notEmpty;
    const bool whole = i % 3 == 0;
    restarted.Submit(whole ? 5 : 2, 5);  // a buffer's worth is 4 at either rate
    if (!whole && (pin.State().GetPhase() != Phase::Delayed || pin.CollectedSamples() != 2)) {
      ++lostOrJoined;
    }
  }
  StopFeeding();
  EXPECT_GT(mixer->Passes(), 0);
  EXPECT_EQ(notWaiting, 0);
  EXPECT_EQ(notEmpty, 0);
  EXPECT_EQ(lostOrJoined, 0);
}

// An input restarted at a lower rate while a pass plays out the last samples
// of its ended stream: the pass takes them with the numbers of the stream it
// read (40 input samples per output buffer at 441000 Hz), however few the
// new stream needs (12 at 132300 Hz). Every restart leaves 30 samples of the
// ended stream, fewer than a buffer's worth, for the passes that the feeding
// thread runs; every second time its source sends 20 more after the end,
// which the queue still takes, while a pass may be taking the last 30. No
// pass fails (a failure reaching the delivery would write a line), and the
// passes go on.
TEST_F(InputStreamRestarts, APassPlayingOutAnEndedStreamKeepsItsNumbersThroughARestart) {
  testing_support::RecordedDiagnostics diagnostics;
  const testing_engine::Watchdog watchdog("restarts racing a play-out", std::chrono::seconds(300));
  StartFeeding();
  for (int i = 0; i < kRestarts; ++i) {
    restarted.Start(441000);
    restarted.Submit(30, 5);
    restarted.Pin().EndStop();
    if (i % 2 == 0) restarted.Submit(20, 5);
    restarted.Start(132300);
  }
  const int before = mixer->Passes();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return mixer->Passes() > before + 100; }));
  StopFeeding();
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>());
}

}  // namespace
}  // namespace vx
