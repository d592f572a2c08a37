#pragma once
// The periodic timer's schedule, apart from its thread and its clock: calls
// fall on the 1 ms grid that began with the timer, so that the time a call
// takes, or a thread that wakes late, never moves the calls that follow.
//
// Each call passes the whole milliseconds since the previous one. Those the
// callback asked to sleep through all count; a call that comes later than it
// was due (the machine stalled) passes at most kMaxCatchUpMilliseconds beyond
// them, and the rest of the stall is dropped. A busy machine holds the thread
// up for tens of milliseconds, now and then for more than a hundred: up to a
// second is caught up, so that the clocks keep their long-run pace (their
// generators release the ticks owed at once); only a machine that slept for
// longer loses the time.

#include <chrono>
#include <cstdint>

#include "platform/runtime/Futex.h"

namespace vx::timer {

inline constexpr int kMaxCatchUpMilliseconds = 1000;

class TimerGrid {
 public:
  // CLOCK_MONOTONIC: the futex's deadlines are on it.
  using Clock = runtime::futex::Clock;
  static constexpr Clock::duration kPeriod = std::chrono::milliseconds(1);

  // The first call is due one millisecond after `start`.
  explicit TimerGrid(Clock::time_point start) : last_(start), deadline_(start + kPeriod) {}

  Clock::time_point Deadline() const { return deadline_; }
  // A wake at `now`: the next call at the next whole millisecond of the grid,
  // unless it was due sooner.
  void Wake(Clock::time_point now);
  // The call at `now`, not before the deadline: answers the milliseconds to
  // pass to the callback (at least 1).
  int Call(Clock::time_point now);
  // The callback's answer to the last call: the next one `milliseconds` (at
  // least 1) after it.
  void Next(int milliseconds);

 private:
  Clock::time_point last_;      // the grid point of the last call (or the start)
  Clock::time_point deadline_;  // when the next call is due
};

}  // namespace vx::timer
