#pragma once
// The real timer: one thread that sleeps until an absolute CLOCK_MONOTONIC
// deadline on the 1 ms grid that started with the timer (TimerGrid.h), so the
// long-run rate does not drift with the time the calls take. Each call passes
// the whole milliseconds since the previous one; the callback's answer places
// the next deadline, so between calls the thread sleeps as long as it was
// told. After a stall beyond that it passes at most kMaxCatchUpMilliseconds
// more; the rest is dropped and the timer goes on from the present.

#include <memory>

#include "platform/timer/MillisecondTimer.h"
#include "platform/timer/TimerGrid.h"

namespace vx::timer {

std::unique_ptr<IMillisecondTimer> StartPeriodicTimer(PacedTimerCallback callback);
std::unique_ptr<IMillisecondTimer> StartPeriodicTimer(TimerCallback callback);

}  // namespace vx::timer
