// Restarts of one mixer input on one thread race the passes that another
// input's buffers run on a second thread.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "EngineTesting.h"
#include "StreamTesting.h"
#include "audio/ALAudioMixer.h"

namespace vx {
namespace {

using testing_audio::AudioSource;
using Phase = TALInputStream::Phase;

// A restart while the mixer runs, each at another rate, begins a stream that
// is empty and waits to join, whatever the passes were doing with the stream
// before: it never starts out streaming (the others would wait for it) nor
// holding samples of the stream before (stopped, or ended and still playing
// out). Half a buffer's worth keeps it waiting; a whole one may let it join.
TEST(InputStreamRestarts, ARestartRacingThePassesBeginsAnEmptyStreamThatWaitsToJoin) {
  constexpr int kRestarts = 20000;
  const testing_engine::Watchdog watchdog("restarts racing passes", std::chrono::seconds(120));
  const runtime::ComponentPtr<TALAudioMixer> mixer{runtime::NewComponent<TALAudioMixer>(nullptr)};
  mixer->AudioFormat().SetSampleRate(44100);
  mixer->AudioFormat().SetBufferSize(4);
  mixer->AudioFormat().SetEnabled(true);
  AudioSource fed;
  AudioSource restarted;
  fed.Pin().Connect(mixer->AddChannel().InputPin());
  restarted.Pin().Connect(mixer->AddChannel().InputPin());
  // The passes go on past the restarted input whenever it is short, so that
  // the feeding thread never waits for it.
  mixer->Channels()[0].SetMaxSamples(4);
  mixer->Channels()[1].SetAllowUnderfeed(true);
  const TALOWQueuedAudioSinkPin& pin = mixer->Channels()[1].InputPin();
  fed.Start(44100);
  restarted.Start(44100);

  std::atomic<bool> done{false};
  std::atomic<int> passes{0};
  std::thread feeding([&] {
    while (!done) {
      fed.Submit(4, 1);  // each buffer runs the passes
      ++passes;
    }
  });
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
  done = true;
  feeding.join();
  EXPECT_GT(passes.load(), 0);
  EXPECT_EQ(notWaiting, 0);
  EXPECT_EQ(notEmpty, 0);
  EXPECT_EQ(lostOrJoined, 0);
}

}  // namespace
}  // namespace vx
