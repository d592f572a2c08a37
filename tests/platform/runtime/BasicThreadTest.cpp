#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/BasicThread.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SyncObjects.h"
#include "support/RecordedDiagnostics.h"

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

}  // namespace
}  // namespace vx::runtime
