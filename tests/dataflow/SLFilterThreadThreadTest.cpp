// The filter worker on its own: every queued operation (nil ones too) reaches
// the owner's procedure in order, the queue-empty event is never seen over an
// operation still queued, a flush empties the queue, and a procedure that
// fails is reported through the owner while the worker goes on.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "PinTesting.h"
#include "dataflow/SLFilterThread.h"
#include "platform/pins/OWOperations.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/MainThread.h"
#include "support/RecordedDiagnostics.h"
#include "support/ThreadFailureOwner.h"

namespace vx::testing_pins {
namespace {

class FilterThread : public testing::Test {
 protected:
  ComponentPtr owner = NewPinOwner();
  // The threading setup is built from the owner and the owner's lock; each worker in this fixture
  // uses it.
  TSLThreading threading{owner.get(), owner->LockPtr(), {}, {}};
  std::mutex mutex;
  // The procedure runs on the worker's thread, so the list is only touched under `mutex`.
  std::vector<IOWNotifyOperation> received;  // under `mutex`
  std::atomic<int> processed{0};

  IPtr<TSLFilterThread> NewWorker() {
    return Make<TSLFilterThread>(*owner, owner->LockPtr(), threading,
                                 [this](const IOWNotifyOperation& operation) {
                                   {
                                     const std::lock_guard guard(mutex);
                                     received.push_back(operation);
                                   }
                                   ++processed;
                                 });
  }
};

TEST_F(FilterThread, HandsEveryOperationToTheOwnerInOrder) {
  const IPtr<TSLFilterThread> worker = NewWorker();
  const IOWNotifyOperation first = Make<TOWStopOperation>();
  worker->PushOperation(first);
  worker->PushOperation(nullptr);  // a trigger without an operation
  // The event is awaited only after both pushes, so it stands for the queue being empty after the
  // nil operation too.
  ASSERT_TRUE(worker->GetQueueEvent()->WaitFor(10000));
  const std::lock_guard guard(mutex);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], first);
  EXPECT_EQ(received[1], nullptr);
}

TEST_F(FilterThread, TheQueueEmptyEventIsNeverSeenOverAQueuedOperation) {
  const IPtr<TSLFilterThread> worker = NewWorker();
  const IPtr<runtime::IEvent> drained = worker->GetQueueEvent();
  // The loop repeats the push and the wait 2000 times to catch a race: each time the event is
  // seen, the count must already include the operation just pushed.
  for (int pushed = 1; pushed <= 2000; ++pushed) {
    worker->PushOperation(nullptr);
    ASSERT_TRUE(drained->WaitFor(10000));
    ASSERT_EQ(processed.load(), pushed);
  }
}

TEST_F(FilterThread, AFlushDropsWhatIsQueued) {
  // The gate holds the first operation inside the procedure, so the three pushed next stay in the
  // queue.
  std::promise<void> open;
  std::shared_future<void> gate = open.get_future().share();
  std::atomic<bool> entered{false};
  const IPtr<TSLFilterThread> worker =
      Make<TSLFilterThread>(*owner, owner->LockPtr(), threading, [&](const IOWNotifyOperation&) {
        entered = true;
        gate.wait();
        ++processed;
      });
  worker->PushOperation(nullptr);
  while (!entered) std::this_thread::yield();
  for (int i = 0; i < 3; ++i) worker->PushOperation(nullptr);
  // With three operations queued, the queue-empty event is not set.
  EXPECT_FALSE(worker->GetQueueEvent()->WaitFor(0));
  worker->FlushQueue();
  // Right after the flush the event is set without any wait.
  EXPECT_TRUE(worker->GetQueueEvent()->WaitFor(0));
  open.set_value();
  // The gate opens before Terminate so the blocked procedure can return; a count of 1 shows the
  // flushed operations never ran.
  worker->Terminate();
  EXPECT_EQ(processed.load(), 1);

  // An ended worker takes nothing more.
  worker->PushOperation(nullptr);
  EXPECT_EQ(processed.load(), 1);
}

TEST_F(FilterThread, AFailingOperationIsReportedThroughTheOwnerAndTheNextOneIsProcessed) {
  runtime::ManualMainThreadExecutor executor;  // the test's thread is the user-interface thread
  testing_support::RecordedDiagnostics diagnostics;
  // Failures go to this component, while the lock still comes from the fixture's owner.
  runtime::ComponentPtr<testing_support::TThreadFailureOwner> mixer(
      runtime::NewComponent<testing_support::TThreadFailureOwner>(nullptr));
  mixer->SetName("ALAudioMixer1");
  const IPtr<TSLFilterThread> worker = Make<TSLFilterThread>(
      *mixer, owner->LockPtr(), threading, [&](const IOWNotifyOperation& operation) {
        // Only the nil operation throws; the stop operation that follows is still counted.
        if (!operation) throw ERangeError("0 + 40 exceeds 12");
        ++processed;
      });
  worker->PushOperation(nullptr);
  worker->PushOperation(Make<TOWStopOperation>());
  ASSERT_TRUE(worker->GetQueueEvent()->WaitFor(10000));
  EXPECT_EQ(processed.load(), 1);
  // The diagnostic is recorded on the worker's thread, under the reporting component's name.
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{"ALAudioMixer1.TSLFilterThread failed a step and goes on: "
                                     "ERangeError: 0 + 40 exceeds 12"});
  // The report reaches the component only when the test's thread drains the main-thread executor.
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(mixer->Reports(), std::vector<std::string>{"0 + 40 exceeds 12"});
}

}  // namespace
}  // namespace vx::testing_pins
