// Restarts of one mixer input on one thread race the passes that another
// input's buffers run on a second thread, or that the mixer's clock runs.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "EngineTesting.h"
#include "StreamTesting.h"
#include "audio/ALAudioMixer.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/RecordedDiagnostics.h"

namespace vx {
namespace {

using testing_audio::AudioSource;
using Phase = TALInputStream::Phase;

constexpr int kRestarts = 20000;
// Each waits for a pass of the clock.
constexpr int kClockedRestarts = 2000;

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

// The mixer's output seen on the thread that sends it, the clock's: each
// buffer holds at most one take of the restarted input, whose streams say in
// their samples where they come from (see below); `fed` adds nothing.
class TakesSink {
 public:
  // The rate of the stream numbered `stream`: the odd ones at 44100 Hz.
  static std::uint32_t StreamRate(std::int32_t stream) { return stream % 2 ? 44100 : 88200; }

  explicit TakesSink(std::int32_t streams) : copiesOf_(static_cast<std::size_t>(streams) + 1) {}

  TALOWAudioSinkPin& Pin() { return *pin_; }
  // The buffers received so far.
  int Received() const { return received_; }
  // The takes of the stream numbered `stream` (at 44100 Hz) that arrived, one
  // bit for each output buffer's worth of it: bit k for the take at 4 k.
  int CopiesOf(std::int32_t stream) const { return copiesOf_[static_cast<std::size_t>(stream)]; }

  std::atomic<int> copies{0};  // takes of a stream at 44100 Hz, 4 samples copied
  std::atomic<int> across{0};  // takes that do not fit the stream their samples came from

 private:
  void Check(TALAudioBuffer& buffer) {
    const std::int32_t stream = buffer.GetSample(0, 0);
    // A take of a stream at 44100 Hz begins a whole output buffer's worth
    // into it, its samples one after the other. The streams at 88200 Hz are
    // converted: shorter than the converter's delay, they give silence, but a
    // take of theirs by the numbers of a stream at 44100 Hz would be copied
    // as it is, samples two apart. Silence is a pass without a take.
    if (stream != 0) {
      const std::int32_t first = buffer.GetSample(0, 1);
      bool fits = StreamRate(stream) == 44100 && first % 4 == 0 && first >= 0 && first < 8;
      for (std::int32_t i = 0; i < 4; ++i) {
        fits = fits && buffer.GetSample(i, 0) == stream && buffer.GetSample(i, 1) == first + i;
      }
      if (!fits) {
        ++across;
      } else {
        ++copies;
        copiesOf_[static_cast<std::size_t>(stream)] |= 1 << (first / 4);
      }
    }
    ++received_;
  }

  std::vector<std::atomic<int>> copiesOf_;  // by stream number
  std::atomic<int> received_{0};
  runtime::ComponentPtr<runtime::TLockComponent> owner_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TALOWAudioSinkPin> pin_{NewPin<TALOWAudioSinkPin>(
      owner_.get(), owner_->LockPtr(),
      [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
             const IOWNotifyOperation& operation) {
        if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
          Check(*TALAudioBuffer::CreateUniversal(supplied->Value));
        }
        return TOWNotifyResult();
      })};
};

// A mixer whose passes linger between reading their inputs and taking from
// them, as a pass does on a busy machine: where a pass gives the output lock
// up to ask its channels whether it may send, so that a start or a buffer of
// an input may come meanwhile. One of them can be held there until the test
// lets it go on.
class TLingeringMixer : public testing_engine::TCountingMixer {
 public:
  using TCountingMixer::TCountingMixer;

  // The next pass to read its inputs waits before it takes from them; true
  // once one does (false when none comes within 5 s).
  bool HoldNextPass() {
    std::unique_lock guard(mutex_);
    holding_ = true;
    if (changed_.wait_for(guard, std::chrono::seconds(5), [&] { return held_; })) return true;
    holding_ = false;
    return false;
  }
  // Lets the held pass go on.
  void Release() {
    const std::lock_guard guard(mutex_);
    holding_ = false;
    changed_.notify_all();
  }

 protected:
  bool CanSendOutput() override {
    {
      const runtime::LockSection released = FOutputLock->UnlockAll();
      std::unique_lock guard(mutex_);
      if (holding_) {
        held_ = true;
        changed_.notify_all();
        changed_.wait(guard, [&] { return !holding_; });
        held_ = false;
      }
      guard.unlock();
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return TCountingMixer::CanSendOutput();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool holding_ = false;  // under mutex_
  bool held_ = false;     // under mutex_
};

// The restarts race passes on the mixer's own clock, as in the main window:
// a pass there holds no lock that a start or a buffer of the restarted input
// waits for, so a restart and the new stream's first samples may come
// between a pass's reading and its take. `fed`, whose queue a feeding thread
// keeps full, lets the passes go on past the restarted input when it is
// short; a ticking thread lets the manual timer's time pass.
class ClockedRestarts : public testing::Test {
 protected:
  ClockedRestarts() {
    mixer->OutputPin().Connect(sink.Pin());
    mixer->AudioFormat().SetSampleRate(44100);
    mixer->AudioFormat().SetBufferSize(4);
    mixer->AudioFormat().SetEnabled(true);
    TALAudioMixerChannelItem& fedChannel = mixer->AddChannel();
    fedChannel.SetMaxSamples(4);
    fedChannel.SetCoefficient(0);
    fed.Pin().Connect(fedChannel.InputPin());
    restarted.Pin().Connect(mixer->AddChannel().InputPin());
    mixer->Channels()[1].SetAllowUnderfeed(true);
    // Nobody claims the request: the mixer drives itself.
    fed.Pin().Notify(Make<TOWPumpRequestOperation>(fed.PumpId(), TOWPumpType::ptMaster, 0, 43.0));
    fed.Start(44100);
    feeding_ = std::thread([this] {
      while (!fed_) fed.Submit(4, 1);
    });
    ticking_ = std::thread([this] {
      while (!ticked_) {
        timer.Advance(1);  // about eleven ticks of 4 samples
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    });
  }
  ~ClockedRestarts() override { Stop(); }

  // Ends the feeding while the clock still makes room for its last push.
  void Stop() {
    fed_ = true;
    if (feeding_.joinable()) feeding_.join();
    ticked_ = true;
    if (ticking_.joinable()) ticking_.join();
  }

  timer::ManualTimerSource timer;
  TakesSink sink{kClockedRestarts};
  const runtime::ComponentPtr<TLingeringMixer> mixer{
      runtime::NewComponent<TLingeringMixer>(nullptr)};
  AudioSource fed;
  AudioSource restarted;

 private:
  std::atomic<bool> fed_{false};
  std::atomic<bool> ticked_{false};
  std::thread feeding_;
  std::thread ticking_;
};

// The streaming input is restarted at another rate, again and again, while
// the clock's passes take whole output buffers' worth from it. Each stream
// sends two buffers' worth whose samples hold the stream's number (channel
// 0) and their position in it (channel 1), so that an output buffer shows
// what its pass took; the next restart comes once the passes have taken
// both. Half of the restarts come whenever the test gets to them; the
// others while a pass that read the stream before, after its last take, is
// held before it takes, so that the new stream's samples are there for the
// taking. No pass takes across a restart: neither one that copies (by the
// numbers of a stream at 44100 Hz) nor one that converts (at 88200 Hz), so
// each stream at 44100 Hz arrives whole, in its own two takes. None fails
// (which would write a line).
TEST_F(ClockedRestarts, PassesTakingWholeBuffersNeverTakeAcrossARestart) {
  testing_support::RecordedDiagnostics diagnostics;
  const testing_engine::Watchdog watchdog("restarts racing takes", std::chrono::seconds(300));
  const TALOWQueuedAudioSinkPin& input = mixer->Channels()[1].InputPin();
  std::vector<std::int32_t> notWhole;
  for (std::int32_t stream = 1; stream <= kClockedRestarts; ++stream) {
    const std::uint32_t rate = TakesSink::StreamRate(stream);
    const std::uint32_t needed = 4 * rate / 44100;
    // Into streams 2 and 3, 6 and 7, …: after a stream at either rate.
    const bool held = stream % 4 >= 2;
    if (held) {
      ASSERT_TRUE(mixer->HoldNextPass());
    }
    restarted.Start(rate);
    restarted.Submit(2 * needed, [stream](std::uint32_t i, std::uint32_t c) {
      return c == 0 ? stream : static_cast<std::int32_t>(i);
    });
    if (held) mixer->Release();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return input.CollectedSamples() < needed; }))
        << "stream " << stream;
    if (rate != 44100) continue;
    // The passes deliver in order, on the clock's thread: the buffer of the
    // one that took the last of it is, at the latest, the next to arrive.
    const int received = sink.Received();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return sink.Received() > received; }));
    if (sink.CopiesOf(stream) != 0b11) notWhole.push_back(stream);
  }
  Stop();
  EXPECT_EQ(sink.across, 0);
  EXPECT_EQ(notWhole, std::vector<std::int32_t>());
  EXPECT_EQ(sink.copies, kClockedRestarts);  // two of every other stream
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>());
}

}  // namespace
}  // namespace vx
