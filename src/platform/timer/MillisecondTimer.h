#pragma once
// The 1 ms timer that paces the clock generators.
//
// A paced timer calls its callback on a thread of the timer's own, at most once
// per millisecond, with the whole milliseconds elapsed since its previous call
// (or its start); the callback answers after how many milliseconds it wants the
// next call. So a user that needs nothing for a while lets the thread sleep,
// and the milliseconds it slept through arrive together in one call. Wake asks
// for a call at the next whole millisecond after all (for a user whose needs
// changed while the timer slept). StartMillisecondTimer starts the plain form:
// one call per elapsed millisecond.
//
// Which kind of timer starts is decided by the installed timer source: the
// periodic timer of PeriodicTimer.h unless a test has installed a
// ManualTimerSource, whose timers the test drives by hand.

#include <cstdint>
#include <functional>
#include <memory>

namespace vx::timer {

using TimerCallback = std::function<void()>;
// `elapsed` (at least 1) milliseconds passed; answers the milliseconds until
// the next call is wanted (values below 1 count as 1).
using PacedTimerCallback = std::function<int(int elapsed)>;

// A running timer. Destroying it stops it: no call starts afterwards, and a call
// in progress completes before the destructor returns (so never destroy it from
// inside its own callback).
class IMillisecondTimer {
 public:
  virtual ~IMillisecondTimer() = default;
  // The next call comes at the next whole millisecond, whatever the last call
  // answered. From any thread; never blocks.
  virtual void Wake() = 0;
};

class ITimerSource {
 public:
  virtual ~ITimerSource() = default;
  virtual std::unique_ptr<IMillisecondTimer> Start(PacedTimerCallback callback) = 0;
  // The source's time in milliseconds.
  virtual std::int64_t Milliseconds() const = 0;
};

// Installs `source` for the timers started from now on; nullptr brings back the
// periodic timer. Timers already running are not affected.
void InstallTimerSource(ITimerSource* source);

std::unique_ptr<IMillisecondTimer> StartPacedTimer(PacedTimerCallback callback);
// The timers' time in milliseconds from an arbitrary origin: a steady clock, or
// the installed source's time (a manual source's passes only with Advance).
std::int64_t Milliseconds();
std::unique_ptr<IMillisecondTimer> StartMillisecondTimer(TimerCallback callback);

// The plain callback as a paced one: one call per elapsed millisecond.
PacedTimerCallback EveryMillisecond(TimerCallback callback);

}  // namespace vx::timer
