#pragma once
// Running procedures on the user-interface thread.
//
// ExecuteOnMainThread queues procedures for the user-interface thread; one
// executor delivers the wake-up that makes that thread run the queue
// (RunMainThreadQueue). In the program the executor posts to the UI toolkit's
// event loop; in tests ManualMainThreadExecutor lets the test drain the queue.
// Without an installed executor (before start-up, after shutdown) nothing
// happens: the procedure is dropped.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>

namespace vx::runtime {

class IMainThreadExecutor {
 public:
  virtual ~IMainThreadExecutor() = default;
  // Asks for one call of RunMainThreadQueue on the user-interface thread. Called
  // only while no wake-up is pending, from any thread, outside the queue's lock
  // (so the woken thread finds the queue free); the queue's shutdown waits for
  // a call in progress.
  virtual void PostWakeUp() = 0;
  // Takes the exception of a queued procedure that failed, with the owner the
  // procedure was queued with (the part it came from), on the user-interface
  // thread inside RunMainThreadQueue, which then goes on.
  virtual void ReportFailure(std::exception_ptr failure, const void* owner) = 0;
};

// Installs the executor; the calling thread becomes the user-interface thread.
void InstallMainThreadExecutor(IMainThreadExecutor& executor);
// Drops everything queued; from now on nothing happens.
void ShutdownMainThreadExecutor();
bool IsMainThread();

// Runs `proc` at once when called on the user-interface thread without
// `forcePost`; otherwise queues it and posts one wake-up while none is pending.
// With `ignoreMultiple`, nothing is queued when an entry with the same owner
// and the same `key` is queued already (procedures cannot be compared).
// A component passes itself as its TComponent*: its entries are dropped when it
// is destroyed.
void ExecuteOnMainThread(const void* owner, bool forcePost, std::function<void()> proc,
                         bool ignoreMultiple = false, std::uintptr_t key = 0);
// Drops the queued entries of an owner that goes away.
void DropMainThreadEntries(const void* owner);
// On the user-interface thread: runs, in order, the entries queued when it
// starts. An entry that fails is handed to the executor's ReportFailure and the
// run goes on: a burst of failing entries never holds back the work behind it.
void RunMainThreadQueue();

// While one lives on a thread, work that the thread queues wakes the
// user-interface thread only when the outermost one ends. A thread that queues
// work under a lock the work takes declares one before taking the lock: the
// woken thread then finds the lock free instead of waiting for it.
class MainThreadWakeUpDeferral {
 public:
  MainThreadWakeUpDeferral();
  ~MainThreadWakeUpDeferral();
  MainThreadWakeUpDeferral(const MainThreadWakeUpDeferral&) = delete;
  MainThreadWakeUpDeferral& operator=(const MainThreadWakeUpDeferral&) = delete;
};

// The executor of tests: installs itself on the constructing thread, counts the
// wake-ups, and runs the queue when the test drains it.
class ManualMainThreadExecutor final : public IMainThreadExecutor {
 public:
  ManualMainThreadExecutor();
  ~ManualMainThreadExecutor() override;
  void PostWakeUp() override;
  void ReportFailure(std::exception_ptr failure, const void* owner) override;
  int WakeUpsPosted() const;
  // How many queued procedures failed so far.
  int FailuresReported() const { return failures_; }
  // Runs the queue if a wake-up was posted since the last drain; answers
  // whether it did. After the whole run it rethrows the first failure reported
  // since the last drain, so that a test sees it.
  bool Drain();

 private:
  std::atomic<int> posted_{0};  // from any thread
  int drained_ = 0;
  int failures_ = 0;
  std::exception_ptr firstFailure_;  // since the last drain
};

}  // namespace vx::runtime
