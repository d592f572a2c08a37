/*
 * Tests TALWaveThread, a worker owned by a component that passes queued notices (message, handle,
 * header) to a handler function one at a time, and TALAudioParams, which keeps wave buffers keyed
 * by device and header. The Handler records each notice under a mutex and can hold its first call
 * on a pair of events. While that call is held, the tests push more notices and then check arrival
 * order, dropping on Terminate and ClearRecords, the wake-up limit, surviving a thrown exception,
 * and the raw callback entry point.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/ALWaveThread.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/SyncObjects.h"
#include "support/RecordedDiagnostics.h"
#include "support/VirtualWave.h"

namespace vx {
namespace {

using testing_support::WaitUntil;

// Records the notices its thread hands over; the first one can be held.
class Handler {
 public:
  // The lambda captures this, so the Handler must outlive every thread built from it. When hold_
  // is set, the call signals entered_ and then blocks on release_ with no timeout, which keeps the
  // worker busy inside the handler until Release.
  TALWaveProcessMessage Function() {
    return [this](std::uint32_t uMsg, wave::WaveHandle hwo, wave::WaveHeader* header) {
      if (hold_) {
        entered_->Signal();
        release_->WaitFor(runtime::kInfinite);
      }
      const std::lock_guard guard(mutex_);
      seen_.push_back({uMsg, hwo, header});
    };
  }
  void HoldFirst() { hold_ = true; }
  // Waits at most 5000 ms, so a worker that never calls the handler fails the test instead of
  // hanging it.
  bool WaitEntered() { return entered_->WaitFor(5000); }
  void Release() {
    // hold_ is cleared before the signal, so every later call goes straight through and only the
    // first one is ever held.
    hold_ = false;
    release_->Signal();
  }
  std::vector<std::uint32_t> Messages() {
    const std::lock_guard guard(mutex_);
    std::vector<std::uint32_t> messages;
    for (const auto& s : seen_) messages.push_back(s.uMsg);
    return messages;
  }
  std::size_t Count() {
    const std::lock_guard guard(mutex_);
    return seen_.size();
  }

 private:
  struct Seen {
    std::uint32_t uMsg;
    wave::WaveHandle hwo;
    wave::WaveHeader* header;
  };
  // Atomic because the test thread sets it and the worker thread reads it.
  std::atomic<bool> hold_{false};
  const IPtr<runtime::IEvent> entered_ = runtime::CreateEvent();
  const IPtr<runtime::IEvent> release_ = runtime::CreateEvent();
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

class ALWaveThreadTest : public ::testing::Test {
 protected:
  IPtr<IALWaveThread> NewThread() { return Make<TALWaveThread>(*owner, handler.Function()); }

  const runtime::ComponentPtr<runtime::TComponent> owner{new runtime::TComponent(nullptr)};
  Handler handler;
};

TEST_F(ALWaveThreadTest, IsNamedAfterItsOwnerAndRunsAtTheHighestPriority) {
  owner->SetName("ALAudioIn1");
  const IPtr<IALWaveThread> thread = NewThread();
  EXPECT_EQ(thread->Name(), "ALAudioIn1.TALWaveThread");
  EXPECT_EQ(thread->Priority(), runtime::TThreadPriority::tpHighest);
}

// The lowest nice value a thread of this process may take.
int PermittedNice() {
  // The probe runs on its own thread, so changing its nice value leaves the test thread alone.
  // Trying -20 upward means the first success is the lowest permitted value. If every attempt is
  // refused, the result is the nice value read before the attempts.
  int nice = 0;
  std::thread probe([&] {
    const auto self = static_cast<id_t>(gettid());
    nice = getpriority(PRIO_PROCESS, self);
    for (int candidate = -20; candidate < 0; ++candidate) {
      if (setpriority(PRIO_PROCESS, self, candidate) == 0) {
        nice = candidate;
        return;
      }
    }
  });
  probe.join();
  return nice;
}

TEST(ALWaveThreadPriority, TheThreadTakesTheLowestNiceValueAllowedInTheNormalClass) {
  const runtime::ComponentPtr<runtime::TComponent> owner{new runtime::TComponent(nullptr)};
  std::atomic<int> policy{-1};
  std::atomic<int> nice{100};
  const IPtr<IALWaveThread> thread =
      Make<TALWaveThread>(*owner, [&](std::uint32_t, wave::WaveHandle, wave::WaveHeader*) {
        // With PRIO_PROCESS, gettid() reads the worker thread's own nice value, and
        // sched_getscheduler(0) gives the calling thread's policy.
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        policy = sched_getscheduler(0);
      });
  thread->PushRecord(1, 1, nullptr);
  // policy starts at -1, so a change means the handler has run on the worker and both values are
  // filled in.
  ASSERT_TRUE(WaitUntil([&] { return policy != -1; }));
  // Never a real-time class; where raising is refused, normal, and no error.
  EXPECT_EQ(policy, SCHED_OTHER);
  EXPECT_EQ(nice, PermittedNice());
}

TEST_F(ALWaveThreadTest, HandlesNoticesOneAtATimeInArrivalOrder) {
  const IPtr<IALWaveThread> thread = NewThread();
  handler.HoldFirst();
  thread->PushRecord(1, 7, nullptr);
  ASSERT_TRUE(handler.WaitEntered());
  // Three notices arrive while the handler is busy.
  for (std::uint32_t m = 2; m <= 4; ++m) thread->PushRecord(m, 7, nullptr);
  handler.Release();
  ASSERT_TRUE(WaitUntil([&] { return handler.Count() == 4; }));
  EXPECT_EQ(handler.Messages(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
}

TEST_F(ALWaveThreadTest, TerminatingDropsPendingNoticesAndWaitsForTheThread) {
  const IPtr<IALWaveThread> thread = NewThread();
  handler.HoldFirst();
  thread->PushRecord(1, 7, nullptr);
  ASSERT_TRUE(handler.WaitEntered());
  thread->PushRecord(2, 7, nullptr);
  thread->PushRecord(3, 7, nullptr);
  // The release comes 20 ms later, so Terminate is called while the handler is still blocked and
  // must wait for it.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    handler.Release();
  });
  thread->Terminate();  // returns once the held handler has finished
  // Notices 2 and 3 were still queued behind the held call and never reach the handler.
  EXPECT_EQ(handler.Messages(), (std::vector<std::uint32_t>{1}));
  thread->PushRecord(4, 7, nullptr);  // dropped: terminated
  releaser.join();
  EXPECT_EQ(handler.Count(), 1u);
}

TEST_F(ALWaveThreadTest, NoticesBeyondTheWakeUpLimitWaitForALaterWakeUp) {
  const IPtr<IALWaveThread> thread = NewThread();
  handler.HoldFirst();
  thread->PushRecord(0, 7, nullptr);
  ASSERT_TRUE(handler.WaitEntered());
  // The limit plus 10 notices are queued while the worker is held. After release only
  // kMaxPendingWakeUps of them are handled, so the count is 1 plus the limit and 10 remain queued.
  constexpr std::uint32_t kPushed = TALWaveThread::kMaxPendingWakeUps + 10;
  for (std::uint32_t m = 1; m <= kPushed; ++m) thread->PushRecord(m, 7, nullptr);
  handler.Release();
  ASSERT_TRUE(WaitUntil([&] { return handler.Count() == 1 + TALWaveThread::kMaxPendingWakeUps; }));
  // The next wake-up takes the oldest notice still waiting, not the newest.
  thread->PushRecord(kPushed + 1, 7, nullptr);
  // The single extra push handles notice kMaxPendingWakeUps+1, the oldest still waiting, so
  // messages run 0, 1, …, limit+1 and messages[i] == i holds throughout.
  ASSERT_TRUE(WaitUntil([&] { return handler.Count() == 2 + TALWaveThread::kMaxPendingWakeUps; }));
  const std::vector<std::uint32_t> messages = handler.Messages();
  for (std::uint32_t i = 0; i < messages.size(); ++i) ASSERT_EQ(messages[i], i);
}

TEST_F(ALWaveThreadTest, ClearRecordsDropsPendingNotices) {
  const IPtr<IALWaveThread> thread = NewThread();
  thread->ClearRecords();  // nothing pending: nothing happens
  handler.HoldFirst();
  thread->PushRecord(1, 7, nullptr);
  ASSERT_TRUE(handler.WaitEntered());
  thread->Lock();
  thread->PushRecord(2, 7, nullptr);  // re-entrant section
  // Inside the locked section the worker cannot take notice 2 before it is cleared, so only 1 and
  // the later 3 are handled.
  thread->ClearRecords();
  thread->Unlock();
  handler.Release();
  thread->PushRecord(3, 7, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return handler.Count() == 2; }));
  EXPECT_EQ(handler.Messages(), (std::vector<std::uint32_t>{1, 3}));
}

// It is written once to the diagnostic channel before the next notice is
// handled; its report through the owner is FailingStepsThreadTest's.
TEST_F(ALWaveThreadTest, AHandlersExceptionIsWrittenOnceAndDoesNotEndTheThread) {
  owner->SetName("ALAudioOut1");
  testing_support::RecordedDiagnostics diagnostics;
  std::atomic<int> calls{0};
  const IPtr<IALWaveThread> thread =
      Make<TALWaveThread>(*owner, [&](std::uint32_t, wave::WaveHandle, wave::WaveHeader*) {
        // Only the first call throws. The second call still arriving shows the worker kept running
        // after the exception.
        if (++calls == 1) throw std::runtime_error("device error");
      });
  thread->PushRecord(1, 7, nullptr);
  thread->PushRecord(2, 7, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return calls == 2; }));
  // The line joins the owner's name, the thread type and the exception's message, and it appears
  // exactly once.
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{
                "ALAudioOut1.TALWaveThread failed a step and goes on: device error"});
}

TEST_F(ALWaveThreadTest, TheCallbackQueuesIntoItsInstanceAndIgnoresNone) {
  const IPtr<IALWaveThread> thread = NewThread();
  wave::WaveHeader header;
  // With an instance argument of 0 the call is ignored, so the handler count stays at zero.
  WaveThreadCallback(9, wave::MM_WOM_DONE, 0, 0, 0);  // a trial open has no instance
  // The instance argument carries the thread object's address and the next argument the header's,
  // and the message number is passed through unchanged.
  WaveThreadCallback(9, wave::MM_WOM_DONE, reinterpret_cast<std::uintptr_t>(thread.Get()),
                     reinterpret_cast<std::uintptr_t>(&header), 0);
  ASSERT_TRUE(WaitUntil([&] { return handler.Count() == 1; }));
  EXPECT_EQ(handler.Messages(), (std::vector<std::uint32_t>{wave::MM_WOM_DONE}));
}

TEST(ALAudioParams, FindsAndTakesBuffersByDeviceAndHeader) {
  const IPtr<IALAudioParams> params = Make<TALAudioParams>();
  EXPECT_FALSE(params->GetIsOpen());
  EXPECT_FALSE(params->GetIsPump());
  TALWaveBuffer& first = params->Add(std::make_unique<TALWaveBuffer>(TALWaveBuffer{1, {}, {}}));
  TALWaveBuffer& second = params->Add(std::make_unique<TALWaveBuffer>(TALWaveBuffer{2, {}, {}}));
  // Buffers are matched on both the device number and the header's address, so the same header
  // under device 2 is not found.
  EXPECT_EQ(params->Find(1, &first.header), &first);
  EXPECT_EQ(params->Find(2, &first.header), nullptr);  // a notice of another opening
  // Take with the wrong device returns nullptr and leaves the buffer in place. With the right
  // device it removes the buffer, leaving one until TakeAll empties the set.
  EXPECT_EQ(params->Take(1, &second.header), nullptr);
  EXPECT_NE(params->Take(2, &second.header), nullptr);
  EXPECT_EQ(params->Count(), 1u);
  EXPECT_EQ(params->TakeAll().size(), 1u);
  EXPECT_EQ(params->Count(), 0u);
}

}  // namespace
}  // namespace vx
