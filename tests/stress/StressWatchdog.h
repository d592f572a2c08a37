#pragma once
// Watches the operations in progress (OperationLog.h): each one that has run
// for over a second is reported once, as it happens, with the stacks of every
// thread (StackDump.h) written to a file and summarised; one that runs so long
// that it can only be a hang ends the process after the report `onHang` prints.
//
// The user-interface thread also runs work that is no operation: the calls
// queued for it and the handlers of its own timers. Its event loop beats
// (Beat, from a timer of that thread); a beat that is over a second late while
// the thread runs no operation is reported and listed like a slow operation,
// as "ui.event-loop".
//
// Threads: a thread of its own, from construction to destruction; Beat on the
// user-interface thread. The time a dump stands the process still is left out
// of the operations' durations.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "stress/OperationLog.h"

namespace vx::stress {

class StressWatchdog {
 public:
  static constexpr std::chrono::seconds kHang{60};
  // A dump stands the process still for seconds: a few per run, apart.
  static constexpr int kMaxDumps = 8;
  static constexpr std::chrono::seconds kDumpSpacing{20};

  // Dumps go to files named `dumpPrefix` followed by their number; `ui` is
  // the slot of the user-interface thread.
  StressWatchdog(OperationLog& log, OperationLog::Slot& ui, std::string dumpPrefix,
                 std::function<void()> onHang);
  ~StressWatchdog();
  StressWatchdog(const StressWatchdog&) = delete;
  StressWatchdog& operator=(const StressWatchdog&) = delete;

  // The user-interface thread's event loop has turned.
  void Beat() { last_beat_ = log_.RunningTime(); }

 private:
  void Watch();
  // The event loop's beat: a late one is reported, and listed once it comes.
  void WatchEventLoop();
  void ReportSlow(OperationLog::Slot& slot, const char* operation, std::uint64_t serial,
                  std::chrono::nanoseconds elapsed);
  [[noreturn]] void EndOnHang(const std::string& what);
  // The stacks of every thread, summarised, with where the whole dump is;
  // unless `always`, only while the run's dumps last and apart.
  std::string Stacks(bool always = false);

  OperationLog& log_;
  OperationLog::Slot& ui_;
  const std::string dump_prefix_;
  const std::function<void()> on_hang_;
  int dumps_ = 0;                        // the watchdog thread only
  Clock::time_point last_dump_{};        // the watchdog thread only
  std::vector<std::uint64_t> reported_;  // per slot: the serial last reported; the thread only
  std::atomic<std::int64_t> last_beat_;  // RunningTime() at the last beat
  std::int64_t late_beat_ = -1;          // the beat found late; -1: none; the thread only
  std::int64_t last_busy_ = 0;           // RunningTime() when a UI operation was last seen
  std::string late_stacks_;              // seen while it was late; the thread only
  std::mutex mutex_;
  std::condition_variable stop_cv_;
  bool stop_ = false;   // under mutex_
  std::thread thread_;  // last: it starts once the rest exists
};

}  // namespace vx::stress
