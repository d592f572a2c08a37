#pragma once
// Counted threads.
//
// A TBasicThread starts once its construction is complete (create it with
// Make<T>(...)), runs RunStep until it is terminated, and is ended by releasing
// it: the last release from another thread terminates it and waits for it to
// finish; the last release on the thread itself terminates it and frees the
// object when its loop has ended.
//
// Failing steps. A thread runs each piece of its work through RunReported
// (a clock generator's tick, a wave thread's notice, a filter thread's
// operation, a processing thread's queued procedure), so that no failure
// ends it. An exception that escapes a step is written, and the thread goes
// on with its next step:
//   - "<thread name> failed a step and goes on: <exception text>" on the
//     diagnostic channel, from the thread, for every failure;
//   - its owner's ThreadStepFailed(failure) on the user-interface thread
//     (Component.h), queued with the owner as the entry's owner; the window
//     shows the reports of one owner in one message box while it is open. So
//     that a fault that goes on is not one report a failure, a report starts
//     a quiet time of kReportQuietTime: the thread's failures until it is
//     over are only written and counted, and the first failure after it is
//     reported with that count added to its text ("<text> (and 41 more since
//     the last report)"; a device error keeps its code). Failures held back with
//     none after the quiet time are not reported: their lines say them. At
//     most one entry of a thread waits at a time: a failure reported while
//     it still waits is counted into it.
//   A thread without an owner raises the failure on the user-interface
//   thread instead (the executor's report). The entry is queued before the
//   line is written, so a reader of the line finds the report on its way.
// The stop rule: when kFailedStepsToStop of the thread's last
// kStepsToJudge steps have failed, its owner stops: a component that fails
// half its work is broken even when steps complete between the failures
// (ten failures in a row are one case of it), and one whose steps fail now
// and then (one in five) goes on. The rule counts steps, not time, so it
// judges alike on any machine and under any clock. "<thread name> failed
// <f> of its last <n> steps: <owner name> stops" is written (n is below
// kStepsToJudge while the thread has made fewer steps), and on the
// user-interface thread the owner runs StopFailingWork, then reports through
// ThreadStepFailed that it stopped, whatever the quiet time. That report
// takes the place of a failure's still waiting, stands for the failures
// held back before it, and starts a quiet time of its own. The count then
// starts afresh, and until a step completes the failures are only counted
// (the owner's stop is on its way): kFailedStepsToStop more among the next
// steps ask again. A thread without an owner has nothing to stop.
//
// The quiet time is measured on a steady clock in milliseconds, which
// SetReportClock replaces (tests pace it by hand).
//
// Threads and lifetimes: RunReported, the stop rule's count and the quiet
// time belong to the thread itself; the entry it queues shares only a small
// record with it. A terminated thread writes its line but queues nothing:
// its owner, which ends (terminates and waits for) its threads before it
// goes and drops their entries as it is destroyed, may be going away.
//
// An exception that escapes RunStep outside RunReported (none should) still
// ends the loop: "The thread <name> gave up: ..." is written and the
// exception is kept (FatalException).

#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "platform/rtl/Interfaces.h"

namespace vx::runtime {

class TComponent;

// Kept for the components that set it; threads of an unprivileged process all
// run at the normal priority.
enum class TThreadPriority {
  tpIdle,
  tpLowest,
  tpLower,
  tpNormal,
  tpHigher,
  tpHighest,
  tpTimeCritical
};
std::span<const std::string_view> EnumNames(TThreadPriority);

class IBasicThread : public virtual IInterface {
 public:
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;
  virtual const std::string& Name() const = 0;
  virtual TThreadPriority Priority() const = 0;
  virtual void SetPriority(TThreadPriority priority) = 0;
};

class TBasicThread : public TInterfacedObject, public virtual IBasicThread {
 public:
  static constexpr int kFailedStepsToStop = 10;
  // Half of them failing stops the owner; one in five failing does not.
  static constexpr int kStepsToJudge = 2 * kFailedStepsToStop;
  static constexpr std::int64_t kReportQuietTime = 5000;  // milliseconds

  // Milliseconds of a steady clock from any origin.
  using ReportClock = std::int64_t (*)();
  // Replaces the clock of the quiet time (null: the steady clock); answers
  // the previous one. From any thread.
  static ReportClock SetReportClock(ReportClock clock);

  explicit TBasicThread(std::string name);
  // Named after the owner (its name, or its class name when it has none), ".",
  // suffix; the owner receives the thread's failures.
  TBasicThread(TComponent& owner, std::string_view suffix);
  ~TBasicThread() override;

  void AfterConstruction() override;
  // Sets the terminated flag; overrides also wake the thread's waits.
  void Terminate() override;
  bool Terminated() const override { return terminated_.load(std::memory_order_acquire); }
  const std::string& Name() const override { return name_; }
  TThreadPriority Priority() const override { return priority_.load(); }
  void SetPriority(TThreadPriority priority) override { priority_.store(priority); }

  bool OnOwnThread() const { return std::this_thread::get_id() == id_.load(); }
  // Waits until the thread has finished (nothing on the thread itself).
  void WaitFor();
  std::exception_ptr FatalException() const;

 protected:
  virtual void RunStep() = 0;
  void LastReleased() noexcept override;

  // On the thread: runs `step`, one piece of the thread's work. Its exception
  // is handled as above and goes no further; its completion counts for the
  // stop rule as a step done.
  template <class Step>
  void RunReported(Step&& step) {
    try {
      step();
    } catch (...) {  // not given up: reported, and the thread goes on
      StepFailed();
      return;
    }
    CountStep(false);
    stopAsked_ = false;
  }

 private:
  struct PendingReport;

  void ExecuteLoop();
  // Adds a step to those judged by the stop rule.
  void CountStep(bool failed) {
    recentSteps_ = (recentSteps_ << 1) | (failed ? 1u : 0u);
    if (stepsJudged_ < kStepsToJudge) ++stepsJudged_;
  }
  // Inside RunReported's catch handler.
  void StepFailed();
  // Inside StepFailed: hands the owner's entry the failure being handled, or
  // the report of a stop when `stopped` is not empty, and queues the entry
  // unless it is queued already.
  void QueueReport(const std::string& stopped);

  const std::string name_;
  TComponent* const owner_ = nullptr;  // its failure paths run on the user-interface thread only
  const std::string ownerName_;        // as the owner was named when the thread was made
  const std::shared_ptr<PendingReport> pending_;  // shared with the queued entry, under its mutex
  // On the thread itself: the stop rule's steps, the latest in bit 0 (set:
  // failed), and how many of them count; whether a stop was asked since a
  // step last completed; the quiet time's end and the failures it held back.
  std::uint32_t recentSteps_ = 0;
  int stepsJudged_ = 0;
  bool stopAsked_ = false;
  std::int64_t quietUntil_ = std::numeric_limits<std::int64_t>::min();
  int heldBack_ = 0;
  std::atomic<bool> terminated_{false};
  std::atomic<TThreadPriority> priority_{TThreadPriority::tpNormal};
  std::atomic<std::thread::id> id_;
  bool free_on_exit_ = false;  // set and read on the thread itself
  std::mutex thread_mutex_;    // guards thread_
  std::thread thread_;
  mutable std::mutex fatal_mutex_;  // guards fatal_
  std::exception_ptr fatal_;
};

}  // namespace vx::runtime
