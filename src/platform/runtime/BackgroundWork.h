#pragma once
// Work that must not hold the user-interface thread because it may wait long
// on the file system (a hung network share, a failing disk): it runs on a
// thread of its own, and what it answers runs on the user-interface thread.
//
// The thread is never joined, so that neither the owner's end nor the
// program's waits for a work that never comes back. Cancel lets go of the
// work: its answer is dropped, on the work's thread when it comes back later,
// or where it would have run when it was queued already. An owner that goes
// away cancels its works first (its queued entries are dropped with it, as
// ExecuteOnMainThread says, but a work still running must not queue one for
// it afterwards).
//
// Threads: Run and Cancel from any thread; the answer on the user-interface
// thread. The work sees nothing of the owner: it is given all it needs. A
// Cancel on another thread may come while the answer runs: an owner that
// cancels from other threads checks, under its own lock, that the answer is
// still the one it waits for.

#include <functional>
#include <memory>
#include <mutex>

namespace vx::runtime {

class TBackgroundWork {
 public:
  // Runs on the user-interface thread with what the work found.
  using TAnswer = std::function<void()>;

  // Starts `work` on a thread named `threadName` (at most 15 characters);
  // what it answers is queued for `owner`. A work that throws has its
  // exception reported in place of its answer, through the executor's report.
  static std::shared_ptr<TBackgroundWork> Run(const void* owner, const char* threadName,
                                              std::function<TAnswer()> work);

  // From now on the work's answer is dropped.
  void Cancel();
  bool Cancelled() const;

  explicit TBackgroundWork(const void* owner) : owner_(owner) {}

 private:
  // On the work's thread: queues `answer` unless `self` was cancelled.
  static void Answer(const std::shared_ptr<TBackgroundWork>& self, TAnswer answer);

  const void* const owner_;
  // Held while the answer is queued, so that once Cancel returns nothing more
  // is queued for the owner.
  mutable std::mutex mutex_;
  bool cancelled_ = false;  // guarded by mutex_
};

}  // namespace vx::runtime
