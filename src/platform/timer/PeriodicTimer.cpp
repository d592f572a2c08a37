#include "platform/timer/PeriodicTimer.h"

#include <atomic>
#include <cstdint>

#include "platform/runtime/BasicThread.h"
#include "platform/runtime/Futex.h"
#include "platform/timer/TimerGrid.h"

namespace vx::timer {

namespace {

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
    if (alerts == handled_ && !Terminated()) {
      runtime::futex::WaitUntil(alerts_, alerts, grid_.Deadline());
    }
    if (Terminated()) return;
    const TimerGrid::Clock::time_point now = TimerGrid::Clock::now();
    if (const std::uint32_t seen = alerts_.load(); seen != handled_) {
      handled_ = seen;
      grid_.Wake(now);
      return;
    }
    if (now < grid_.Deadline()) return;
    grid_.Next(callback_(grid_.Call(now)));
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
  std::uint32_t handled_ = 0;  // the alerts seen
  TimerGrid grid_{TimerGrid::Clock::now()};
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
