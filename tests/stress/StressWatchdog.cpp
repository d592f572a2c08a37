/*
 * Runs a polling thread that wakes every kPoll. On each pass it checks every thread's slot in the
 * operation log and then the user-interface thread's beat. An operation past OperationLog::kSlow
 * is reported once, and anything past kHang ends the process. A slow report prints at once, then
 * takes a stack dump and attaches it to the logged operation by its serial. A late beat is printed
 * when it is found, but it is added to the log as "ui.event-loop" only once the beat moves again,
 * so the entry carries the stall's real length.
 */
#include "stress/StressWatchdog.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "stress/StackDump.h"

namespace vx::stress {

namespace {

constexpr std::chrono::milliseconds kPoll{50};

double Milliseconds(std::chrono::nanoseconds time) {
  return std::chrono::duration<double, std::milli>(time).count();
}

}  // namespace

StressWatchdog::StressWatchdog(OperationLog& log, OperationLog::Slot& ui, std::string dumpPrefix,
                               std::function<void()> onHang)
    : log_(log),
      ui_(ui),
      dump_prefix_(std::move(dumpPrefix)),
      on_hang_(std::move(onHang)),
      reported_(log.Slots().size(), 0),
      last_beat_(log.RunningTime()),
      thread_([this] { Watch(); }) {
  pthread_setname_np(thread_.native_handle(), "vx.watchdog");
  if (!CanDumpStacks())
    std::printf("watchdog: gdb is not installed: slow operations get no stacks\n");
}

StressWatchdog::~StressWatchdog() {
  {
    const std::lock_guard guard(mutex_);
    // stop_ is set under the mutex so that the wait predicate in Watch cannot miss it between its
    // check and its sleep. join then waits for the pass in progress to finish.
    stop_ = true;
  }
  stop_cv_.notify_all();
  thread_.join();
}

void StressWatchdog::Watch() {
  std::unique_lock guard(mutex_);
  // The wait returns true only once stop_ is set, which ends the loop; each plain timeout makes
  // one pass. The lock is released during the pass, so the destructor can set stop_ meanwhile.
  while (!stop_cv_.wait_for(guard, kPoll, [this] { return stop_; })) {
    guard.unlock();
    std::size_t index = 0;
    for (OperationLog::Slot& slot : log_.Slots()) {
      const std::uint64_t serial = slot.serial.load();
      const char* operation = slot.operation.load();
      const std::chrono::nanoseconds elapsed = log_.Elapsed(slot);
      // A hang takes precedence: EndOnHang never returns, so no slow report is made for that
      // operation.
      if (operation != nullptr && elapsed >= kHang) {
        EndOnHang(std::string(operation) + " on " + slot.thread + " has run");
      }
      // Comparing the serial makes each operation reported once. The next operation in the same
      // slot has a new serial, so it can be reported in turn.
      if (operation != nullptr && elapsed >= OperationLog::kSlow && reported_[index] != serial) {
        reported_[index] = serial;
        ReportSlow(slot, operation, serial, elapsed);
      }
      ++index;
    }
    WatchEventLoop();
    guard.lock();
  }
}

void StressWatchdog::ReportSlow(OperationLog::Slot& slot, const char* operation,
                                std::uint64_t serial, std::chrono::nanoseconds elapsed) {
  log_.Watch(slot, serial);
  std::printf("watchdog: %s on %s has run for %.0f ms\n", operation, slot.thread.c_str(),
              Milliseconds(elapsed));
  std::fflush(stdout);
  std::string stacks = Stacks();
  std::printf("%s", stacks.c_str());
  std::fflush(stdout);
  log_.AttachStacks(slot, serial, std::move(stacks));
}

void StressWatchdog::WatchEventLoop() {
  const std::int64_t beat = last_beat_.load();
  // A beat was found late earlier, and the beat has since moved. The stall is logged with its
  // length from the late beat to the new one: a late beat at 2 s and a new one at 3.5 s give a 1.5
  // s entry.
  if (late_beat_ >= 0 && beat != late_beat_) {  // it beats again
    log_.AddSlow(ui_, "ui.event-loop", std::chrono::nanoseconds(beat - late_beat_),
                 std::move(late_stacks_));
    late_beat_ = -1;
  }
  // An operation of the thread is watched as such: the beat is late from its end on.
  if (ui_.operation.load() != nullptr) {
    last_busy_ = log_.RunningTime();
    return;
  }
  // Lateness counts from the later of the last beat and the last time an operation was seen. The
  // time an operation held the thread is therefore not charged to the event loop.
  const std::chrono::nanoseconds late(log_.RunningTime() - std::max(beat, last_busy_));
  if (late >= kHang) EndOnHang("the event loop of " + ui_.thread + " has not turned");
  // late_beat_ equal to beat means this stall is already reported, so each beat value is reported
  // at most once.
  if (late < OperationLog::kSlow || late_beat_ == beat) return;
  late_beat_ = beat;
  std::printf("watchdog: the event loop of %s has not turned for %.0f ms\n", ui_.thread.c_str(),
              Milliseconds(late));
  std::fflush(stdout);
  late_stacks_ = Stacks();
  std::printf("%s", late_stacks_.c_str());
  std::fflush(stdout);
}

void StressWatchdog::EndOnHang(const std::string& what) {
  std::printf("watchdog: %s for %lld s: the process ends\n", what.c_str(),
              static_cast<long long>(kHang.count()));
  // Passes always, ignoring the dump ration, since the process ends right after.
  std::printf("%s", Stacks(true).c_str());
  // on_hang_ runs before the flushes and _exit. _exit skips destructors, atexit handlers and stdio
  // flushing, so anything that is to be seen must be printed and flushed here.
  if (on_hang_) on_hang_();
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(3);
}

std::string StressWatchdog::Stacks(bool always) {
  if (!CanDumpStacks()) return "    (no stacks: gdb is not installed)\n";
  // The ration allows at most kMaxDumps dumps, at least kDumpSpacing apart. With a dump taken 12 s
  // ago, the next request gets only the note.
  if (!always && dumps_ >= kMaxDumps) return "    (no stacks: the run's dumps are used up)\n";
  if (!always && dumps_ > 0 && Clock::now() - last_dump_ < kDumpSpacing) {
    return "    (no stacks: the last dump was taken less than " +
           std::to_string(kDumpSpacing.count()) + " s ago)\n";
  }
  // Dumps are numbered from 1: the first goes to the prefix followed by "1.txt".
  const std::string file = dump_prefix_ + std::to_string(++dumps_) + ".txt";
  const auto started = Clock::now();
  log_.StopBegins();
  const std::string dump = DumpStacks(file);
  log_.StopEnds();
  last_dump_ = Clock::now();
  const std::chrono::nanoseconds took = last_dump_ - started;
  return "    stacks in " + file + " (the process stood still for up to " +
         std::to_string(static_cast<long long>(Milliseconds(took))) + " ms)\n" +
         SummarizeStacks(dump);
}

}  // namespace vx::stress
