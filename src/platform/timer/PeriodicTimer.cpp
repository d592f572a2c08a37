#include "platform/timer/PeriodicTimer.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/runtime/BasicThread.h"

namespace vx::timer {

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr std::int64_t kPeriod = 1'000'000;  // 1 ms in nanoseconds

std::int64_t MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

void SleepUntil(std::int64_t deadline) {
  const timespec until{static_cast<time_t>(deadline / kNanosecondsPerSecond),
                       static_cast<long>(deadline % kNanosecondsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

class TimerThread final : public runtime::TBasicThread {
 public:
  explicit TimerThread(TimerCallback callback)
      : TBasicThread("PeriodicTimer"), callback_(std::move(callback)) {}

 protected:
  void RunStep() override {
    SleepUntil(deadline_);
    // One call for the deadline reached and one for each whole period slept past it.
    const std::int64_t periodsPassed =
        1 + std::max<std::int64_t>(0, MonotonicNow() - deadline_) / kPeriod;
    deadline_ += periodsPassed * kPeriod;
    const std::int64_t calls = std::min<std::int64_t>(periodsPassed, kMaxCatchUpCalls);
    for (std::int64_t i = 0; i < calls && !Terminated(); ++i) callback_();
  }

 private:
  const TimerCallback callback_;
  std::int64_t deadline_ = MonotonicNow() + kPeriod;  // touched by the timer's thread only
};

// Releasing the thread from the stopping thread terminates it and joins it.
class PeriodicTimer final : public IMillisecondTimer {
 public:
  explicit PeriodicTimer(TimerCallback callback)
      : thread_(Make<TimerThread>(std::move(callback))) {}

 private:
  IPtr<TimerThread> thread_;
};

}  // namespace

std::unique_ptr<IMillisecondTimer> StartPeriodicTimer(TimerCallback callback) {
  return std::make_unique<PeriodicTimer>(std::move(callback));
}

}  // namespace vx::timer
