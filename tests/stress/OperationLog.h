#pragma once
// What the stress program did: every operation of every thread, timed, and
// counted by its name; the operations that took over a second; the errors
// that operations raised and those that the window reported.
//
// Each thread that runs operations has a slot of its own (AddThread, before
// the threads start) through which the watchdog sees the operation in
// progress. Durations leave out the time the whole process stood still while
// the watchdog dumped its stacks (StopBegins, StopEnds), which no operation
// caused.
//
// Threads: Run on the slot's own thread; the watchdog reads the slots and
// attaches stack dumps. The threads share no lock here, so that the log adds
// no ordering between the operations of two threads that would hide a data
// race from ThreadSanitizer: a slot's counts are its own thread's until the
// threads have ended (the summary reads them then), its slow operations are
// guarded by its own mutex (shared with the watchdog only), and the stopped
// time is read through a sequence count.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vx::stress {

using Clock = std::chrono::steady_clock;

class OperationLog {
 public:
  static constexpr std::chrono::milliseconds kSlow{1000};
  static constexpr std::chrono::milliseconds kFailing{10000};

  // Nanoseconds from a fixed start; the steady clock unless a test drives it.
  using TimeSource = std::function<std::int64_t()>;
  static std::int64_t SteadyNow();

  explicit OperationLog(TimeSource now = SteadyNow) : now_(std::move(now)) {}

  struct SlowOperation {
    std::string name;
    std::string thread;
    double milliseconds;
    std::uint64_t serial;  // of the operation on its thread
    std::string stacks;    // what the watchdog saw while it ran; empty when it saw nothing
  };

  // The operations of one thread.
  struct Slot {
    explicit Slot(std::string threadName) : thread(std::move(threadName)) {}
    const std::string thread;
    // The operation in progress, for the watchdog.
    std::atomic<const char*> operation{nullptr};  // a literal; null while idle
    std::atomic<std::int64_t> started{0};         // RunningTime() at its start
    std::atomic<std::uint64_t> serial{0};         // operations begun on the thread
    std::atomic<std::uint64_t> watched{0};        // the serial the watchdog reports
    // The slot's own thread only, until the threads have ended.
    std::map<std::string, std::uint64_t> counts;
    std::map<std::string, std::uint64_t> errors;  // "operation: message"
    // Shared with the watchdog.
    std::mutex mutex;
    std::vector<SlowOperation> slow;  // under mutex
    std::string seen;  // the stacks of the operation in progress, when watched; under mutex
  };

  Slot& AddThread(std::string name);
  // Runs `operation` as the operation `name` (a literal) of the slot's
  // thread; an exception it raises is counted by its message and goes no further.
  void Run(Slot& slot, const char* name, const std::function<void()>& operation);
  // A message the window reported; on the user-interface thread only.
  void AddReport(const std::string& message) { ++reports_[message]; }

  // For the watchdog.
  std::deque<Slot>& Slots() { return slots_; }
  // How long the operation in progress on `slot` has taken; zero when none runs.
  std::chrono::nanoseconds Elapsed(const Slot& slot) const;
  // The process is about to stand still, or goes on again.
  void StopBegins();
  void StopEnds();
  // Nanoseconds in which the process did not stand still, from a fixed start.
  std::int64_t RunningTime() const { return now_() - StoppedTime(); }
  // Something of `slot`'s thread that was no operation of its own (work
  // queued for the user-interface thread) took `took`.
  void AddSlow(Slot& slot, const char* name, std::chrono::nanoseconds took, std::string stacks);
  // The operation `serial` of `slot` is listed as slow whatever its time,
  // with `stacks` (what was seen while it ran) once they come.
  void Watch(Slot& slot, std::uint64_t serial) { slot.watched = serial; }
  void AttachStacks(Slot& slot, std::uint64_t serial, std::string stacks);

  // The summary, once the operations' threads have ended (or, for the slow
  // operations, at any time).
  std::map<std::string, std::uint64_t> Counts() const;
  std::map<std::string, std::uint64_t> Errors() const;
  const std::map<std::string, std::uint64_t>& Reports() const { return reports_; }
  std::vector<SlowOperation> SlowOperations();
  bool AnyFailingOperation();

 private:
  std::int64_t StoppedTime() const;

  const TimeSource now_;    // fixed at construction; any thread calls it
  std::deque<Slot> slots_;  // grown only before the threads start
  // The stopped time, written by the watchdog only: a reader that sees the
  // version change (or odd: a write in progress) reads again.
  std::atomic<std::uint64_t> stop_version_{0};
  std::atomic<std::int64_t> stopped_{0};          // nanoseconds of the stops that ended
  std::atomic<std::int64_t> stop_began_{0};       // now_() at the stop in progress; 0: none
  std::map<std::string, std::uint64_t> reports_;  // the user-interface thread only
};

// A time limit counted in the log's running time: the time the process stood
// still for a stack dump does not use it up, so a check never fails for a
// wait that the program itself imposed on the chain.
class RunningDeadline {
 public:
  RunningDeadline(const OperationLog& log, std::chrono::nanoseconds limit)
      : log_(log), start_(log.RunningTime()), limit_(limit) {}

  std::chrono::nanoseconds Taken() const {
    return std::chrono::nanoseconds(log_.RunningTime() - start_);
  }
  bool Passed() const { return Taken() > limit_; }

 private:
  const OperationLog& log_;
  const std::int64_t start_;
  const std::chrono::nanoseconds limit_;
};

}  // namespace vx::stress
