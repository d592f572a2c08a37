// A WAV player into a mixer with the main window's output (44100 Hz, 1024
// samples per buffer) into the spectrum, paced by their own clocks on the
// manual timer: what each file sounds like is the dominant frequency of the
// spectrum's frames. A tone on a bin's centre (n × 172.265625 Hz, 128 bins
// of a 256-sample frame) reads exactly that centre while it plays at its
// rate; played at another rate it moves to another bin.
//
// The files are written by sox, as a user's tools write them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "EngineTesting.h"
#include "audio/ALStreamLimits.h"
#include "audio/ALWavePlayer.h"
#include "dataflow/SLClockGen.h"
#include "platform/rtl/Exceptions.h"
#include "platform/wavefile/WaveFileResults.h"
#include "support/WaitUntil.h"

namespace vx {
namespace {

using testing_support::Bytes;

constexpr double kTone = 1033.59375;    // bin 6
constexpr double kLowTone = 344.53125;  // bin 2: below half of 1000 Hz
constexpr std::size_t kLeastFrames = 20;

class WavePlayerIntoMixer : public testing::Test {
 protected:
  WavePlayerIntoMixer() {
    mixer->OutputPin().Connect(dominant.InputPin());
    player->OutputPin().Connect(input.InputPin());
    player->SetOnStop([this](TALBasicCommonPlayer&) { ++stops; });
    player->SetOnError(
        [this](runtime::TComponent&, const std::string& text, std::uint32_t code, bool& handled) {
          errors.push_back(text + " " + std::to_string(code));
          handled = true;
        });
  }
  ~WavePlayerIntoMixer() override {
    player->Stop();
    executor.Drain();
  }

  void Run(int ms) { testing_engine::RunClocks(timer, executor, ms); }
  // The dominant frequencies of channel 0 after `settle` milliseconds (the
  // start, and the end of the stream before) are left out, until at least 20
  // have come or 3 s more have passed. The mixer takes what an input's frame
  // brings at its next tick, so they come in bursts.
  std::vector<double> Measure(int settle) {
    Run(settle);
    dominant.Take();
    std::vector<double> measured;
    for (int ms = 0; ms < 3000 && measured.size() < kLeastFrames; ms += 10) {
      Run(10);
      const std::vector<double> more = dominant.Take();
      measured.insert(measured.end(), more.begin(), more.end());
    }
    return measured;
  }
  // Runs until the player's stop has run; false when it did not within `ms`.
  bool RunUntilStopped(int ms) {
    for (int i = 0; i < ms && stops == 0; i += 10) Run(10);
    return stops != 0;
  }
  // A sine of `tone` Hz at half scale on every channel, written by sox.
  std::string Sox(const std::string& name, std::uint32_t rate, std::uint32_t channels, int bits,
                  double seconds, double tone) const {
    return SoxSamples(name, rate, channels, bits, std::llround(seconds * rate), tone);
  }
  // The same, `samples` long, in sox's `encoding` (its default for the bits when empty).
  std::string SoxSamples(const std::string& name, std::uint32_t rate, std::uint32_t channels,
                         int bits, long long samples, double tone,
                         const std::string& encoding = "") const {
    const std::string path = folder.File(name);
    const std::string encode = encoding.empty() ? "" : "-e " + encoding;
    char command[512];
    // Its buffer must hold a frame of the many-channel files.
    std::snprintf(command, sizeof command,
                  "sox --buffer 8388608 -D -r %u -c %u -n %s -b %d %s synth %llds sine %.9g "
                  "vol 0.5 2>/dev/null",
                  rate, channels, encode.c_str(), bits, path.c_str(), samples, tone);
    EXPECT_EQ(std::system(command), 0) << command << " (scripts/test.sh installs sox)";
    return path;
  }

  runtime::ManualMainThreadExecutor executor;  // this thread is the user-interface thread
  timer::ManualTimerSource timer;
  testing_support::ScratchFolder folder;
  std::vector<std::string> errors;
  int stops = 0;
  testing_engine::DominantFrequencies dominant;
  runtime::ComponentPtr<TALAudioMixer> mixer = testing_engine::MainMixer();
  TALAudioMixerChannelItem& input = mixer->AddChannel();
  runtime::ComponentPtr<TALWavePlayer> player{runtime::NewComponent<TALWavePlayer>(nullptr)};
};

// Enough frames came, and every one reads `tone`.
void ExpectTone(const std::vector<double>& measured, double tone) {
  EXPECT_GE(measured.size(), kLeastFrames);
  for (const double f : measured) {
    ASSERT_DOUBLE_EQ(f, tone) << "of " << measured.size() << " frames";
  }
}

// The ticks a clock of `interval` releases in its first `ms` milliseconds
// (its first millisecond releases none).
int TicksDue(std::int64_t interval, int ms) {
  return interval == 0 ? 0 : static_cast<int>((std::int64_t{ms} * 10000 - 1) / interval);
}

// A player that counts the ticks of its clock it has served (a frame each).
class TTickCountingPlayer : public TALWavePlayer {
 public:
  using TALWavePlayer::TALWavePlayer;
  int Ticks() const { return ticks_; }
  std::int64_t ClockInterval() {
    const runtime::LockSection section = FLock->ReadLock();
    return FClockGen ? FClockGen->Interval() : 0;
  }

 protected:
  void IntPump() override {
    TALWavePlayer::IntPump();
    ++ticks_;
  }

 private:
  std::atomic<int> ticks_{0};
};

// A mixer that counts the ticks of its clock it has served.
class TTickCountingMixer : public TALAudioMixer {
 public:
  using TALAudioMixer::TALAudioMixer;
  int Ticks() const { return ticks_; }
  std::int64_t ClockInterval() {
    const runtime::LockSection section = FInputLock->ReadLock();
    const auto* clock = dynamic_cast<const TSLClockGen*>(FClockGen.Get());
    return clock != nullptr ? clock->Interval() : 0;
  }
  void ProcessInputs() override {
    TALAudioMixer::ProcessInputs();
    ++ticks_;
  }

 private:
  std::atomic<int> ticks_{0};
};

// A player looping `file` into a mixer with the main window's output into the
// spectrum. The mixer's input has room for a few output buffers, so that a
// frame never waits for the mixer's next tick: every tick the clocks release
// can be served before the next millisecond comes.
struct PacedChain {
  explicit PacedChain(const std::string& file) {
    mixer->OutputPin().Connect(dominant.InputPin());
    TALAudioMixerChannelItem& channel = mixer->AddChannel();
    channel.SetMaxSamples(1u << 22);
    player->OutputPin().Connect(channel.InputPin());
    player->SetLoop(true);
    player->SetFileName(file);
  }
  // Every tick released in the `ms` milliseconds since the start is served.
  bool CaughtUp(int ms) {
    return player->Ticks() >= TicksDue(player->ClockInterval(), ms) &&
           mixer->Ticks() >= TicksDue(mixer->ClockInterval(), ms);
  }

  testing_engine::DominantFrequencies dominant;
  runtime::ComponentPtr<TTickCountingMixer> mixer = testing_engine::MainMixer<TTickCountingMixer>();
  runtime::ComponentPtr<TTickCountingPlayer> player{
      runtime::NewComponent<TTickCountingPlayer>(nullptr)};
};

// The frames a millisecond that a least-squares line through the running
// count of frames gives: they come in bursts (a frame of 1024 samples at
// 8000 Hz is 22 spectrum frames at once), which a count between two instants
// would catch whole or not at all.
double FramesPerMillisecond(const std::vector<int>& runningCount) {
  const double n = static_cast<double>(runningCount.size());
  const double meanTime = (n - 1) / 2;
  const double meanCount = std::accumulate(runningCount.begin(), runningCount.end(), 0.0) / n;
  double covariance = 0;
  double variance = 0;
  for (std::size_t t = 0; t < runningCount.size(); ++t) {
    covariance += (static_cast<double>(t) - meanTime) * (runningCount[t] - meanCount);
    variance += (static_cast<double>(t) - meanTime) * (static_cast<double>(t) - meanTime);
  }
  return covariance / variance;
}

// Every file keeps real time: over 10 manual seconds the spectrum makes its
// 44100 / 256 frames a second to within 0.5 %, each reading the file's tone.
// Paced in whole milliseconds, 1024 samples at 44100 Hz took 23 ms for 23.22
// (1 % fast), at 384000 Hz 3 ms for 2.67 (11 % slow), and decoded data 999 ms
// a second. (At 8000 Hz the mixer's 186 samples for 185.76 make it 0.13 %
// slow.) The files loop over a whole number of the tone's periods, in whole
// frames, and the clocks of all of them run together, each tick served
// before the next millisecond.
TEST_F(WavePlayerIntoMixer, EveryFilePlaysAtItsOwnPaceWithItsTone) {
  struct Case {
    std::uint32_t rate;
    int bin;  // the tone's: n × 44100 / 256 Hz
    const char* encoding = "";
  };
  const Case cases[] = {
      {8000, 6},
      {22050, 6},
      {44100, 6},
      {48000, 6},
      {48000, 6, "floating-point"},
      {88200, 6},
      {96000, 6},
      {176400, 6},
      {192000, 6},
      {352800, 6},
      {384000, 6},
      {kMaxStreamRate, 100},
  };
  constexpr double kBin = 44100.0 / 256;
  constexpr int kSettle = 300;
  constexpr int kWindow = 10000;
  std::vector<std::unique_ptr<PacedChain>> chains;
  for (const Case& c : cases) {
    // Frames of 1024 that hold whole periods of the tone: 1024 × m samples
    // with 1024 × m × bin × 44100 / 256 / rate whole.
    const std::uint64_t cycles = 176400ull * static_cast<std::uint64_t>(c.bin);
    const long long frames = 1024ll * static_cast<long long>(c.rate / std::gcd(c.rate, cycles));
    const std::string path = SoxSamples("pace" + std::to_string(chains.size()) + ".wav", c.rate, 2,
                                        *c.encoding ? 32 : 16, frames, c.bin * kBin, c.encoding);
    chains.push_back(std::make_unique<PacedChain>(path));
  }
  for (const auto& chain : chains) chain->player->Start();  // a file refused would raise

  std::vector<std::vector<int>> counts(chains.size());
  std::vector<std::vector<double>> tones(chains.size());
  for (int ms = 1; ms <= kSettle + kWindow; ++ms) {
    timer.Advance(1);
    for (const auto& chain : chains) {
      ASSERT_TRUE(testing_support::WaitUntil([&] { return chain->CaughtUp(ms); })) << ms;
    }
    executor.Drain();
    for (std::size_t i = 0; i < chains.size(); ++i) {
      const std::vector<double> frames = chains[i]->dominant.Take();
      if (ms <= kSettle) continue;
      counts[i].push_back((counts[i].empty() ? 0 : counts[i].back()) +
                          static_cast<int>(frames.size()));
      tones[i].insert(tones[i].end(), frames.begin(), frames.end());
    }
  }
  for (std::size_t i = 0; i < chains.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.encoding);
    const double pace = FramesPerMillisecond(counts[i]) * 1000 / kBin;
    std::printf("[ measured ] %u Hz %s: %.2f %% of real time\n", c.rate, c.encoding, 100 * pace);
    EXPECT_NEAR(pace, 1, 0.005);
    EXPECT_GE(counts[i].back(), 1700);
    for (const double f : tones[i]) ASSERT_DOUBLE_EQ(f, c.bin * kBin);
    chains[i]->player->Stop();
  }
  executor.Drain();
}

// Each file either plays its tone or is refused with the player's error, and
// a plain 44.1 kHz file plays right after it on the same player and mixer. A
// file whose format the chain cannot carry (ALStreamLimits.h) is refused
// where it opens: played, 1 Hz and 7 Hz take 0 samples per output buffer
// (nothing plays), 32768 channels and more stop the mixer's clock, and
// decoded frames beyond 2^32 bytes a second have a byte rate that their
// format record cannot hold. Rates up to the ceiling play, the 500 kHz of
// ultrasound recorders and the 2.4 MHz of radio receivers among them.
TEST_F(WavePlayerIntoMixer, ExtremeHeadersPlayTheirToneOrAreRefusedAndAPlainFilePlaysAfter) {
  enum class Outcome { kPlays, kRefused, kUnreadable };
  struct Case {
    const char* name;
    std::uint32_t rate;
    std::uint32_t channels;
    int bits;
    double seconds;
    double tone;
    Outcome outcome;
    const char* reason = nullptr;  // why it is refused
    const char* encoding = "";     // sox's, when not its default for the bits
  };
  using enum Outcome;
  const Case cases[] = {
      {"1 Hz", 1, 1, 8, 3, 0.25, kRefused, "sample rate 1 Hz; supported 1000 to 10240000 Hz"},
      {"7 Hz", 7, 1, 8, 1, 1.75, kRefused, "sample rate 7 Hz; supported 1000 to 10240000 Hz"},
      {"999 Hz", 999, 1, 16, 0.1, kLowTone, kRefused,
       "sample rate 999 Hz; supported 1000 to 10240000 Hz"},
      {"1000 Hz", 1000, 1, 16, 2.5, kLowTone, kPlays},
      {"192 kHz, 24 channels", 192000, 24, 24, 0.5, kTone, kPlays},
      {"384 kHz", 384000, 1, 16, 1, kTone, kPlays},
      {"384001 Hz", 384001, 1, 16, 1, kTone, kPlays},
      {"500 kHz", 500000, 1, 16, 1, kTone, kPlays},
      {"2.4 MHz", 2400000, 1, 8, 0.3, kTone, kPlays},
      {"10240000 Hz", 10240000, 1, 8, 0.3, kTone, kPlays},
      {"10240001 Hz", 10240001, 1, 8, 0.001, kTone, kRefused,
       "sample rate 10240001 Hz; supported 1000 to 10240000 Hz"},
      {"2 GHz", 2000000000, 1, 8, 2e-6, kTone, kRefused,
       "sample rate 2000000000 Hz; supported 1000 to 10240000 Hz"},
      {"4294967295 Hz", 4294967295u, 1, 8, 1e-6, kTone, kRefused,
       "sample rate 4294967295 Hz; supported 1000 to 10240000 Hz"},
      {"1000 channels, 8 bits", 8000, 1000, 8, 0.6, kTone, kPlays},
      {"1000 channels, 16 bits", 8000, 1000, 16, 0.6, kTone, kPlays},
      {"16383 channels", 1000, 16383, 8, 1.1, kLowTone, kPlays},
      {"16384 channels", 1000, 16384, 8, 0.01, kLowTone, kRefused,
       "16384 channels; supported 1 to 16383"},
      {"32767 channels, 8 bits", 1000, 32767, 8, 0.01, kLowTone, kRefused,
       "32767 channels; supported 1 to 16383"},
      {"32767 channels, 16 bits", 1000, 32767, 16, 0.01, kLowTone, kRefused,
       "32767 channels; supported 1 to 16383"},
      {"32768 channels, 8 bits", 1000, 32768, 8, 0.01, kLowTone, kRefused,
       "32768 channels; supported 1 to 16383"},
      {"65535 channels, 8 bits", 1000, 65535, 8, 0.01, kLowTone, kRefused,
       "65535 channels; supported 1 to 16383"},
      // sox writes the block align of 65535 channels of 16 bits in 16 bits
      // (65534), which the header's other fields contradict. (It cannot write
      // 32768 channels of 16 bits at all: their block align is 0.)
      {"65535 channels, 16 bits", 1000, 65535, 16, 0.01, kLowTone, kUnreadable},
      // Stored PCM beyond 2^32 bytes a second is not a WAV file the reader takes.
      {"16383 channels of 32 bits at 65541 Hz", 65541, 16383, 32, 1 / 65541.0, kLowTone,
       kUnreadable},
      // Decoded to 16 bits, 1024 µ-law channels at 2^21 Hz make 2^32 bytes a second.
      {"1024 µ-law channels at 2097152 Hz", 2097152, 1024, 8, 1 / 2097152.0, kTone, kRefused,
       "1024 channels of 2 bytes at 2097152 Hz: 4294967296 bytes a second; supported up to "
       "4294967295",
       "mu-law"},
  };
  const std::string plain = Sox("plain.wav", 44100, 2, 16, 2, kTone);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    stops = 0;
    const std::string path =
        SoxSamples("case" + std::to_string(n++) + ".wav", c.rate, c.channels, c.bits,
                   std::llround(c.seconds * c.rate), c.tone, c.encoding);
    player->SetFileName(path);
    player->Start();
    const char* const name = path.c_str();
    switch (c.outcome) {
      case kPlays:
        EXPECT_TRUE(errors.empty()) << errors.front();
        ExpectTone(Measure(100), c.tone);
        break;
      case kRefused:
        EXPECT_EQ(errors, std::vector<std::string>{Format("Can't open stream : %s (%s) . %u", name,
                                                          c.reason, wavefile::kErrUnsupported)});
        break;
      case kUnreadable:
        EXPECT_EQ(errors, std::vector<std::string>{
                              Format("Can't open file : %s . %u", name, wavefile::kErrBadFormat)});
        break;
    }
    if (c.outcome != kPlays) {
      EXPECT_FALSE(player->Opened());
      Run(100);
    }
    player->Stop();
    player->SetFileName(plain);
    player->Start();
    ExpectTone(Measure(300), kTone);
    player->Stop();
    executor.Drain();
  }
}

// A 48 kHz file plays, then a 44.1 kHz file of the same tone follows in each
// of the ways a player goes from one file to the next. The second file must
// reach the mixer at its own rate: read at the first one's, its tone would
// read 1205.86 Hz. Without RestartOnNewFile a file that fails to open, or
// one that played to its end, closes without a stop downstream. A file that
// fails to open, its error handled, ends the first file's stream: until the
// next file the mixer's input holds no stream, which its passes would wait for.
TEST_F(WavePlayerIntoMixer, TheNextFilePlaysAtItsOwnRateWhicheverWayItFollows) {
  struct Case {
    const char* name;
    bool restartOnNewFile;
    bool playToEnd;
    // From the first file, playing (or ended), to the second (`next`) playing.
    std::function<void(const std::string& missing, const std::string& next)> change;
  };
  TALWavePlayer& p = *player;
  const auto failed = [&](const std::string& missing) {
    p.SetFileName(missing);
    EXPECT_FALSE(p.Opened());
    ASSERT_EQ(errors.size(), 1u);
    using Phase = TALInputStream::Phase;
    const Phase phase = input.InputPin().State().GetPhase();
    EXPECT_TRUE(phase != Phase::Streaming && phase != Phase::Delayed)
        << "the first file's stream runs on (phase " << static_cast<int>(phase) << ")";
  };
  const Case cases[] = {
      {"a new file", true, false,
       [&](const std::string&, const std::string& next) { p.SetFileName(next); }},
      {"a new file, without restart", false, false,
       [&](const std::string&, const std::string& next) { p.SetFileName(next); }},
      {"a missing file between", true, false,
       [&](const std::string& missing, const std::string& next) {
         failed(missing);
         p.SetFileName(next);
       }},
      {"a missing file between, without restart", false, false,
       [&](const std::string& missing, const std::string& next) {
         failed(missing);
         p.SetFileName(next);
       }},
      {"a missing file between, then Stop, without restart", false, false,
       [&](const std::string& missing, const std::string& next) {
         failed(missing);
         p.Stop();
         p.SetFileName(next);
         p.Start();
       }},
      {"a missing file between, then Stop and Close, without restart", false, false,
       [&](const std::string& missing, const std::string& next) {
         failed(missing);
         p.Stop();
         p.Close();
         p.SetFileName(next);
         p.Start();
       }},
      {"the first played to its end", true, true,
       [&](const std::string&, const std::string& next) {
         p.SetFileName(next);
         p.Start();
       }},
      {"the first played to its end, without restart", false, true,
       [&](const std::string&, const std::string& next) {
         p.SetFileName(next);
         p.Start();
       }},
      {"the first played to its end, then Stop, without restart", false, true,
       [&](const std::string&, const std::string& next) {
         p.Stop();
         p.SetFileName(next);
         p.Start();
       }},
      {"the first played to its end, then Open and Start, without restart", false, true,
       [&](const std::string&, const std::string& next) {
         p.SetFileName(next);
         p.Open();
         p.Start();
       }},
  };
  const std::string first = Sox("48k.wav", 48000, 2, 16, 5, kTone);
  const std::string shortFirst = Sox("48k-short.wav", 48000, 2, 16, 0.2, kTone);
  const std::string next = Sox("44k.wav", 44100, 2, 16, 5, kTone);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    stops = 0;
    player->SetRestartOnNewFile(c.restartOnNewFile);
    player->SetFileName(c.playToEnd ? shortFirst : first);
    player->Start();
    ExpectTone(Measure(100), kTone);
    ASSERT_EQ(input.InputPin().NeededSamples(), 1115u);
    if (c.playToEnd) {
      ASSERT_TRUE(RunUntilStopped(2000));
    }
    c.change(folder.File("missing.wav"), next);
    ASSERT_TRUE(player->Opened());
    ExpectTone(Measure(300), kTone);
    EXPECT_EQ(input.InputPin().WaveFormat().nSamplesPerSec, 44100u);
    EXPECT_EQ(input.InputPin().NeededSamples(), 1024u);
    player->Stop();
    executor.Drain();
  }
}

// Rewritten in place (as cp rewrites a file), a looping file keeps its
// identity; read on with its old header, 48 kHz mono played as 44.1 kHz
// stereo would read 1894.92 Hz. Where play starts over, the file is opened
// anew: it plays in its new format, it ends where it holds nothing more to
// play, or it stops the player with its error where it cannot be read.
TEST_F(WavePlayerIntoMixer, AFileRewrittenInPlaceWhileItLoopsIsReadInItsNewFormat) {
  enum class Outcome { kPlays, kEnds, kStopsWithError };
  struct Case {
    const char* name;
    // The bytes written over the playing file, from the bytes of the 48 kHz
    // mono file and those of the playing one.
    std::function<Bytes(const Bytes& other, const Bytes& playing)> rewrite;
    Outcome outcome;
  };
  using enum Outcome;
  const Case cases[] = {
      {"another format", [](const Bytes& other, const Bytes&) { return other; }, kPlays},
      {"its header alone",
       [](const Bytes&, const Bytes& playing) {
         return Bytes(playing.begin(), playing.begin() + 44);
       },
       kEnds},
      {"no WAV file", [](const Bytes&, const Bytes&) { return Bytes(1000, 'x'); }, kStopsWithError},
  };
  const Bytes other = testing_support::ReadFileBytes(Sox("48k-mono.wav", 48000, 1, 16, 2, kTone));
  player->SetLoop(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    stops = 0;
    const std::string path = Sox("loop.wav", 44100, 2, 16, 0.3, kTone);
    const Bytes playing = testing_support::ReadFileBytes(path);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    player->SetFileName(path);
    player->Start();
    ExpectTone(Measure(100), kTone);

    folder.Write("loop.wav", c.rewrite(other, playing));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino) << "not rewritten in place";
    if (c.outcome == kPlays) {
      ExpectTone(Measure(400), kTone);
      EXPECT_EQ(input.InputPin().WaveFormat().nSamplesPerSec, 48000u);
      EXPECT_EQ(input.InputPin().WaveFormat().nChannels, 1u);
      EXPECT_TRUE(player->Enabled());
      EXPECT_TRUE(errors.empty());
    } else {
      EXPECT_TRUE(RunUntilStopped(1000)) << "still playing";
      EXPECT_FALSE(player->Enabled());
      EXPECT_FALSE(player->Opened());
      std::vector<std::string> expected;
      if (c.outcome == kStopsWithError) {
        expected.push_back(
            Format("Can't open file : %s . %u", path.c_str(), wavefile::kErrBadFormat));
      }
      EXPECT_EQ(errors, expected);
    }
    player->Stop();
    executor.Drain();
  }
}

}  // namespace
}  // namespace vx
