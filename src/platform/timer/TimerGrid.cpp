#include "platform/timer/TimerGrid.h"

#include <algorithm>

namespace vx::timer {

void TimerGrid::Wake(Clock::time_point now) {
  const Clock::time_point next = last_ + ((now - last_) / kPeriod + 1) * kPeriod;
  deadline_ = std::min(deadline_, next);
}

int TimerGrid::Call(Clock::time_point now) {
  // The milliseconds asked for count whole, however long they were: the
  // catch-up limit is for a stall beyond them.
  const std::int64_t asked = (deadline_ - last_) / kPeriod;
  const std::int64_t passed = (now - last_) / kPeriod;
  last_ += passed * kPeriod;
  return static_cast<int>(
      std::max<std::int64_t>(1, std::min(passed, asked + kMaxCatchUpMilliseconds)));
}

void TimerGrid::Next(int milliseconds) {
  deadline_ = last_ + std::max(milliseconds, 1) * kPeriod;
}

}  // namespace vx::timer
