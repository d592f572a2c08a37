// Work on a thread of its own whose answer runs on the user-interface thread
// (the test's, drained by hand), and work let go of before it comes back.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/MainThread.h"
#include "support/WaitUntil.h"

namespace vx::runtime {
namespace {

// A gate the work waits at until the test opens it.
class Gate {
 public:
  void Wait() {
    std::unique_lock guard(mutex_);
    ++waiting_;
    changed_.wait(guard, [&] { return open_; });
  }
  void Open() {
    const std::lock_guard guard(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  bool Waiting() {
    const std::lock_guard guard(mutex_);
    return waiting_ > 0;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

// Counts its copies made and alive: what a dropped answer holds is freed.
struct Copies {
  std::atomic<int> made{0};
  std::atomic<int> alive{0};
};
struct Held {
  explicit Held(Copies& copies) : copies_(copies) { Count(); }
  Held(const Held& other) : copies_(other.copies_) { Count(); }
  ~Held() { --copies_.alive; }
  void Count() {
    ++copies_.made;
    ++copies_.alive;
  }
  Copies& copies_;
};

const int kOwner = 0;

TEST(BackgroundWork, TheAnswerRunsOnTheUserInterfaceThreadWithWhatTheWorkFound) {
  ManualMainThreadExecutor executor;
  const std::thread::id ui = std::this_thread::get_id();
  std::thread::id workedOn;
  std::thread::id answeredOn;
  int found = 0;
  const auto work = TBackgroundWork::Run(&kOwner, "Test", [&]() -> TBackgroundWork::TAnswer {
    workedOn = std::this_thread::get_id();
    return [&, value = 42] {
      answeredOn = std::this_thread::get_id();
      found = value;
    };
  });
  ASSERT_TRUE(testing_support::WaitUntil([&] { return executor.WakeUpsPosted() > 0; }));
  executor.Drain();
  EXPECT_EQ(found, 42);
  EXPECT_NE(workedOn, ui);
  EXPECT_EQ(answeredOn, ui);
}

// Cancelled while it runs, or after its answer was queued: the answer never
// runs, and what it holds is freed (on the work's thread in the first case).
TEST(BackgroundWork, AWorkLetGoOfAnswersNothing) {
  ManualMainThreadExecutor executor;
  for (const bool queuedFirst : {false, true}) {
    SCOPED_TRACE(queuedFirst ? "cancelled once queued" : "cancelled while it runs");
    Gate gate;
    Copies copies;
    bool answered = false;
    const auto work = TBackgroundWork::Run(&kOwner, "Test", [&]() -> TBackgroundWork::TAnswer {
      gate.Wait();
      return [&, held = Held(copies)] { answered = true; };
    });
    ASSERT_TRUE(testing_support::WaitUntil([&] { return gate.Waiting(); }));
    const int posted = executor.WakeUpsPosted();
    if (queuedFirst) {
      gate.Open();
      ASSERT_TRUE(testing_support::WaitUntil([&] { return executor.WakeUpsPosted() > posted; }));
      work->Cancel();
    } else {
      work->Cancel();
      gate.Open();
      // Made and all dropped again: the work is done with the gate as well.
      ASSERT_TRUE(testing_support::WaitUntil([&] { return copies.made > 0 && copies.alive == 0; }));
    }
    executor.Drain();
    EXPECT_FALSE(answered);
    EXPECT_EQ(copies.alive, 0);
  }
}

// A work that throws has its exception reported where its answer would run,
// with the work's owner.
TEST(BackgroundWork, AWorkThatThrowsIsReportedOnTheUserInterfaceThread) {
  ManualMainThreadExecutor executor;
  const auto work = TBackgroundWork::Run(&kOwner, "Test", []() -> TBackgroundWork::TAnswer {
    throw std::runtime_error("the file system failed");
  });
  ASSERT_TRUE(testing_support::WaitUntil([&] { return executor.WakeUpsPosted() > 0; }));
  try {
    executor.Drain();
    ADD_FAILURE() << "nothing reported";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the file system failed");
  }
  EXPECT_EQ(executor.FailuresReported(), 1);
}

}  // namespace
}  // namespace vx::runtime
