#pragma once
// The clock of the quiet time after a thread's failure report (BasicThread.h)
// replaced while one lives, so that a test lets seconds of it pass without
// waiting for them: a manual time that passes only with Advance, or a clock
// the test gives (the manual timer's, timer::Milliseconds, for components on
// their clocks). The steady clock comes back afterwards.

#include <atomic>
#include <cstdint>

#include "platform/runtime/BasicThread.h"

namespace vx::testing_support {

class ManualReportClock {
 public:
  // A manual time, from 0.
  ManualReportClock() : ManualReportClock(&Now) { now_ = 0; }
  explicit ManualReportClock(runtime::TBasicThread::ReportClock clock)
      : previous_(runtime::TBasicThread::SetReportClock(clock)) {}
  ~ManualReportClock() { runtime::TBasicThread::SetReportClock(previous_); }
  ManualReportClock(const ManualReportClock&) = delete;
  ManualReportClock& operator=(const ManualReportClock&) = delete;

  // Lets the manual time pass.
  void Advance(std::int64_t milliseconds) { now_ += milliseconds; }

 private:
  static std::int64_t Now() { return now_; }

  static inline std::atomic<std::int64_t> now_{0};  // read on the failing threads
  runtime::TBasicThread::ReportClock previous_;
};

}  // namespace vx::testing_support
