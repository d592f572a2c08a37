// A WAV file played on the real 1 ms timer as the main window plays it: the
// player (looping a tone file of the given rate, channels and bits) into a
// mixer with the main window's output (44.1 kHz stereo, 1024 samples a
// buffer) into the spectrum (Order 8).
//
// PlayAtRate, over 5 s after a settling second: pace_pct, the spectrum frames
// against the 172.27 a second of real time (100 keeps real time), and cpu_pct,
// the process's CPU time over that time (100 is one core). The highest rate
// the chain accepts must keep real time.
//
// PaceAtRate, over 20 s after a settling second: the long-run pace of each
// rate on the real clock. The mixer takes Round(1024 × rate ÷ 44100) samples of
// the file a pass (the count), so a file paced exactly makes rate ÷ count
// passes a second: count_pct is that pace of the spectrum's frames against
// real time (100.95 at 1000 Hz, whose count is 23 for 23.22), pace_pct the
// measured one and off_pct how far it is from the count's. The measure is the
// player's frames, timed as it makes them (its progress pin) and fitted by
// least squares: the file's samples a second against its rate. With `mixer`
// 0 the player feeds the spectrum alone, whose frames then come at rate ÷ 256
// a second (count_pct 100), and the player's clock is the only one on the
// timer. A slow file reaches the spectrum in bursts (a second of 1000 Hz is
// 44 passes at once): spectrum_pct fits the first frames of the bursts, and
// window_pct, the frames that fell inside the window, is how a plain count
// reads it (up to a burst off).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "MainWindowMixer.h"
#include "StartedUpMain.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALWavePlayer.h"
#include "platform/pins/OWInt64TimeRangedStatePin.h"
#include "platform/runtime/LockComponent.h"
#include "platform/runtime/MainThread.h"
#include "spectrum/ALSpectrum.h"
#include "support/WaveFileWriter.h"

namespace {

using namespace vx;
using namespace std::chrono_literals;

using Clock = std::chrono::steady_clock;

constexpr double kOutputRate = 44100;
constexpr double kFramesPerSecond = kOutputRate / 256;
constexpr auto kSettle = 1s;
constexpr auto kMeasured = 5s;
constexpr auto kPaceMeasured = 20s;
// Frames closer than this to the one before belong to the same burst of passes.
constexpr auto kBurstGap = 1ms;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// About half a second of a 1033.6 Hz tone at half scale, in whole frames of
// 1024 (a short last frame would cost each loop a frame's time).
std::string ToneFile(const testing_support::ScratchFolder& folder, std::uint32_t rate,
                     std::uint16_t channels, std::uint16_t bits) {
  const std::uint32_t frames = std::max<std::uint32_t>(rate / 2048, 1) * 1024;
  const std::uint32_t bytes = bits / 8u;
  testing_support::Bytes data;
  data.reserve(std::size_t{frames} * channels * bytes);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double x = 0.5 * std::sin(2 * std::numbers::pi * 1033.59375 * i / rate);
    const auto value = static_cast<std::int64_t>(std::lround(x * std::ldexp(1.0, bits - 1)));
    for (std::uint16_t c = 0; c < channels; ++c) {
      for (std::uint32_t b = 0; b < bytes; ++b) {
        // 8-bit PCM is unsigned.
        const std::int64_t stored = bits == 8 ? value + 128 : value;
        data.push_back(static_cast<std::uint8_t>(stored >> (8 * b)));
      }
    }
  }
  return folder.Write("tone.wav",
                      testing_support::RiffWriter()
                          .Chunk("fmt ", testing_support::PlainRecord(
                                             {.channels = channels, .rate = rate, .bits = bits}))
                          .Chunk("data", data)
                          .File());
}

// The times of the spectrum's frames of the first channel, kept from its
// thread without a lock (room for every frame of a run, the rest dropped).
class FrameTimes {
 public:
  FrameTimes() : times_(1 << 18) {}
  void Add() {
    const std::size_t at = count_.fetch_add(1, std::memory_order_relaxed);
    if (at < times_.size()) times_[at] = Clock::now();
  }
  std::int64_t Count() const { return count_.load(std::memory_order_acquire); }

  struct Pace {
    double frames_per_s = 0;  // the slope of the frames counted against their times
    double window_per_s = 0;  // the frames inside the window over its length
  };
  // Over [from, to]; read once the frames have stopped. The frames counted
  // before each frame (or each burst's first, with `bursts`) against its
  // time, fitted by least squares: a thread that wakes late moves one point,
  // not the whole pace.
  Pace Measure(Clock::time_point from, Clock::time_point to, bool bursts) const {
    const std::size_t count = std::min<std::size_t>(Count(), times_.size());
    std::int64_t inside = 0;
    double n = 0, st = 0, sf = 0, stt = 0, stf = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Clock::time_point t = times_[i];
      if (t < from || t > to) continue;
      ++inside;
      const bool startsBurst = i == 0 || t - times_[i - 1] >= kBurstGap;
      if (bursts && !startsBurst) continue;
      const double x = std::chrono::duration<double>(t - from).count();
      const auto y = static_cast<double>(i);
      n += 1;
      st += x;
      sf += y;
      stt += x * x;
      stf += x * y;
    }
    Pace pace;
    pace.window_per_s =
        static_cast<double>(inside) / std::chrono::duration<double>(to - from).count();
    if (n >= 2) pace.frames_per_s = (n * stf - st * sf) / (n * stt - st * st);
    return pace;
  }

 private:
  std::vector<Clock::time_point> times_;
  std::atomic<std::size_t> count_{0};
};

void PlayAtRate(benchmark::State& state) {
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  const auto channels = static_cast<std::uint16_t>(state.range(1));
  const auto bits = static_cast<std::uint16_t>(state.range(2));
  const testing_support::ScratchFolder folder;
  const std::string file = ToneFile(folder, rate, channels, bits);
  runtime::ManualMainThreadExecutor executor;  // nothing is queued: looping, not synchronised

  const runtime::ComponentPtr<TALAudioMixer> mixer = bench::MainWindowMixer();
  const runtime::ComponentPtr<TALSpectrum> spectrum(runtime::NewComponent<TALSpectrum>(nullptr));
  spectrum->SetSynchronize(false);
  std::atomic<std::int64_t> frames{0};
  spectrum->SetOnFrequencyResult([&](TALSpectrum&, int channel, double, double) {
    if (channel == 0) ++frames;
  });
  mixer->OutputPin().Connect(spectrum->InputPin());
  const runtime::ComponentPtr<TALWavePlayer> player(runtime::NewComponent<TALWavePlayer>(nullptr));
  player->OutputPin().Connect(mixer->AddChannel().InputPin());
  player->SetLoop(true);
  player->SetFileName(file);

  double pace = 0;
  double cpu = 0;
  for (auto _ : state) {
    player->Start();
    std::this_thread::sleep_for(kSettle);
    const std::int64_t before = frames;
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kMeasured);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    pace = static_cast<double>(frames - before) / (took.count() * kFramesPerSecond);
    cpu = (CpuSeconds() - cpuBefore) / took.count();
    state.SetIterationTime(took.count());
    player->Stop();
  }
  state.counters["pace_pct"] = 100 * pace;
  state.counters["cpu_pct"] = 100 * cpu;
}
BENCHMARK(PlayAtRate)
    ->ArgNames({"rate", "channels", "bits"})
    ->Args({44100, 2, 16})
    ->Args({96000, 2, 16})  // a common file rate, converted
    ->Args({384000, 2, 24})
    ->Args({10240000, 1, 16})  // the highest rate accepted
    ->Args({10240000, 2, 32})
    ->Args({8000, 1000, 16})
    ->Args({44100, 1024, 16})  // many channels at the mixer's rate
    ->Args({44100, 4096, 16})
    ->Args({44100, 16383, 16})  // the most channels
    ->Args({1000, 16383, 8})    // the most channels at the lowest rate
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The mixer's samples of the file a pass: Round(1024 × rate ÷ 44100).
double MixerCount(double rate) {
  return std::nearbyint(1024 * rate / kOutputRate);
}

void PaceAtRate(benchmark::State& state) {
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  const bool throughMixer = state.range(1) != 0;
  const testing_support::ScratchFolder folder;
  const std::string file = ToneFile(folder, rate, 1, 16);
  runtime::ManualMainThreadExecutor executor;  // nothing is queued: looping, not synchronised

  const runtime::ComponentPtr<TALSpectrum> spectrum(runtime::NewComponent<TALSpectrum>(nullptr));
  spectrum->SetSynchronize(false);
  FrameTimes times;
  spectrum->SetOnFrequencyResult([&](TALSpectrum&, int channel, double, double) {
    if (channel == 0) times.Add();
  });
  const runtime::ComponentPtr<TALAudioMixer> mixer = bench::MainWindowMixer();
  const runtime::ComponentPtr<TALWavePlayer> player(runtime::NewComponent<TALWavePlayer>(nullptr));
  if (throughMixer) {
    mixer->OutputPin().Connect(spectrum->InputPin());
    player->OutputPin().Connect(mixer->AddChannel().InputPin());
  } else {
    player->OutputPin().Connect(spectrum->InputPin());
  }
  player->SetLoop(true);
  player->SetFileName(file);
  // The player's frames, each of 1024 samples, timed as it makes them.
  FrameTimes made;
  const runtime::ComponentPtr<runtime::TLockComponent> control(
      runtime::NewComponent<runtime::TLockComponent>(nullptr));
  const PinPtr<TOWDispatchSinkPin> progress = NewPin<TOWDispatchSinkPin>(
      control.get(),
      [&](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation& operation) {
        if (operation->IsType<TOWInt64TimeRangedStateOperation>()) made.Add();
        return TOWNotifyResult();
      },
      control->LockPtr());
  progress->AddStreamType(IOWInt64Stream, true, {});
  player->ProgressPin().Connect(*progress);

  // Spectrum frames a second: at real time, and as the count paces the file.
  const double nominal = throughMixer ? kFramesPerSecond : rate / 256.0;
  const double counted = throughMixer ? 4 * rate / MixerCount(rate) : nominal;
  FrameTimes::Pace spectrumPace;
  FrameTimes::Pace playerPace;
  for (auto _ : state) {
    player->Start();
    const auto from = Clock::now() + kSettle;
    const auto to = from + kPaceMeasured;
    std::this_thread::sleep_until(to);
    player->Stop();
    spectrumPace = times.Measure(from, to, true);
    playerPace = made.Measure(from, to, false);
    state.SetIterationTime(std::chrono::duration<double>(to - from).count());
  }
  // The file's samples a second against its rate: what the count turns into passes.
  const double filePace = 1024 * playerPace.frames_per_s / rate;
  state.counters["count_pct"] = 100 * counted / nominal;
  state.counters["pace_pct"] = 100 * filePace * counted / nominal;
  state.counters["off_pct"] = 100 * (filePace - 1);
  state.counters["spectrum_pct"] = 100 * spectrumPace.frames_per_s / nominal;
  state.counters["window_pct"] = 100 * spectrumPace.window_per_s / nominal;
}
BENCHMARK(PaceAtRate)
    ->ArgNames({"rate", "mixer"})
    ->Args({1000, 1})
    ->Args({2000, 1})
    ->Args({8000, 1})
    ->Args({44100, 1})
    ->Args({96000, 1})
    ->Args({10240000, 1})
    ->Args({1000, 0})
    ->Args({2000, 0})
    ->Args({8000, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return vx::bench::RunStartedUp(argc, argv);
}
