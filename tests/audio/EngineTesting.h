#pragma once
// What the tests of the whole audio engine share: a watchdog that fails a test
// that hangs, the noise path of the main window (white noise feeding both
// inputs of a real-to-audio converter), a mixer with the main window's output
// format, the dominant frequencies of its output, the manual clocks run by
// the millisecond, and a PCM tone file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio/ALAudioMixer.h"
#include "audio/ALRealToAudio.h"
#include "audio/SLRandomGen.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/ManualTimerSource.h"
#include "spectrum/ALSpectrum.h"
#include "support/WaveFileWriter.h"

namespace vx::testing_engine {

// Ends the test program with a failure when it is still alive after `limit`:
// a hang fails the test instead of holding the suite.
class Watchdog {
 public:
  explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(10))
      : what_(std::move(what)), thread_([this, limit] {
          std::unique_lock guard(mutex_);
          if (!changed_.wait_for(guard, limit, [&] { return disarmed_; })) {
            std::fprintf(stderr, "Watchdog: %s did not return within %lld s\n", what_.c_str(),
                         static_cast<long long>(limit.count()));
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      const std::lock_guard guard(mutex_);
      disarmed_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  const std::string what_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool disarmed_ = false;
  std::thread thread_;  // last: it starts once the rest exists
};

// Runs `action` under a watchdog and answers how long it took, in milliseconds.
template <class Action>
double TimedUnderWatchdog(const std::string& what, Action&& action) {
  const Watchdog watchdog(what);
  const auto start = std::chrono::steady_clock::now();
  action();
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
  std::printf("[ measured ] %s: %.1f ms\n", what.c_str(), took.count());
  return took.count();
}

// The main window's noise path: noise at 100000 Hz, 1024 samples per buffer,
// -20000 … 20000, feeding both inputs of a real-to-audio converter.
struct NoisePath {
  NoisePath() {
    noise->SetLow(-20000);
    noise->SetHigh(20000);
    noise->SetSeed(31192);
    noise->OutputPin().Connect(converter->InputPin(0));
    noise->OutputPin().Connect(converter->InputPin(1));
  }
  TALOWAudioSourcePin& Output() { return converter->OutputPin(); }

  runtime::ComponentPtr<TSLRandomGen> noise{runtime::NewComponent<TSLRandomGen>(nullptr)};
  runtime::ComponentPtr<TALRealToAudio> converter{runtime::NewComponent<TALRealToAudio>(nullptr)};
};

// A spectrum whose input takes a mixer's output, keeping the dominant
// frequency of each frame of channel 0 as the delivering thread (the mixer's
// clock thread) makes it.
class DominantFrequencies {
 public:
  DominantFrequencies() {
    spectrum_->SetSynchronize(false);
    spectrum_->SetOnFrequencyResult([this](TALSpectrum&, int channel, double frequency, double) {
      if (channel != 0) return;
      const std::lock_guard guard(mutex_);
      frequencies_.push_back(frequency);
    });
  }
  TALOWAudioSinkPin& InputPin() { return spectrum_->InputPin(); }
  // Those since the last call.
  std::vector<double> Take() {
    const std::lock_guard guard(mutex_);
    return std::exchange(frequencies_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<double> frequencies_;  // under mutex_
  runtime::ComponentPtr<TALSpectrum> spectrum_{runtime::NewComponent<TALSpectrum>(nullptr)};
};

// Whether a thread of this process other than the caller is running or
// waiting for a processor (state R in /proc): a clock thread that a tick woke
// is, until it has served the tick and waits again.
inline bool OtherThreadsRunnable() {
  const std::string self = std::to_string(::gettid());
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    if (task.path().filename() == self) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the parenthesised name, which may hold spaces.
    const std::size_t close = line.rfind(") ");
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R') {
      return true;
    }
  }
  return false;
}

// Lets `ms` milliseconds of `timer` pass and runs what the clock threads
// queued for the user-interface thread. Each millisecond waits until the
// threads it woke have served it (or a second has passed), so that a loaded
// machine slows a test down instead of starving the chain it drives.
inline void RunClocks(timer::ManualTimerSource& timer, runtime::ManualMainThreadExecutor& executor,
                      int ms) {
  for (int i = 0; i < ms; ++i) {
    timer.Advance(1);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    do {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    } while (OtherThreadsRunnable() && std::chrono::steady_clock::now() < limit);
    executor.Drain();
  }
}

// A mixer that counts its passes (each output buffer made or tried).
class TCountingMixer : public TALAudioMixer {
 public:
  using TALAudioMixer::TALAudioMixer;
  int Passes() const { return passes_; }

 protected:
  bool CalculateSendOutput() override {
    ++passes_;
    return TALAudioMixer::CalculateSendOutput();
  }

 private:
  std::atomic<int> passes_{0};
};

// A mixer with the main window's output: 44100 Hz, 2 channels of 16 bits, 1024 samples.
template <class Mixer = TALAudioMixer>
runtime::ComponentPtr<Mixer> MainMixer() {
  runtime::ComponentPtr<Mixer> mixer{runtime::NewComponent<Mixer>(nullptr)};
  mixer->AudioFormat().SetSampleRate(44100);
  mixer->AudioFormat().SetChannels(2);
  mixer->AudioFormat().SetBits(16);
  mixer->AudioFormat().SetBufferSize(1024);
  mixer->AudioFormat().SetEnabled(true);
  return mixer;
}

// A 16-bit stereo PCM file at 44100 Hz: a sine of `frequency` Hz and amplitude
// 10000 on both channels, `seconds` long.
inline std::string ToneFile(const testing_support::ScratchFolder& folder, const std::string& name,
                            double frequency, double seconds) {
  const auto frames = static_cast<std::uint32_t>(seconds * 44100);
  testing_support::Bytes data;
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto value = static_cast<std::int16_t>(
        std::lround(10000 * std::sin(2 * 3.14159265358979323846 * frequency * i / 44100)));
    for (int channel = 0; channel < 2; ++channel) {
      testing_support::PutU16(data, static_cast<std::uint16_t>(value));
    }
  }
  const testing_support::Bytes record = testing_support::PlainRecord({});
  return folder.Write(
      name, testing_support::RiffWriter().Chunk("fmt ", record).Chunk("data", data).File());
}

// A sine of `tone` Hz at half scale on every channel, `samples` long, written
// by sox (as a user's tools write it) in its `encoding` (its default for the
// bits when empty) into `folder`.
inline std::string SoxTone(const testing_support::ScratchFolder& folder, const std::string& name,
                           std::uint32_t rate, std::uint32_t channels, int bits, long long samples,
                           double tone, const std::string& encoding = "") {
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

}  // namespace vx::testing_engine
