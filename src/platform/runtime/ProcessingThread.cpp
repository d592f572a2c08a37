/*
 * Feeds procedures from a mutex-guarded deque to the thread's RunStep, one per step; a single
 * condition variable wakes the thread for new work and blocked callers for completions and
 * termination.
 */
#include "platform/runtime/ProcessingThread.h"

namespace vx::runtime {

bool TProcessingThread::Queue(Work work) {
  std::lock_guard guard(mutex_);
  if (Terminated()) return false;
  queue_.push_back(std::move(work));
  // All waiters share changed_, so every one is woken and rechecks its own condition.
  changed_.notify_all();
  return true;
}

void TProcessingThread::Process(std::function<void()> proc) {
  if (OnOwnThread()) {
    proc();
    return;
  }
  Queue(Work{std::move(proc), nullptr});
}

void TProcessingThread::ProcessBlocking(std::function<void()> proc) {
  if (OnOwnThread()) {
    proc();
    return;
  }
  auto completion = std::make_shared<Completion>();
  // After termination nothing runs and the call returns at once.
  if (!Queue(Work{std::move(proc), completion})) return;
  std::unique_lock guard(mutex_);
  changed_.wait(guard, [&] { return completion->done; });
  // A procedure dropped by Terminate is marked done without an error, so the caller returns
  // normally.
  if (completion->error) std::rethrow_exception(completion->error);
}

void TProcessingThread::Complete(const std::shared_ptr<Completion>& completion,
                                 std::exception_ptr error) {
  std::lock_guard guard(mutex_);
  completion->done = true;
  completion->error = std::move(error);
  changed_.notify_all();
}

void TProcessingThread::RunStep() {
  Work work;
  {
    std::unique_lock guard(mutex_);
    changed_.wait(guard, [&] { return Terminated() || !queue_.empty(); });
    if (Terminated()) return;
    work = std::move(queue_.front());
    queue_.pop_front();
  }
  // Work from Process reports its failure through the thread's own path; blocking work hands it to
  // the waiter.
  if (!work.completion) {
    RunReported(work.proc);
    return;
  }
  std::exception_ptr error;
  try {
    work.proc();
  } catch (...) {  // not given up: the waiting caller gets it
    error = std::current_exception();
  }
  Complete(work.completion, std::move(error));
}

void TProcessingThread::Terminate() {
  std::deque<Work> dropped;
  {
    std::lock_guard guard(mutex_);
    TBasicThread::Terminate();
    dropped.swap(queue_);
    for (Work& work : dropped) {
      if (work.completion) work.completion->done = true;
    }
    changed_.notify_all();
  }
  // The procedures (and what they hold) are released outside the lock.
}

}  // namespace vx::runtime
