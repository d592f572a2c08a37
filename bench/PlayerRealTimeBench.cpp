// A WAV file played on the real 1 ms timer as the main window plays it: the
// player (looping a tone file of the given rate, channels and bits) into a
// mixer with the main window's output (44.1 kHz stereo, 1024 samples a
// buffer) into the spectrum (Order 8). Over 5 s after a settling second:
// pace_pct, the spectrum frames against the 172.27 a second of real time (100
// keeps real time), and cpu_pct, the process's CPU time over that time (100 is
// one core). The highest rate the chain accepts must keep real time.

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

#include "StartedUpMain.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALWavePlayer.h"
#include "platform/runtime/MainThread.h"
#include "spectrum/ALSpectrum.h"
#include "support/WaveFileWriter.h"

namespace {

using namespace vx;
using namespace std::chrono_literals;

constexpr double kOutputRate = 44100;
constexpr double kFramesPerSecond = kOutputRate / 256;
constexpr auto kSettle = 1s;
constexpr auto kMeasured = 5s;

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

void PlayAtRate(benchmark::State& state) {
  const auto rate = static_cast<std::uint32_t>(state.range(0));
  const auto channels = static_cast<std::uint16_t>(state.range(1));
  const auto bits = static_cast<std::uint16_t>(state.range(2));
  const testing_support::ScratchFolder folder;
  const std::string file = ToneFile(folder, rate, channels, bits);
  runtime::ManualMainThreadExecutor executor;  // nothing is queued: looping, not synchronised

  const runtime::ComponentPtr<TALAudioMixer> mixer(runtime::NewComponent<TALAudioMixer>(nullptr));
  mixer->AudioFormat().SetSampleRate(kOutputRate);
  mixer->AudioFormat().SetChannels(2);
  mixer->AudioFormat().SetBits(16);
  mixer->AudioFormat().SetBufferSize(1024);
  mixer->AudioFormat().SetEnabled(true);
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
    ->Args({1000, 16383, 8})  // the most channels at the lowest rate
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return vx::bench::RunStartedUp(argc, argv);
}
