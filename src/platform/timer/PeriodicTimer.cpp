#include "platform/timer/PeriodicTimer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/runtime/BasicThread.h"
#include "platform/runtime/Futex.h"

namespace vx::timer {

namespace {

// CLOCK_MONOTONIC: the futex's deadlines are on it.
using Clock = runtime::futex::Clock;
constexpr Clock::duration kPeriod = std::chrono::milliseconds(1);

class TimerThread final : public runtime::TBasicThread {
 public:
  explicit TimerThread(PacedTimerCallback callback)
      : TBasicThread("PeriodicTimer"), callback_(std::move(callback)) {}

  void Wake() { Alert(); }

  void Terminate() override {
    TBasicThread::Terminate();
    Alert();
  }

 protected:
  // One sleep to the deadline on the wake count's futex: a single system
  // call per due call, and one more only for a wake.
  void RunStep() override {
    const std::uint32_t alerts = alerts_.load();
    if (alerts == handled_ && !Terminated()) runtime::futex::WaitUntil(alerts_, alerts, deadline_);
    if (Terminated()) return;
    const Clock::time_point now = Clock::now();
    if (const std::uint32_t seen = alerts_.load(); seen != handled_) {
      handled_ = seen;
      // The next call at the next whole millisecond of the grid.
      const Clock::time_point next = last_ + ((now - last_) / kPeriod + 1) * kPeriod;
      deadline_ = std::min(deadline_, next);
      return;
    }
    if (now < deadline_) return;
    const std::int64_t passed = (now - last_) / kPeriod;
    last_ += passed * kPeriod;
    const int elapsed = static_cast<int>(std::min<std::int64_t>(passed, kMaxCatchUpCalls));
    const int next = std::max(callback_(elapsed), 1);
    deadline_ = last_ + next * kPeriod;
  }

 private:
  // A wake or the end: the sleep ends at once.
  void Alert() {
    alerts_.fetch_add(1);
    runtime::futex::Wake(alerts_, 1);
  }

  const PacedTimerCallback callback_;
  std::atomic<std::uint32_t> alerts_{0};  // wakes and the end, counted
  // The timer's thread only:
  std::uint32_t handled_ = 0;              // the alerts seen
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
