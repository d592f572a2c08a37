#pragma once
// What the main window's tests share: the virtual sound devices the window
// finds, the reports of the application's default exception handling, and a
// wait that keeps the event loop running.

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/ExceptionReport.h"
#include "support/VirtualWave.h"

namespace vx::testing_app {

// Bin 6 of a 256-sample frame at 44100 Hz.
inline constexpr double kToneFrequency = 1033.59375;
inline const std::vector<std::string> kCaptureDevices = {"Virtual input A", "Virtual input B"};

// Two capture devices and one playback device, whose capture records a sine of
// kToneFrequency in every channel; with `realTime` the devices run on their own
// as sound cards do, else the test hands buffers back.
class VirtualDevices : public testing_support::ScopedVirtualWave {
 public:
  explicit VirtualDevices(bool realTime) {
    wave::VirtualWaveBackend& backend = **this;
    backend.SetDevices(wave::WaveDirection::Capture, kCaptureDevices);
    backend.SetDevices(wave::WaveDirection::Playback, {"Virtual output"});
    backend.SetSignal([](std::uint64_t frame, std::uint32_t) {
      const double phase = 2 * std::numbers::pi * kToneFrequency * static_cast<double>(frame);
      return static_cast<std::int32_t>(std::lround(8000 * std::sin(phase / 44100)));
    });
    backend.SetRealTime(realTime);
  }
};

// The messages of the application's default exception report while it lives.
class ReportedExceptions {
 public:
  ReportedExceptions()
      : previous_(ui::SetExceptionReporter(
            [this](const std::string& message) { messages_.push_back(message); })) {}
  ~ReportedExceptions() { ui::SetExceptionReporter(previous_); }
  ReportedExceptions(const ReportedExceptions&) = delete;
  ReportedExceptions& operator=(const ReportedExceptions&) = delete;

  const std::vector<std::string>& Messages() const { return messages_; }
  // The messages so far, which are then forgotten.
  std::vector<std::string> Take() { return std::exchange(messages_, {}); }

 private:
  std::vector<std::string> messages_;  // the user-interface thread only
  ui::ExceptionReporter previous_;
};

// Runs the event loop until `condition` holds; false when it still does not after 10 s.
inline bool ProcessUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vx::testing_app
