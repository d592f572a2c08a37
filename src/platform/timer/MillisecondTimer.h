#pragma once
// The 1 ms timer that paces the clock generators.
//
// StartMillisecondTimer starts a timer that calls its callback once per elapsed
// millisecond, on a thread of the timer's own, until the returned handle is
// destroyed. Which kind of timer it starts is decided by the installed timer
// source: the periodic timer of PeriodicTimer.h unless a test has installed a
// ManualTimerSource, whose timers the test drives by hand.

#include <functional>
#include <memory>

namespace vx::timer {

using TimerCallback = std::function<void()>;

// A running timer. Destroying it stops it: no call starts afterwards, and a call
// in progress completes before the destructor returns (so never destroy it from
// inside its own callback).
class IMillisecondTimer {
 public:
  virtual ~IMillisecondTimer() = default;
};

class ITimerSource {
 public:
  virtual ~ITimerSource() = default;
  virtual std::unique_ptr<IMillisecondTimer> Start(TimerCallback callback) = 0;
};

// Installs `source` for the timers started from now on; nullptr brings back the
// periodic timer. Timers already running are not affected.
void InstallTimerSource(ITimerSource* source);

std::unique_ptr<IMillisecondTimer> StartMillisecondTimer(TimerCallback callback);

}  // namespace vx::timer
