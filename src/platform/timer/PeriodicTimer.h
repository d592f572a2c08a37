#pragma once
// The real 1 ms timer: one thread that sleeps until absolute CLOCK_MONOTONIC
// deadlines 1 ms apart and calls its callback once per deadline passed, so the
// long-run rate does not drift with the time the calls take. After a stall it
// makes up the missed calls at once, at most kMaxCatchUpCalls of them; the
// calls missed beyond that are dropped and the timer goes on from the present.

#include <memory>

#include "platform/timer/MillisecondTimer.h"

namespace vx::timer {

inline constexpr int kMaxCatchUpCalls = 100;

std::unique_ptr<IMillisecondTimer> StartPeriodicTimer(TimerCallback callback);

}  // namespace vx::timer
