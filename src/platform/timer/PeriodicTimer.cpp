#include "platform/timer/PeriodicTimer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/runtime/BasicThread.h"

namespace vx::timer {

namespace {

// libstdc++'s steady clock is CLOCK_MONOTONIC, and waits on it use that clock.
using Clock = std::chrono::steady_clock;
constexpr Clock::duration kPeriod = std::chrono::milliseconds(1);

class TimerThread final : public runtime::TBasicThread {
 public:
  explicit TimerThread(PacedTimerCallback callback)
      : TBasicThread("PeriodicTimer"), callback_(std::move(callback)) {}

  void Wake() {
    const std::lock_guard guard(mutex_);
    woken_ = true;
    changed_.notify_all();
  }

  void Terminate() override {
    TBasicThread::Terminate();
    const std::lock_guard guard(mutex_);
    changed_.notify_all();
  }

 protected:
  void RunStep() override {
    std::unique_lock guard(mutex_);
    changed_.wait_until(guard, deadline_, [&] { return woken_ || Terminated(); });
    if (Terminated()) return;
    const Clock::time_point now = Clock::now();
    if (woken_) {
      woken_ = false;
      // The next call at the next whole millisecond of the grid.
      const Clock::time_point next = last_ + ((now - last_) / kPeriod + 1) * kPeriod;
      deadline_ = std::min(deadline_, next);
      return;
    }
    if (now < deadline_) return;
    const std::int64_t passed = (now - last_) / kPeriod;
    last_ += passed * kPeriod;
    const int elapsed = static_cast<int>(std::min<std::int64_t>(passed, kMaxCatchUpCalls));
    guard.unlock();
    const int next = std::max(callback_(elapsed), 1);
    guard.lock();
    deadline_ = last_ + next * kPeriod;
  }

 private:
  const PacedTimerCallback callback_;
  std::mutex mutex_;  // guards the fields below
  std::condition_variable changed_;
  bool woken_ = false;
  Clock::time_point last_ = Clock::now();  // the grid point of the last call (or the start)
  Clock::time_point deadline_ = last_ + kPeriod;
};

// Releasing the thread from the stopping thread terminates it and joins it.
class PeriodicTimer final : public IMillisecondTimer {
 public:
  explicit PeriodicTimer(PacedTimerCallback callback)
      : thread_(Make<TimerThread>(std::move(callback))) {}
  void Wake() override { thread_->Wake(); }

 private:
  IPtr<TimerThread> thread_;
};

}  // namespace

std::unique_ptr<IMillisecondTimer> StartPeriodicTimer(PacedTimerCallback callback) {
  return std::make_unique<PeriodicTimer>(std::move(callback));
}

std::unique_ptr<IMillisecondTimer> StartPeriodicTimer(TimerCallback callback) {
  return StartPeriodicTimer(EveryMillisecond(std::move(callback)));
}

}  // namespace vx::timer
