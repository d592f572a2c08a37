#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/runtime/BasicThread.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ProcessingThread.h"
#include "platform/runtime/SyncObjects.h"
#include "support/RecordedDiagnostics.h"
#include "support/ThreadFailureOwner.h"

namespace vx::runtime {
namespace {

constexpr std::uint32_t kPatience = 5000;

// Counts its steps; tells when it is destroyed and on which thread.
class CountingThread final : public TBasicThread {
 public:
  CountingThread(std::string name, IPtr<IEvent> destroyed)
      : TBasicThread(std::move(name)), destroyed_(std::move(destroyed)) {}
  ~CountingThread() override {
    destroyedOnOwnThread = OnOwnThread();
    destroyed_->Signal();
  }

  std::atomic<int> steps{0};
  std::atomic<bool> constructedBeforeFirstStep{false};
  // Handed over by the test, then released by a step to end the thread from within.
  void HandOver(IPtr<CountingThread> reference) {
    self_ = std::move(reference);
    handedOver_.store(true, std::memory_order_release);
  }
  static inline std::atomic<bool> destroyedOnOwnThread{false};

 protected:
  void RunStep() override {
    if (steps++ == 0) constructedBeforeFirstStep = !Name().empty();
    if (handedOver_.exchange(false, std::memory_order_acquire)) self_.Reset();
    std::this_thread::yield();
  }

 private:
  IPtr<IEvent> destroyed_;
  IPtr<CountingThread> self_;
  std::atomic<bool> handedOver_{false};
};

TEST(BasicThread, RunsStepsFromConstructionUntilItsLastReleaseEndsAndJoinsIt) {
  const IPtr<IEvent> destroyed = CreateEvent(EventReset::Manual);
  IPtr<CountingThread> thread = Make<CountingThread>("counting", destroyed);
  while (thread->steps < 10) std::this_thread::yield();
  EXPECT_TRUE(thread->constructedBeforeFirstStep);
  EXPECT_FALSE(thread->Terminated());
  thread.Reset();
  // Joined and destroyed before the release returned.
  EXPECT_TRUE(destroyed->WaitFor(0));
  EXPECT_FALSE(CountingThread::destroyedOnOwnThread);
}

TEST(BasicThread, ALastReleaseOnItsOwnThreadFreesItAfterItsLoop) {
  const IPtr<IEvent> destroyed = CreateEvent(EventReset::Manual);
  {
    IPtr<CountingThread> thread = Make<CountingThread>("self-ending", destroyed);
    CountingThread* const raw = thread.Get();
    raw->HandOver(std::move(thread));  // the thread holds the only reference left
  }
  ASSERT_TRUE(destroyed->WaitFor(kPatience));
  EXPECT_TRUE(CountingThread::destroyedOnOwnThread);
}

TEST(BasicThread, AnEscapingExceptionEndsTheLoopIsWrittenOnceAndIsKept) {
  testing_support::RecordedDiagnostics diagnostics;
  class Failing final : public TBasicThread {
   public:
    using TBasicThread::TBasicThread;
    IPtr<IEvent> failed = CreateEvent(EventReset::Manual);

   protected:
    void RunStep() override {
      failed->Signal();
      throw std::runtime_error("step failed");
    }
  };
  const IPtr<Failing> thread = Make<Failing>("failing");
  ASSERT_TRUE(thread->failed->WaitFor(kPatience));
  thread->WaitFor();
  EXPECT_TRUE(thread->FatalException());
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{"The thread failing gave up: step failed"});
}

TEST(BasicThread, AComponentThreadIsNamedAfterItsOwner) {
  class Idle final : public TBasicThread {
   public:
    using TBasicThread::TBasicThread;

   protected:
    void RunStep() override { std::this_thread::yield(); }
  };
  ComponentPtr<TComponent> owner(NewComponent<TComponent>(nullptr));
  EXPECT_EQ(Make<Idle>(*owner, "Worker")->Name(), "TComponent.Worker");
  owner->SetName("Mixer1");
  const IPtr<Idle> named = Make<Idle>(*owner, "Worker");
  EXPECT_EQ(named->Name(), "Mixer1.Worker");
  EXPECT_EQ(named->Priority(), TThreadPriority::tpNormal);
  named->SetPriority(TThreadPriority::tpHighest);
  EXPECT_EQ(named->Priority(), TThreadPriority::tpHighest);
}

// The failure path of a thread's steps, shown on the simplest thread whose
// steps a test hands over: each procedure queued with Process is one step, and
// one queued with ProcessBlocking lets the test wait for those before it.
class FailingSteps : public testing::Test {
 protected:
  FailingSteps() {
    owner->SetName("Mixer1");
    thread = Make<TProcessingThread>(*owner, "Worker");
  }

  void Fail(const std::string& message) {
    thread->Process([message] { throw ERangeError(message); });
  }
  void Succeed() {
    thread->Process([] {});
  }
  // Waits until the steps handed over so far have run.
  void Settle() {
    thread->ProcessBlocking([] {});
  }
  static std::string Line(const std::string& message) {
    return "Mixer1.Worker failed a step and goes on: ERangeError: " + message;
  }

  ManualMainThreadExecutor executor;  // the test's thread is the user-interface thread
  testing_support::RecordedDiagnostics diagnostics;
  ComponentPtr<testing_support::TThreadFailureOwner> owner{
      NewComponent<testing_support::TThreadFailureOwner>(nullptr)};
  IPtr<TProcessingThread> thread;
};

// Every failure is written; the owner hears of the first while its report
// waits, on the user-interface thread, and of the next after that.
TEST_F(FailingSteps, EachFailureIsWrittenAndReportedToTheOwnerOnceAndTheThreadGoesOn) {
  Fail("first");
  Fail("second");
  bool ran = false;
  thread->ProcessBlocking([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(diagnostics.Take(), (std::vector<std::string>{Line("first"), Line("second")}));
  EXPECT_TRUE(owner->Reports().empty());
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(owner->Reports(), std::vector<std::string>{"first"});

  Fail("third");
  Settle();
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(owner->Reports(), (std::vector<std::string>{"first", "third"}));
  EXPECT_EQ(executor.FailuresReported(), 0);  // the owner took them all
}

TEST_F(FailingSteps, TheTenthFailureInARowStopsTheOwnerWhichReportsItAndACompletedStepEndsTheRun) {
  ASSERT_EQ(TBasicThread::kFailedStepsToStop, 10);
  for (int i = 1; i <= 9; ++i) Fail("failure " + std::to_string(i));
  Succeed();
  for (int i = 10; i <= 18; ++i) Fail("failure " + std::to_string(i));
  Settle();
  EXPECT_EQ(diagnostics.Take().size(), 18u);  // nine in a row at most: no stop
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(owner->Reports(), std::vector<std::string>{"failure 1"});

  Fail("failure 19");  // the tenth in a row
  Settle();
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{"Mixer1.Worker failed 10 steps in a row: Mixer1 stops"});
  EXPECT_TRUE(executor.Drain());
  const std::vector<std::string> stopped = {
      "failure 1", "stop",
      "Mixer1 stopped: Mixer1.Worker failed 10 steps in a row (ERangeError: failure 19)"};
  EXPECT_EQ(owner->Reports(), stopped);

  // Until the run ends, only every tenth failure asks again.
  for (int i = 20; i <= 29; ++i) Fail("failure " + std::to_string(i));
  Settle();
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{"Mixer1.Worker failed 20 steps in a row: Mixer1 stops"});
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(owner->Reports().size(), 5u);
  EXPECT_EQ(owner->Reports()[3], "stop");
}

// Its owner may be going away: the line is all.
TEST_F(FailingSteps, AStepThatFailsAfterItsThreadWasTerminatedIsOnlyWritten) {
  const IPtr<IEvent> entered = CreateEvent(EventReset::Manual);
  const IPtr<IEvent> proceed = CreateEvent(EventReset::Manual);
  thread->Process([&] {
    entered->Signal();
    proceed->WaitFor(kPatience);
    throw ERangeError("late");
  });
  ASSERT_TRUE(entered->WaitFor(kPatience));
  thread->Terminate();
  proceed->Signal();
  thread.Reset();  // waits for the thread
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>{Line("late")});
  EXPECT_FALSE(executor.Drain());
  EXPECT_TRUE(owner->Reports().empty());
}

// The owner's destruction drops the entry its thread queued: run, it would
// raise the failure, on a component that is gone.
TEST(BasicThreadFailures, AReportStillQueuedWhenItsOwnerGoesIsDropped) {
  ManualMainThreadExecutor executor;
  testing_support::RecordedDiagnostics diagnostics;
  ComponentPtr<TComponent> owner(NewComponent<TComponent>(nullptr));
  IPtr<TProcessingThread> thread = Make<TProcessingThread>(*owner, "Worker");
  thread->Process([] { throw ERangeError("unheard"); });
  thread->ProcessBlocking([] {});
  thread.Reset();
  owner.reset();
  executor.Drain();
  EXPECT_EQ(executor.FailuresReported(), 0);
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{
                "TComponent.Worker failed a step and goes on: ERangeError: unheard"});
}

TEST(BasicThreadFailures, AThreadWithoutAnOwnerRaisesItsFailureOnTheUserInterfaceThreadAndGoesOn) {
  ManualMainThreadExecutor executor;
  testing_support::RecordedDiagnostics diagnostics;
  const IPtr<TProcessingThread> thread = Make<TProcessingThread>("Loose");
  for (int i = 0; i < 12; ++i) thread->Process([] { throw ERangeError("alone"); });
  bool ran = false;
  thread->ProcessBlocking([&] { ran = true; });
  EXPECT_TRUE(ran);
  // Nothing to stop: every failure is written as one it goes on from.
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>(12, "Loose failed a step and goes on: ERangeError: alone"));
  EXPECT_THROW(executor.Drain(), ERangeError);
  EXPECT_EQ(executor.FailuresReported(), 1);
}

}  // namespace
}  // namespace vx::runtime
