#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/BasicThread.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/ProcessingThread.h"
#include "platform/runtime/SyncObjects.h"
#include "support/ManualReportClock.h"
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
// one queued with ProcessBlocking lets the test wait for those before it. The
// quiet time after a report passes only as the test says.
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
  // Hands over a step for each character: 'F' fails ("failure <n>", the
  // n-th failure), any other completes; then waits for them.
  void RunSteps(std::string_view steps) {
    int failures = 0;
    for (const char step : steps) {
      if (step == 'F') {
        Fail("failure " + std::to_string(++failures));
      } else {
        Succeed();
      }
    }
    Settle();
  }
  static std::string Line(const std::string& message) {
    return "Mixer1.Worker failed a step and goes on: ERangeError: " + message;
  }

  ManualMainThreadExecutor executor;  // the test's thread is the user-interface thread
  testing_support::RecordedDiagnostics diagnostics;
  testing_support::ManualReportClock reportClock;
  ComponentPtr<testing_support::TThreadFailureOwner> owner{
      NewComponent<testing_support::TThreadFailureOwner>(nullptr)};
  IPtr<TProcessingThread> thread;
};

std::string Repeat(std::string_view steps, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += steps;
  return repeated;
}

// Every failure is written; the owner hears of the first, and of those in
// the quiet time after it only with the next report after that time.
TEST_F(FailingSteps, AReportHoldsBackTheFailuresOfTheNextFiveSecondsAndTheNextReportCountsThem) {
  ASSERT_EQ(TBasicThread::kReportQuietTime, 5000);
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
  reportClock.Advance(4999);
  Fail("fourth");
  Settle();
  EXPECT_EQ(diagnostics.Take(), (std::vector<std::string>{Line("third"), Line("fourth")}));
  EXPECT_FALSE(executor.Drain());  // nothing queued

  reportClock.Advance(1);
  Fail("fifth");
  Settle();
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>{Line("fifth")});
  EXPECT_TRUE(executor.Drain());
  // That report started a quiet time of its own, after which nothing was held back.
  reportClock.Advance(5000);
  Fail("sixth");
  Settle();
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(owner->Reports(), (std::vector<std::string>{
                                  "first", "fifth (and 3 more since the last report)", "sixth"}));
  EXPECT_EQ(executor.FailuresReported(), 0);  // the owner took them all
}

// The user-interface thread did not come to it within the quiet time.
TEST_F(FailingSteps, AFailureReportedWhileTheReportBeforeItStillWaitsIsCountedIntoThatReport) {
  Fail("first");
  Settle();
  reportClock.Advance(5000);
  Fail("second");
  Settle();
  EXPECT_EQ(diagnostics.Take().size(), 2u);
  EXPECT_TRUE(executor.Drain());
  EXPECT_EQ(owner->Reports(), std::vector<std::string>{"first (and 1 more since the last report)"});
}

// Only the thread's last twenty steps count, however the failures fall among them.
struct StopRuleCase {
  const char* name;
  std::string steps;  // as RunSteps takes them
  std::string stop;   // what the stop line says the thread did; empty: no stop

  friend void PrintTo(const StopRuleCase& c, std::ostream* os) { *os << c.name; }
};

class StopRule : public FailingSteps, public testing::WithParamInterface<StopRuleCase> {};

TEST_P(StopRule, TenFailuresAmongItsLastTwentyStepsStopTheOwner) {
  ASSERT_EQ(TBasicThread::kFailedStepsToStop, 10);
  ASSERT_EQ(TBasicThread::kStepsToJudge, 20);
  const StopRuleCase& c = GetParam();
  RunSteps(c.steps);
  const auto failures = static_cast<std::size_t>(std::count(c.steps.begin(), c.steps.end(), 'F'));
  std::vector<std::string> lines = diagnostics.Take();
  ASSERT_EQ(lines.size(), failures);  // each failure written once, the stop in place of the last
  EXPECT_TRUE(executor.Drain());
  if (c.stop.empty()) {
    EXPECT_EQ(lines.back(), Line("failure " + std::to_string(failures)));
    EXPECT_EQ(owner->Reports(), std::vector<std::string>{"failure 1"});
    return;
  }
  EXPECT_EQ(lines.back(), "Mixer1.Worker failed " + c.stop + ": Mixer1 stops");
  lines.pop_back();
  for (const std::string& line : lines) EXPECT_NE(line.find(" goes on: "), std::string::npos);
  // The stop's report comes whatever the quiet time, and takes the place of
  // the first failure's, which still waited.
  EXPECT_EQ(owner->Reports(),
            (std::vector<std::string>{"stop", "Mixer1 stopped: Mixer1.Worker failed " + c.stop +
                                                  " (ERangeError: failure " +
                                                  std::to_string(failures) + ")"}));
}

INSTANTIATE_TEST_SUITE_P(
    BasicThreadFailures, StopRule,
    testing::Values(
        StopRuleCase{"TenInARow", Repeat("F", 10), "10 of its last 10 steps"},
        StopRuleCase{"EverySecond", Repeat("F.", 9) + "F", "10 of its last 19 steps"},
        StopRuleCase{"EverySecondAfterTwentyThatCompleted", Repeat(".", 20) + Repeat("F.", 9) + "F",
                     "10 of its last 20 steps"},
        StopRuleCase{"NineInARowAndOneMoreAfterACompletedStep", Repeat("F", 9) + ".F",
                     "10 of its last 11 steps"},
        // The tenth failure comes as the twentieth step after the first.
        StopRuleCase{"NineOfEveryNineteen", Repeat("F", 9) + Repeat(".", 10) + "F",
                     "10 of its last 20 steps"},
        StopRuleCase{"NineOfEveryTwenty", Repeat(Repeat("F", 9) + Repeat(".", 11), 10), ""},
        StopRuleCase{"OneInFive", Repeat("....F", 100), ""}),
    [](const testing::TestParamInfo<StopRuleCase>& info) { return info.param.name; });

// The owner's stop is on its way: until a step completes, the failures are
// only counted, and ten more ask again.
TEST_F(FailingSteps, AfterAStopTheFailuresUntilAStepCompletesAreOnlyCountedAndTenMoreAskAgain) {
  RunSteps(Repeat("F", 10));
  EXPECT_EQ(diagnostics.Take().back(),
            "Mixer1.Worker failed 10 of its last 10 steps: Mixer1 stops");
  EXPECT_TRUE(executor.Drain());
  ASSERT_EQ(owner->Reports().size(), 2u);

  for (int i = 11; i <= 19; ++i) Fail("failure " + std::to_string(i));
  Settle();
  EXPECT_TRUE(diagnostics.Take().empty());
  EXPECT_FALSE(executor.Drain());
  Fail("failure 20");
  Settle();
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{"Mixer1.Worker failed 10 of its last 10 steps: Mixer1 stops"});
  EXPECT_TRUE(executor.Drain());
  ASSERT_EQ(owner->Reports().size(), 4u);
  EXPECT_EQ(owner->Reports()[2], "stop");

  // A completed step: the next failure is written again, in the stop's quiet time.
  Succeed();
  Fail("failure 21");
  Settle();
  EXPECT_EQ(diagnostics.Take(), std::vector<std::string>{Line("failure 21")});
  EXPECT_FALSE(executor.Drain());
}

// A reader of the line, here a diagnostic sink on the failing thread, finds
// the report queued for the user-interface thread: it woke that thread.
TEST_F(FailingSteps, TheReportIsQueuedBeforeItsLineIsWritten) {
  struct Seen {
    std::mutex mutex;
    std::vector<std::pair<std::string, int>> lines;  // with the wake-ups posted when it came
  };
  const auto seen = std::make_shared<Seen>();
  const DiagnosticSink recorder =
      SetDiagnosticSink([seen, &executor = executor](const std::string& line) {
        const std::lock_guard guard(seen->mutex);
        seen->lines.emplace_back(line, executor.WakeUpsPosted());
      });
  RunSteps("F");
  EXPECT_TRUE(executor.Drain());
  RunSteps(Repeat("F", 9));  // the tenth in a row stops the owner
  SetDiagnosticSink(recorder);
  const std::lock_guard guard(seen->mutex);
  ASSERT_EQ(seen->lines.size(), 10u);
  EXPECT_EQ(seen->lines.front(), std::make_pair(Line("failure 1"), 1));
  EXPECT_EQ(
      seen->lines.back(),
      std::make_pair(std::string("Mixer1.Worker failed 10 of its last 10 steps: Mixer1 stops"), 2));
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
