#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/ProcessingThread.h"
#include "platform/runtime/SyncObjects.h"
#include "support/RecordedDiagnostics.h"

namespace vx::runtime {
namespace {

constexpr std::uint32_t kPatience = 5000;

TEST(ProcessingThread, RunsQueuedProceduresFirstInFirstOut) {
  const IPtr<TProcessingThread> thread = Make<TProcessingThread>("fifo");
  std::string order;  // written on the thread only
  for (char c : std::string("abcdef")) thread->Process([&order, c] { order += c; });
  thread->ProcessBlocking([] {});
  EXPECT_EQ(order, "abcdef");
}

TEST(ProcessingThread, ProceduresQueuedFromItsOwnThreadRunInline) {
  const IPtr<TProcessingThread> thread = Make<TProcessingThread>("inline");
  std::string order;
  thread->ProcessBlocking([&] {
    order += "1";
    thread->Process([&] { order += "2"; });
    thread->ProcessBlocking([&] { order += "3"; });
    order += "4";
  });
  EXPECT_EQ(order, "1234");
}

// The exception of work nobody waits for is a failed step of the thread,
// written to the diagnostic channel once; the one a blocked caller gets is not.
TEST(ProcessingThread, ABlockingCallPassesOnTheExceptionAndTheThreadGoesOn) {
  testing_support::RecordedDiagnostics diagnostics;
  const IPtr<TProcessingThread> thread = Make<TProcessingThread>("failing");
  EXPECT_THROW(thread->ProcessBlocking([] { throw std::runtime_error("no"); }), std::runtime_error);
  thread->Process([] { throw std::runtime_error("dropped"); });
  bool ran = false;
  thread->ProcessBlocking([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{"failing failed a step and goes on: dropped"});
}

TEST(ProcessingThread, QueuedWorkIsDroppedAtTerminationAndBlockedCallersReturn) {
  IPtr<TProcessingThread> thread = Make<TProcessingThread>("dropping");
  const IPtr<IEvent> busy = CreateEvent(EventReset::Manual);
  const IPtr<IEvent> finish = CreateEvent(EventReset::Manual);
  thread->Process([&] {
    busy->Signal();
    EXPECT_TRUE(finish->WaitFor(kPatience));
  });
  ASSERT_TRUE(busy->WaitFor(kPatience));
  bool ranLater = false;
  std::thread caller([&] { thread->ProcessBlocking([&] { ranLater = true; }); });
  // Lets the caller queue its work first; it returns in either order.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  thread->Terminate();
  caller.join();
  finish->Signal();
  thread.Reset();
  EXPECT_FALSE(ranLater);
}

}  // namespace
}  // namespace vx::runtime
