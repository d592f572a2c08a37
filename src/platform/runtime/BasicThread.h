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
// ends it. An exception that escapes a step is reported once and the thread
// goes on with its next step:
//   - "<thread name> failed a step and goes on: <exception text>" on the
//     diagnostic channel, from the thread;
//   - its owner's ThreadStepFailed(failure) on the user-interface thread
//     (Component.h), queued with the owner as the entry's owner. At most one
//     entry of a thread waits at a time: a failure while one waits is only
//     written, and the waiting entry reports the first.
//   A thread without an owner raises the failure on the user-interface
//   thread instead (the executor's report). The entry is queued before the
//   line is written, so a reader of the line finds the report on its way.
// The stop rule: kFailedStepsToStop failures in a row, with no step completed
// between them, stop the owner: "<thread name> failed <n> steps in a row:
// <owner name> stops" is written, and on the user-interface thread the owner
// runs StopFailingWork, then reports through ThreadStepFailed that it stopped
// (that report takes the place of a failure's still waiting). Further
// failures of the same run are only counted, each further kFailedStepsToStop
// writing that line and asking again. A step that completes ends the run. A
// thread without an owner has nothing to stop.
//
// Threads and lifetimes: RunReported and the run of failures belong to the
// thread itself; the entry it queues shares only a small record with it. A
// terminated thread writes its line but queues nothing: its owner, which ends
// (terminates and waits for) its threads before it goes and drops their
// entries as it is destroyed, may be going away.
//
// An exception that escapes RunStep outside RunReported (none should) still
// ends the loop: "The thread <name> gave up: ..." is written and the
// exception is kept (FatalException).

#include <atomic>
#include <exception>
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
  // is reported as above and goes no further; its completion ends a run of
  // failures.
  template <class Step>
  void RunReported(Step&& step) {
    try {
      step();
    } catch (...) {  // not given up: reported, and the thread goes on
      StepFailed();
      return;
    }
    failedInRow_ = 0;
  }

 private:
  struct PendingReport;

  void ExecuteLoop();
  // Inside RunReported's catch handler.
  void StepFailed();
  // Queues the owner's entry unless one waits already.
  void QueueReport();

  const std::string name_;
  TComponent* const owner_ = nullptr;  // its failure paths run on the user-interface thread only
  const std::string ownerName_;        // as the owner was named when the thread was made
  const std::shared_ptr<PendingReport> pending_;  // shared with the queued entry, under its mutex
  int failedInRow_ = 0;                           // on the thread itself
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
