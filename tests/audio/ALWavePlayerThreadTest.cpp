// The player as the pump: its clock generator runs on the manual timer and
// makes frames on its own thread, while the test's thread is the user-interface
// thread that starts, stops and changes files.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include "EngineTesting.h"
#include "PlayerTesting.h"
#include "StreamTesting.h"
#include "audio/ALWavePlayer.h"
#include "dataflow/SLClockGen.h"
#include "platform/pins/OWClockSinkPin.h"
#include "platform/rtl/Exceptions.h"
#include "platform/timer/ManualTimerSource.h"
#include "support/RecordedDiagnostics.h"
#include "support/WaitUntil.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using testing_player::PlayerFixture;
using testing_player::RandomBytes;
using testing_support::Bytes;
using testing_support::PlainRecord;
using namespace std::chrono_literals;

// Lets the manual timer run on a thread of its own, a millisecond at a time.
class RunningTimer {
 public:
  explicit RunningTimer(timer::ManualTimerSource& source)
      : thread_([this, &source] {
          while (!stop_) {
            source.Advance(1);
            std::this_thread::sleep_for(50us);
          }
        }) {}
  ~RunningTimer() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The player with its clock in view.
class TPacedPlayer : public TALWavePlayer {
 public:
  using TALWavePlayer::TALWavePlayer;
  std::int64_t ClockInterval() {
    const runtime::LockSection section = FLock->ReadLock();
    return FClockGen ? FClockGen->Interval() : 0;
  }
};

class WavePlayerClock : public PlayerFixture {
 protected:
  WavePlayerClock() : PlayerFixture(false) {}

  // Waits until something is queued for the user-interface thread, then runs it.
  bool DrainWhenQueued(std::chrono::milliseconds patience = 10s) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (executor.WakeUpsPosted() == wakeUps_) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
    wakeUps_ = executor.WakeUpsPosted();
    executor.Drain();
    return true;
  }

  // A player whose reads follow its plan, into the sink, counting its stops
  // and the errors it reports (handled).
  runtime::ComponentPtr<testing_player::PlannedReadsPlayer> PlannedPlayer() {
    runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned{
        runtime::NewComponent<testing_player::PlannedReadsPlayer>(nullptr)};
    planned->OutputPin().Connect(sink.Pin());
    planned->SetOnStop([this](TALBasicCommonPlayer&) { ++plannedStops; });
    planned->SetOnError(
        [this](runtime::TComponent&, const std::string&, std::uint32_t, bool& handled) {
          ++reports;
          handled = true;
        });
    return planned;
  }

  timer::ManualTimerSource source;
  int wakeUps_ = 0;
  int plannedStops = 0;
  int reports = 0;
};

TEST_F(WavePlayerClock, OneFramePerFrameIntervalThenTheStopOnTheUserInterfaceThread) {
  // 44100 Hz stereo, 1024 frames a tick: 23.22 ms, so ticks after 24, 47 and 70 ms.
  const Bytes data = RandomBytes(3 * 1024 * 4, 11);
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), data));
  player->Start();
  EXPECT_EQ(source.Running(), 1);
  for (int frame = 1; frame <= 3; ++frame) {
    source.Advance(22);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(sink.FrameCount(), static_cast<std::size_t>(frame - 1));
    source.Advance(frame == 1 ? 2 : 1);
    ASSERT_TRUE(sink.WaitForFrames(static_cast<std::size_t>(frame)));
  }
  // The last frame queued the stop; it runs when the user-interface thread gets to it.
  ASSERT_TRUE(DrainWhenQueued());
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(player->Enabled());
  EXPECT_EQ(source.Running(), 0);  // the clock generator is gone
  EXPECT_EQ(sink.Samples(), data);
  EXPECT_EQ(sink.Events().back(), "TOWEndStopOperation");
}

TEST_F(WavePlayerClock, StartAndStopWhileTheClockThreadReads) {
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400000, 12)));
  player->SetBufferSize(64);  // a tick every millisecond or two
  const RunningTimer running(source);
  for (int round = 0; round < 30; ++round) {
    const std::size_t before = sink.FrameCount();
    player->Start();
    ASSERT_TRUE(sink.WaitForFrames(before + 3));
    player->Stop();
    const std::size_t stopped = sink.FrameCount();
    std::this_thread::sleep_for(3ms);
    EXPECT_EQ(sink.FrameCount(), stopped) << "a frame after the stop";
  }
  EXPECT_EQ(stops, 30);
}

TEST_F(WavePlayerClock, NewFileWhilePlayingGoesOnWithIt) {
  const Bytes second = RandomBytes(64 * 4 * 5, 14);
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400000, 13)));
  player->SetBufferSize(64);
  const RunningTimer running(source);
  player->Start();
  ASSERT_TRUE(sink.WaitForFrames(3));
  player->SetFileName(PcmFile("b.wav", PlainRecord({}), second));
  EXPECT_EQ(stops, 1);
  ASSERT_TRUE(DrainWhenQueued());  // the end of the second file
  EXPECT_EQ(stops, 2);
  // What follows the second start is the second file, whole.
  const Bytes played = sink.SamplesOfStart(2);
  EXPECT_EQ(played, second);
}

// The user-interface thread gives the paused player files of other rates while
// frames of the file before may still be under way from its clock thread into
// a mixer that mixes on its own clock: after each change the mixer's input
// has the new file's rate and sample count, and frames go on after the resume.
TEST_F(WavePlayerClock, FilesOfOtherRatesGivenWhilePausedReachTheMixerWithTheirRates) {
  const auto mixer = testing_engine::MainMixer();
  TALOWQueuedAudioSinkPin& input = mixer->AddChannel().InputPin();
  player->OutputPin().Connect(input);
  const std::string files[] = {
      PcmFile("48k.wav", PlainRecord({.rate = 48000}), RandomBytes(48000 * 4, 20)),
      PcmFile("44k.wav", PlainRecord({.rate = 44100}), RandomBytes(44100 * 4, 21))};
  const std::uint32_t rates[] = {48000, 44100};
  const std::uint32_t needed[] = {1115, 1024};
  player->SetBufferSize(256);
  player->SetFileName(files[0]);
  const RunningTimer running(source);
  player->Start();
  for (int round = 1; round <= 20; ++round) {
    const int k = round % 2;
    ASSERT_TRUE(sink.WaitForFrames(sink.FrameCount() + 2));
    player->Pause();
    player->SetFileName(files[k]);
    EXPECT_EQ(input.WaveFormat().nSamplesPerSec, rates[k]);
    EXPECT_EQ(input.NeededSamples(), needed[k]);
    player->Resume();
  }
}

// A new BufferSize is the size of the next frame, and the frame interval
// follows from then on: 1024 frames take 23.22 ms, 256 take 5.805 ms.
TEST_F(WavePlayerClock, ANewBufferSizeSetsTheNextFramesSizeAndInterval) {
  const runtime::ComponentPtr<TPacedPlayer> paced{runtime::NewComponent<TPacedPlayer>(nullptr)};
  paced->OutputPin().Connect(sink.Pin());
  paced->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(40 * 1024 * 4, 16)));
  paced->Start();
  EXPECT_EQ(paced->ClockInterval(), 232200);
  paced->SetBufferSize(256);
  source.Advance(24);  // the tick due at 24 ms: a frame of the new size
  ASSERT_TRUE(sink.WaitForFrames(1));
  // The frame's tick set up the new interval.
  ASSERT_TRUE(testing_support::WaitUntil([&] { return paced->ClockInterval() == 58050; }));
  source.Advance(6);  // the new clock from the next millisecond: 60000 > 58050
  ASSERT_TRUE(sink.WaitForFrames(2));
  source.Advance(6);
  ASSERT_TRUE(sink.WaitForFrames(3));
  std::vector<std::uint32_t> sizes;
  for (const auto& frame : sink.Frames()) sizes.push_back(frame->GetSize());
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{256, 256, 256}));
}

// A file opened but not started has no pace: resuming there starts no clock,
// and the file started later is paced by its own rate (1024 frames at
// 8000 Hz: 128 ms), not by that of the file opened before.
TEST_F(WavePlayerClock, AFileStartedAfterAnotherWasOpenedTakesItsOwnPace) {
  const runtime::ComponentPtr<TPacedPlayer> paced{runtime::NewComponent<TPacedPlayer>(nullptr)};
  paced->OutputPin().Connect(sink.Pin());
  paced->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(40 * 1024 * 4, 18)));
  paced->Start();  // as the pump, with its own clock
  paced->Stop();
  paced->Open();
  paced->Pause();
  paced->Resume();
  EXPECT_EQ(source.Running(), 0);
  paced->SetFileName(
      PcmFile("b.wav", PlainRecord({.channels = 1, .rate = 8000}), RandomBytes(40 * 1024 * 2, 19)));
  paced->Start();
  EXPECT_EQ(paced->ClockInterval(), 1280000);
}

// Decoded frames are paced by the decoded rate: 1024 samples take 23.22 ms at
// 44.1 kHz and 128 ms at 8 kHz, whatever the stored stream's blocks (sox's IMA
// ADPCM blocks of 505 samples in 512 bytes would give one frame every 11.7 s;
// a delay of 999 ms a second 23 ms).
TEST_F(WavePlayerClock, DecodedFramesArePacedByTheirDecodedRate) {
  struct Case {
    const char* name;
    const char* soxFormat;
    std::uint16_t formatTag;  // what sox stores: the data is encoded
    std::int64_t interval;
  };
  const Case cases[] = {
      {"IMA ADPCM stereo 44.1 kHz", "-r 44100 -c 2 -e ima-adpcm", 0x11, 232200},
      {"GSM 6.10 mono 8 kHz", "-r 8000 -c 1 -e gsm-full-rate", 0x31, 1280000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File("encoded.wav");
    const std::string command =
        std::string("sox -n ") + c.soxFormat + " '" + path + "' synth 3 sine 1000 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "sox is needed (scripts/setup-deps.sh)";
    std::ifstream stream(path, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    const Bytes record = testing_support::ChunkPayload(file, "fmt ");
    ASSERT_GE(record.size(), 2u);
    ASSERT_EQ(record[0] | record[1] << 8, c.formatTag);
    const runtime::ComponentPtr<TPacedPlayer> paced{runtime::NewComponent<TPacedPlayer>(nullptr)};
    paced->OutputPin().Connect(sink.Pin());
    paced->SetFileName(path);
    paced->Start();
    EXPECT_EQ(paced->ClockInterval(), c.interval);
    paced->Stop();
  }
}

// A file that follows another while the stream runs on is paced by its own
// rate from the next tick: a new file without RestartOnNewFile, and a looping
// file rewritten in place, which is opened anew where play starts over.
TEST_F(WavePlayerClock, AFileThatFollowsWhileTheStreamRunsOnTakesItsOwnPace) {
  struct Case {
    const char* name;
    std::function<void(TALWavePlayer& player, const std::string& path, const Bytes& file)> follow;
  };
  const Case cases[] = {
      {"a new file without restart",
       [this](TALWavePlayer& player, const std::string&, const Bytes& file) {
         player.SetRestartOnNewFile(false);
         player.SetFileName(folder.Write("b.wav", file));
       }},
      {"the looping file rewritten in place",
       [this](TALWavePlayer& player, const std::string& path, const Bytes& file) {
         player.SetLoop(true);
         folder.Write(std::filesystem::path(path).filename().string(), file);
       }},
  };
  const Bytes slower = testing_support::RiffWriter()
                           .Chunk("fmt ", PlainRecord({.channels = 1, .rate = 8000}))
                           .Chunk("data", RandomBytes(40 * 1024 * 2, 19))
                           .File();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const runtime::ComponentPtr<TPacedPlayer> paced{runtime::NewComponent<TPacedPlayer>(nullptr)};
    paced->OutputPin().Connect(sink.Pin());
    // One frame long: the first tick plays it and starts over.
    const std::string path = PcmFile("a.wav", PlainRecord({}), RandomBytes(1024 * 4, 18));
    paced->SetFileName(path);
    paced->Start();
    ASSERT_EQ(paced->ClockInterval(), 232200);
    c.follow(*paced, path, slower);
    const std::size_t frames = sink.FrameCount();
    source.Advance(24);  // the tick due at 24 ms
    ASSERT_TRUE(sink.WaitForFrames(frames + 1));
    ASSERT_TRUE(testing_support::WaitUntil([&] { return paced->ClockInterval() == 1280000; }));
    paced->Stop();
  }
}

// Externally clocked, the player runs no clock of its own: each tick on its
// clock pin makes a frame, and it tells the clock's source when it needs ticks.
TEST_F(WavePlayerClock, AnExternalClockMakesOneFramePerTick) {
  runtime::ComponentPtr<runtime::TLockComponent> clockOwner{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  std::vector<bool> needed;
  const PinPtr<TOWDispatchSourcePin> clock = NewPin<TOWDispatchSourcePin>(
      clockOwner.get(),
      [&](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation& op) {
        if (const auto* need = op->As<TOWClockNeededOperation>()) needed.push_back(need->Needed);
        return TOWNotifyResult();
      },
      nullptr, nullptr);
  clock->AddStreamType(IOWClockStream, true, {});
  clock->Connect(player->ClockPin());
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(10 * 1024 * 4, 17)));
  player->Start();
  EXPECT_EQ(source.Running(), 0);  // no clock generator
  for (int tick = 1; tick <= 3; ++tick) clock->Notify(Make<TOWClockOperation>(1));
  EXPECT_EQ(sink.FrameCount(), 3u);
  player->Pause();
  player->Resume();
  player->Stop();
  EXPECT_EQ(needed, (std::vector<bool>{true, false, true}));
}

// Reads that keep failing on the clock thread: the first failure's report and
// then the stop cross to the user-interface thread, the stop after the ticks
// of 3 s of play (130 frames of 1024 samples at 44100 Hz), however long the
// manual clock took for them. The stop ends the clock and the stream. The
// failures fall on the reads from the second frame on, so that each tick
// meets one.
TEST_F(WavePlayerClock, ReadsThatKeepFailingStopThePlayerOnTheUserInterfaceThread) {
  const runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned = PlannedPlayer();
  testing_support::RecordedDiagnostics lines;
  // The millisecond at which the clock's tick `k` is due: frames of 1024 samples at 44100 Hz.
  const auto tickDue = [](int k) {
    return k * TSLClockGen::SamplesInterval(1024, 44100) / TSLClockGen::kMillisecond + 1;
  };
  planned->plan->TroubleFrom(1024);
  planned->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400 * 1024 * 4, 22)));
  planned->Start();
  std::int64_t elapsed = tickDue(1);
  source.Advance(static_cast<int>(elapsed));
  ASSERT_TRUE(sink.WaitForFrames(1));
  executor.Drain();
  wakeUps_ = executor.WakeUpsPosted();
  planned->plan->FailNext(testing_player::ReadPlan::kForever);
  for (int tick = 1; tick <= 130; ++tick) {
    source.Advance(static_cast<int>(tickDue(tick + 1) - elapsed));
    elapsed = tickDue(tick + 1);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return planned->plan->Failed() == tick; }))
        << "tick " << tick;
    if (tick == 1) {
      ASSERT_TRUE(DrainWhenQueued());
      EXPECT_EQ(reports, 1);
    }
    ASSERT_EQ(plannedStops, 0);
  }
  ASSERT_TRUE(DrainWhenQueued()) << "no stop";
  EXPECT_EQ(plannedStops, 1);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(planned->Enabled());
  EXPECT_EQ(source.Running(), 0);
  EXPECT_EQ(sink.FrameCount(), 1u);
  EXPECT_EQ(sink.Events().back(), "TOWEndStopOperation");
  EXPECT_EQ(lines.Take().size(), 1u);  // why it stopped
}

// Without RestartOnNewFile a new file of another format is announced while
// the stream runs on its clock. The clock thread makes a frame while that
// announcement waits in a delivery; its reads come back short, so it reads
// ahead, in the new file's format. What follows the announcement is the new
// file, in order.
TEST_F(WavePlayerClock, AFrameMadeWhileTheNextFileIsAnnouncedReadsAheadInItsFormat) {
  const testing_support::Watchdog watchdog("a held announcement", std::chrono::seconds(60));
  const runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned{
      runtime::NewComponent<testing_player::PlannedReadsPlayer>(nullptr)};
  planned->OutputPin().Connect(sink.Pin());
  planned->plan->LimitReads(300);
  planned->SetRestartOnNewFile(false);
  const Bytes next = RandomBytes(4 * 1024, 24);  // mono, 8 bits: 4 frames
  int starts = 0;                                // on the user-interface thread, which announces
  sink.SetInDelivery([&](const IOWNotifyOperation& operation) {
    if (!operation->IsType<TOWStartWaveOperation>() || ++starts != 2) return;
    source.Advance(23);  // the next tick is due
    EXPECT_TRUE(sink.WaitForFrames(2)) << "no frame while the announcement waits";
  });
  planned->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(40 * 1024 * 4, 23)));
  planned->Start();
  source.Advance(24);
  ASSERT_TRUE(sink.WaitForFrames(1));
  planned->SetFileName(PcmFile("b.wav", PlainRecord({.channels = 1, .bits = 8}), next));
  ASSERT_EQ(starts, 2);
  for (std::size_t frames = 3; frames <= 4; ++frames) {
    source.Advance(23);
    ASSERT_TRUE(sink.WaitForFrames(frames));
  }
  const Bytes played = sink.SamplesOfStart(2);
  ASSERT_EQ(played.size(), 3 * 1024u);
  const auto differs = std::mismatch(played.begin(), played.end(), next.begin()).first;
  EXPECT_EQ(differs, played.end()) << "not the new file from byte " << (differs - played.begin());
  planned->Stop();
}

// Reads that fail slowly, each after half a second of the clock: the player
// stops 3 s of the clock after the first failure (at the 7th, where 3 s of
// play would take 130), with the first failure's report only. The failures
// fall on the reads from the second frame on.
TEST_F(WavePlayerClock, SlowFailingReadsStopThePlayerThreeSecondsOfTheClockAfterTheFirst) {
  const testing_support::Watchdog watchdog("slow failing reads", std::chrono::seconds(120));
  const runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned = PlannedPlayer();
  testing_player::ReadPlan& plan = *planned->plan;
  plan.SetDuringFailure([&] { source.Advance(500); });
  plan.TroubleFrom(1024);
  planned->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400 * 1024 * 4, 42)));
  planned->Start();
  source.Advance(24);
  ASSERT_TRUE(sink.WaitForFrames(1));
  plan.FailNext(testing_player::ReadPlan::kForever);
  source.Advance(23);  // the next tick: its read fails, and so on
  while (plannedStops == 0) {
    ASSERT_TRUE(DrainWhenQueued(60s)) << "no stop";
  }
  EXPECT_EQ(plan.Failed(), 7);
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(planned->Enabled());
  EXPECT_EQ(sink.FrameCount(), 1u);
}

// The player reads ahead in blocks of this many samples (stereo 16-bit frames of 1024).
constexpr std::int64_t kBlockSamples = TALStreamReader::kMinBlockBytes / 4;

// The frames read ahead do not wait for the read thread: while it is blocked
// (a hung share) in the read of the next block, the frames of the block it
// read come on their ticks, and the first frame past them waits for the
// block, with no user action held: the stop returns while the read is
// blocked, and the stream goes when the read comes back.
TEST_F(WavePlayerClock, FramesReadAheadComeWhileTheReadOfTheNextBlockIsBlocked) {
  const Bytes data = RandomBytes(400 * 1024 * 4, 45);
  runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned = PlannedPlayer();
  const std::shared_ptr<testing_player::ReadPlan> plan = planned->plan;
  plan->TroubleFrom(kBlockSamples);
  plan->BlockNext(1);
  planned->SetFileName(PcmFile("a.wav", PlainRecord({}), data));
  planned->Start();
  source.Advance(24);
  ASSERT_TRUE(sink.WaitForFrames(1));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return plan->Blocked() == 1; }))
      << "the next block is not read ahead";
  constexpr std::size_t kFramesAhead = kBlockSamples / 1024;
  {
    const RunningTimer running(source);
    ASSERT_TRUE(sink.WaitForFrames(kFramesAhead)) << "a frame read ahead waits for the read";
    std::this_thread::sleep_for(50ms);  // ticks past the block's end
  }
  EXPECT_EQ(plan->Blocked(), 1);
  EXPECT_EQ(sink.FrameCount(), kFramesAhead) << "a frame of the block being read";
  EXPECT_EQ(sink.Samples(), Bytes(data.begin(), data.begin() + kBlockSamples * 4));
  {
    const testing_support::Watchdog watchdog("a stop while the read ahead is blocked", 60s);
    planned->Stop();
  }
  EXPECT_EQ(plan->Blocked(), 1) << "the stop waited for the read";
  EXPECT_EQ(plannedStops, 1);
  plan->Release();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return plan->Streams() == 0; }));
  EXPECT_EQ(sink.FrameCount(), kFramesAhead);
}

// A read that blocks (a hung share) holds no user action: each returns while
// the read is still blocked, play goes on from where the action put it while
// the read is still blocked, and when it comes back nothing of it is played.
// The blocked read is the frame's own, or the read ahead of the next block
// (the frames before it come from memory), and the move goes to where the
// read ahead reads: play there reads anew, it does not wait for the read
// ahead of a reader given up on nor take its bytes.
TEST_F(WavePlayerClock, UserActionsReturnWhileAReadIsBlockedAndItsResultIsDropped) {
  const Bytes data = RandomBytes(400 * 1024 * 4, 43);
  struct Blocked {
    const char* name;
    std::int64_t from;               // the sample the blocked read reads
    std::size_t framesBeforeAction;  // made on the first two ticks
  };
  const Blocked blockedReads[] = {{"the frame's read", 1024, 1},
                                  {"the read ahead of the next block", kBlockSamples, 2}};
  constexpr std::int64_t kWhereItStood = -1;
  struct Case {
    const char* name;
    std::function<void(TALWavePlayer&)> action;
    std::function<void(TALWavePlayer&)> playOn;
    std::int64_t playsOnFrom;  // the sample where play goes on
    int stops;
  };
  const Case cases[] = {
      {"Stop", [](TALWavePlayer& p) { p.Stop(); }, [](TALWavePlayer& p) { p.Start(); }, 0, 1},
      {"Pause", [](TALWavePlayer& p) { p.Pause(); }, [](TALWavePlayer& p) { p.Resume(); },
       kWhereItStood, 0},
      {"a move", [](TALWavePlayer& p) { p.SetCurrentSample(kBlockSamples); }, [](TALWavePlayer&) {},
       kBlockSamples, 0},
  };
  const std::string path = PcmFile("a.wav", PlainRecord({}), data);
  for (const Blocked& b : blockedReads) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << b.name << ", " << c.name);
      testing_player::AudioSink caseSink;
      const runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned{
          runtime::NewComponent<testing_player::PlannedReadsPlayer>(nullptr)};
      planned->OutputPin().Connect(caseSink.Pin());
      int caseStops = 0;
      planned->SetOnStop([&](TALBasicCommonPlayer&) { ++caseStops; });
      testing_player::ReadPlan& plan = *planned->plan;
      plan.TroubleFrom(b.from);
      plan.BlockNext(1);
      planned->SetFileName(path);
      planned->Start();
      source.Advance(24);
      ASSERT_TRUE(caseSink.WaitForFrames(1));
      source.Advance(23);
      ASSERT_TRUE(testing_support::WaitUntil([&] { return plan.Blocked() == 1; }));
      ASSERT_TRUE(caseSink.WaitForFrames(b.framesBeforeAction));
      const std::size_t before = caseSink.FrameCount();
      ASSERT_EQ(before, b.framesBeforeAction);
      {
        const testing_support::Watchdog watchdog("a user action while a read is blocked", 60s);
        c.action(*planned);
      }
      EXPECT_EQ(plan.Blocked(), 1) << "the action waited for the read";
      EXPECT_EQ(caseStops, c.stops);
      c.playOn(*planned);
      for (int tick = 0; tick < 3; ++tick) source.Advance(24);
      ASSERT_TRUE(caseSink.WaitForFrames(before + 3)) << "play waits for the blocked read";
      EXPECT_EQ(plan.Blocked(), 1);
      plan.Release();
      ASSERT_TRUE(testing_support::WaitUntil([&] { return plan.Unblocked() == 1; }));
      for (int tick = 0; tick < 3; ++tick) source.Advance(24);
      ASSERT_TRUE(caseSink.WaitForFrames(before + 6));
      planned->Stop();
      const Bytes played = caseSink.Samples();
      const auto first = static_cast<std::ptrdiff_t>(before * 1024 * 4);
      const std::int64_t from =
          c.playsOnFrom == kWhereItStood ? static_cast<std::int64_t>(before * 1024) : c.playsOnFrom;
      ASSERT_GE(played.size(), (before + 6) * 1024 * 4);
      EXPECT_TRUE(std::equal(played.begin(), played.begin() + first, data.begin()));
      EXPECT_TRUE(std::equal(played.begin() + first, played.end(), data.begin() + from * 4))
          << "not the file from sample " << from;
    }
  }
}

// Resume owes a frame at once, whose read may block (a hung share): the clock
// thread, woken, makes it, so Resume returns and the user-interface thread
// goes on while that read is blocked. Once the read comes back the frame
// comes, with no tick of the clock, and the pace goes on from the resume as
// before.
TEST_F(WavePlayerClock, ResumeReturnsWhileTheReadOfTheFrameItOwesIsBlocked) {
  const Bytes data = RandomBytes(400 * 1024 * 4, 45);
  const runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned = PlannedPlayer();
  testing_player::ReadPlan& plan = *planned->plan;
  plan.LimitReads(1024);  // a read a frame: the blocked read's marker is one frame
  planned->SetFileName(PcmFile("a.wav", PlainRecord({}), data));
  planned->Start();
  source.Advance(24);
  ASSERT_TRUE(sink.WaitForFrames(1));
  planned->Pause();
  plan.BlockNext(1);
  {
    const testing_support::Watchdog watchdog("a resume whose frame's read is blocked", 60s);
    planned->Resume();
  }
  // The read of the frame owed blocks on the clock thread while this one goes on.
  ASSERT_TRUE(testing_support::WaitUntil([&] { return plan.Blocked() == 1; }));
  EXPECT_FALSE(planned->Paused());
  EXPECT_EQ(sink.FrameCount(), 1u);
  plan.Release();
  ASSERT_TRUE(sink.WaitForFrames(2)) << "no frame owed to the resume";
  source.Advance(24);  // the first tick of the pace after the resume
  ASSERT_TRUE(sink.WaitForFrames(3));
  planned->Stop();
  EXPECT_EQ(sink.FrameCount(), 3u);
  // The read that blocked was not given up: its bytes (the plan's marker)
  // are the frame owed, and play goes on after them.
  const Bytes played = sink.Samples();
  ASSERT_EQ(played.size(), 3 * 1024u * 4);
  const auto frame = [&](int k) { return played.begin() + k * 1024 * 4; };
  EXPECT_TRUE(std::equal(frame(0), frame(1), data.begin()));
  EXPECT_TRUE(std::all_of(frame(1), frame(2),
                          [](std::uint8_t b) { return b == testing_player::ReadPlan::kMarker; }));
  EXPECT_TRUE(std::equal(frame(2), frame(3), data.begin() + 2 * 1024 * 4));
}

// The player goes while its read is blocked; the stream it read goes when
// the read comes back.
TEST_F(WavePlayerClock, APlayerIsFreedWhileItsReadIsBlocked) {
  runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned{
      runtime::NewComponent<testing_player::PlannedReadsPlayer>(nullptr)};
  planned->OutputPin().Connect(sink.Pin());
  const std::shared_ptr<testing_player::ReadPlan> plan = planned->plan;
  planned->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400000, 44)));
  planned->Start();
  plan->BlockNext(1);
  source.Advance(24);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return plan->Blocked() == 1; }));
  {
    const testing_support::Watchdog watchdog("freeing a player whose read is blocked", 60s);
    planned.reset();
  }
  EXPECT_EQ(plan->Blocked(), 1) << "freeing the player waited for the read";
  EXPECT_EQ(source.Running(), 0);
  EXPECT_EQ(plan->Streams(), 1) << "the blocked read holds its stream";
  plan->Release();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return plan->Streams() == 0; }));
  EXPECT_EQ(sink.FrameCount(), 0u);
}

// Opening in the background, an open that blocks (a hung share) holds no
// user action: Start returns while it is blocked, and so do Stop, Close and
// another file; what the blocked open brings back when it ends is dropped
// (on its own thread: the file it opened is freed there and nothing of it is
// played). Stop ends the start as it ends play (OnStop); another file plays
// at once, whatever the blocked open does later.
TEST_F(WavePlayerClock, UserActionsReturnWhileAnOpenIsBlockedAndItsResultIsDropped) {
  const Bytes first = RandomBytes(8 * 1024 * 4, 52);
  const Bytes second = RandomBytes(8 * 1024 * 4, 53);
  const Bytes secondsFirstFrames(second.begin(), second.begin() + 3 * 1024 * 4);
  const std::string firstPath = PcmFile("first.wav", PlainRecord({}), first);
  const std::string secondPath = PcmFile("second.wav", PlainRecord({}), second);
  struct Case {
    const char* name;
    std::function<void(TALWavePlayer&)> action;
    int stops;
    const Bytes* plays;  // what plays after the action (three frames); none: nothing
  };
  const Case cases[] = {
      {"Stop", [](TALWavePlayer& p) { p.Stop(); }, 1, nullptr},
      {"Close", [](TALWavePlayer& p) { p.Close(); }, 0, nullptr},
      {"another file", [&](TALWavePlayer& p) { p.SetFileName(secondPath); }, 1,
       &secondsFirstFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plannedStops = 0;
    const runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned = PlannedPlayer();
    sink.Clear();
    testing_player::ReadPlan& plan = *planned->plan;
    planned->SetOpenInBackground(true);
    planned->SetFileName(firstPath);
    plan.BlockNextOpens(1);
    {
      const testing_support::Watchdog watchdog("a start while its open is blocked", 60s);
      planned->Start();
    }
    ASSERT_TRUE(testing_support::WaitUntil([&] { return plan.OpensBlocked() == 1; }));
    EXPECT_TRUE(planned->Enabled());
    EXPECT_FALSE(planned->Opened());
    {
      const testing_support::Watchdog watchdog("a user action while an open is blocked", 60s);
      c.action(*planned);
    }
    EXPECT_EQ(plan.OpensBlocked(), 1) << "the action waited for the open";
    EXPECT_EQ(plannedStops, c.stops);
    if (c.plays != nullptr) {
      ASSERT_TRUE(DrainWhenQueued());  // the other file's open came back
      ASSERT_TRUE(planned->Opened());
      for (int tick = 0; tick < 3; ++tick) source.Advance(24);
      ASSERT_TRUE(sink.WaitForFrames(3));
    }
    plan.Release();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return plan.OpensBlocked() == 0; }));
    // The dropped open freed what it opened on its thread: only the playing file's stream is left.
    ASSERT_TRUE(
        testing_support::WaitUntil([&] { return plan.Streams() == (c.plays != nullptr ? 1 : 0); }));
    executor.Drain();
    EXPECT_EQ(planned->Opened(), c.plays != nullptr);
    EXPECT_EQ(sink.Samples(), c.plays != nullptr ? *c.plays : Bytes());
    EXPECT_EQ(reports, 0);
    planned->Stop();
  }
}

// Opening in the background, the open that comes back starts the stream on
// the user-interface thread as a start would have, and play runs on its
// clock; one that fails ends the start as a stop does (OnStop), then tells
// its error through OnError, or raised to the executor's report.
TEST_F(WavePlayerClock, AnOpenInTheBackgroundStartsTheStreamOrEndsTheStartWithItsError) {
  const Bytes data = RandomBytes(2 * 1024 * 4, 54);
  const std::string path = PcmFile("a.wav", PlainRecord({}), data);
  const runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned = PlannedPlayer();
  sink.Clear();
  planned->SetOpenInBackground(true);
  planned->SetFileName(path);
  planned->Start();
  EXPECT_EQ(sink.Events(), std::vector<std::string>{})
      << "the stream started before its file opened";
  ASSERT_TRUE(DrainWhenQueued());
  EXPECT_TRUE(planned->Opened());
  EXPECT_EQ(sink.Events(), std::vector<std::string>{"TOWStartWaveOperation"});
  source.Advance(24);
  source.Advance(23);
  ASSERT_TRUE(sink.WaitForFrames(2));
  ASSERT_TRUE(DrainWhenQueued());  // the end of the file
  EXPECT_EQ(sink.Samples(), data);
  EXPECT_EQ(plannedStops, 1);

  planned->plan->FailOpens();
  planned->Start();
  ASSERT_TRUE(DrainWhenQueued());
  EXPECT_EQ(plannedStops, 2);
  EXPECT_FALSE(planned->Enabled());
  EXPECT_FALSE(planned->Opened());
  EXPECT_EQ(reports, 1);
  planned->SetOnError({});
  planned->Start();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return executor.WakeUpsPosted() > wakeUps_; }));
  try {
    executor.Drain();
    ADD_FAILURE() << "no error raised";
  } catch (const ESLException& e) {
    EXPECT_EQ(e.Message(), Format("Can't open file : %s (Input/output error) . - %u - %X",
                                  path.c_str(), wavefile::kErrFileRead, wavefile::kErrFileRead));
  }
  EXPECT_EQ(plannedStops, 3);
  EXPECT_EQ(source.Running(), 0);
}

// A player freed while its open in the background is blocked: the end does
// not wait for the open, and the open, when it comes back, frees what it
// opened and reaches nothing of the player.
TEST_F(WavePlayerClock, APlayerIsFreedWhileItsOpenIsBlocked) {
  runtime::ComponentPtr<testing_player::PlannedReadsPlayer> planned = PlannedPlayer();
  sink.Clear();
  const std::shared_ptr<testing_player::ReadPlan> plan = planned->plan;
  planned->SetOpenInBackground(true);
  planned->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(4096, 55)));
  plan->BlockNextOpens(1);
  planned->Start();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return plan->OpensBlocked() == 1; }));
  {
    const testing_support::Watchdog watchdog("freeing a player whose open is blocked", 60s);
    planned.reset();
  }
  EXPECT_EQ(plan->OpensBlocked(), 1) << "freeing the player waited for the open";
  plan->Release();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return plan->OpensBlocked() == 0; }));
  EXPECT_TRUE(testing_support::WaitUntil([&] { return plan->Streams() == 0; }));
  executor.Drain();
  const std::vector<std::string> events = sink.Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "TOWStartWaveOperation"), 0);
  EXPECT_EQ(sink.FrameCount(), 0u);
}

TEST_F(WavePlayerClock, FreeingAPlayingPlayerEndsItsClock) {
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400000, 15)));
  player->SetBufferSize(64);
  const RunningTimer running(source);
  player->Start();
  ASSERT_TRUE(sink.WaitForFrames(3));
  player.reset();
  EXPECT_EQ(source.Running(), 0);
  EXPECT_EQ(stops, 1);
}

// The mixer's other input runs but sends nothing, so the mixer makes no pass:
// the player's queue fills and its clock thread's next frame waits for room.
// Freeing the player ends its clock all the same.
TEST_F(WavePlayerClock, FreeingAPlayerWhoseFrameWaitsForRoomReturns) {
  const auto mixer = testing_engine::MainMixer<testing_engine::TCountingMixer>();
  testing_audio::AudioSource silent;
  silent.Pin().Connect(mixer->AddChannel().InputPin());
  silent.Start(44100);
  player->OutputPin().Connect(mixer->AddChannel().InputPin());
  const TALOWQueuedAudioSinkPin& input = mixer->Channels()[1].InputPin();
  player->SetFileName(PcmFile("a.wav", PlainRecord({}), RandomBytes(400000, 16)));
  player->Start();
  // Ten frames of 1024 fill the queue past 10000 samples; the silent input is
  // only late (well under a second), so the mixer waits for it.
  for (int ms = 0; ms < 400 && input.CollectedSamples() < 10240; ++ms) {
    source.Advance(1);
    std::this_thread::sleep_for(100us);
  }
  ASSERT_TRUE(testing_support::WaitUntil([&] { return input.CollectedSamples() == 10240; }));
  source.Advance(50);  // the next frames are due: the first of them waits
  {
    const testing_support::Watchdog watchdog("the player's end", std::chrono::seconds(20));
    player.reset();
  }
  EXPECT_EQ(mixer->Passes(), 0);
}

}  // namespace
}  // namespace vx
