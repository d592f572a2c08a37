#pragma once
// A thread that runs queued procedures in first-in first-out order.
//
// Process queues a procedure; ProcessBlocking queues one and waits until it has
// run, passing on its exception. Called on the thread itself, both run the
// procedure inline. Procedures still queued when the thread is terminated are
// dropped (a blocked caller then returns). A procedure queued with Process is
// one step of the thread: its exception is reported through the owner's
// failure path and the thread goes on (BasicThread.h).

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/runtime/BasicThread.h"

namespace vx::runtime {

class TProcessingThread : public TBasicThread {
 public:
  using TBasicThread::TBasicThread;

  void Process(std::function<void()> proc);
  void ProcessBlocking(std::function<void()> proc);
  void Terminate() override;

 protected:
  void RunStep() override;

 private:
  struct Completion {
    bool done = false;
    std::exception_ptr error;
  };
  struct Work {
    std::function<void()> proc;
    std::shared_ptr<Completion> completion;  // set for ProcessBlocking
  };

  // Queues `work` unless terminated; false when it was dropped.
  bool Queue(Work work);
  void Complete(const std::shared_ptr<Completion>& completion, std::exception_ptr error);

  std::mutex mutex_;
  std::condition_variable changed_;  // work queued, work completed, terminated
  std::deque<Work> queue_;
};

}  // namespace vx::runtime
