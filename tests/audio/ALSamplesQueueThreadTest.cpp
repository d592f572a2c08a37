// The engine's input queue holding back the source that pushes into it: a
// push into a full queue runs the passes itself first, then waits for room;
// it gives up, dropping its buffer, once its stream is over or its source
// cancels the delivery it runs in, also when room appears then; a buffer
// whose wait ends while its stream goes on is queued above the limit.
// The pushes run inside a delivery from a source pin, as they do in the engine.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "StreamTesting.h"
#include "audio/ALMultiInput.h"
#include "platform/pins/OWDeliveryCancel.h"
#include "support/Watchdog.h"

namespace vx {
namespace {

using testing_audio::AudioSource;

IPtr<TALAudioBuffer> Frames(std::uint32_t count) {
  return TALAudioBuffer::CreateSize(44100, 16, 2, count);
}

// A receiver that pushes each buffer delivered to it into `queue`, with the
// test's answer to `wait`; it counts the calls of the push's `tryProcess`
// (each comes right before a wait) and keeps the push's answer.
class PushingReceiver {
 public:
  explicit PushingReceiver(TALSamplesQueue& queue)
      : queue_(queue),
        owner_(runtime::NewComponent<runtime::TLockComponent>(nullptr)),
        pin_(NewPin<TALOWAudioSinkPin>(
            owner_.get(), owner_->LockPtr(),
            [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                   const IOWNotifyOperation& operation) {
              if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
                const TALPushResult appended = queue_.Push(
                    TALAudioBuffer::CreateUniversal(supplied->Value), [this] { Tried(); },
                    [this] { return wait.load(); }, [this] { return atLeast.load(); });
                const std::lock_guard guard(mutex_);
                answers_.push_back(appended);
                changed_.notify_all();
              }
              return TOWNotifyResult();
            })) {}

  TALOWAudioSinkPin& Pin() { return *pin_; }
  // Waits until the push has tried to process more than `count` times.
  void AwaitTriesAfter(int count) {
    std::unique_lock guard(mutex_);
    changed_.wait(guard, [&] { return tries_ > count; });
  }
  int Tries() {
    const std::lock_guard guard(mutex_);
    return tries_;
  }
  std::vector<TALPushResult> Answers() {
    const std::lock_guard guard(mutex_);
    return answers_;
  }

  std::atomic<TALPushWait> wait{TALPushWait::Wait};
  std::atomic<std::uint32_t> atLeast{0};
  std::function<void()> onTry;  // runs on the pushing thread at each try

 private:
  void Tried() {
    {
      const std::lock_guard guard(mutex_);
      ++tries_;
      changed_.notify_all();
    }
    if (onTry) onTry();
  }

  TALSamplesQueue& queue_;
  runtime::ComponentPtr<runtime::TLockComponent> owner_;
  PinPtr<TALOWAudioSinkPin> pin_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int tries_ = 0;
  std::vector<TALPushResult> answers_;
};

class SamplesQueuePush : public testing::Test {
 protected:
  SamplesQueuePush() {
    source.Pin().Connect(receiver.Pin());
    source.Start(44100);
    queue->Push(Frames(10001), nullptr);  // over the limit of 10000: a push waits
  }

  const IALSamplesQueue queue = Make<TALSamplesQueue>();
  PushingReceiver receiver{*queue};
  AudioSource source;
  const testing_support::Watchdog watchdog{"a push into a full queue", std::chrono::seconds(20)};
};

using Answers = std::vector<TALPushResult>;

TEST_F(SamplesQueuePush, AWaitingPushGivesUpAtOnceWhenItsSourceCancelsTheDelivery) {
  std::thread producer([&] { source.Submit(100, 1); });
  receiver.AwaitTriesAfter(0);
  {
    const TOWDeliveryCancel cancel(source.Pin());
    producer.join();
  }
  EXPECT_EQ(receiver.Answers(), Answers{TALPushResult::Dropped});
  EXPECT_EQ(queue->GetCollectedSamples(), 10001u);
}

// What ends a wait without room decides the buffer's fate. A stop tells the
// push that its stream is over and empties the queue: that room belonged to
// the stream that ended, and the buffer is dropped. When nobody will take for
// now (its input paused, and no other input makes the passes run) but the
// stream goes on, the buffer is queued above the limit, to play when the
// passes come back.
struct WaitEnd {
  const char* name;
  TALPushWait answer;
  bool emptied;
  TALPushResult result;
  std::uint32_t queued;
};

class SamplesQueueWaitEnd : public SamplesQueuePush, public testing::WithParamInterface<WaitEnd> {};

TEST_P(SamplesQueueWaitEnd, DecidesTheWaitingBuffersFate) {
  const WaitEnd& end = GetParam();
  std::thread producer([&] { source.Submit(100, 1); });
  receiver.AwaitTriesAfter(0);
  if (end.emptied) queue->Clear();
  receiver.wait = end.answer;
  queue->WakePush();
  producer.join();
  EXPECT_EQ(receiver.Answers(), Answers{end.result});
  EXPECT_EQ(queue->GetCollectedSamples(), end.queued);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SamplesQueueWaitEnd,
    testing::Values(WaitEnd{"AStop", TALPushWait::Drop, true, TALPushResult::Dropped, 0},
                    WaitEnd{"APauseNoPassOutlasts", TALPushWait::Queue, false,
                            TALPushResult::Queued, 10101}),
    [](const testing::TestParamInfo<WaitEnd>& info) { return info.param.name; });

// A push that may not wait is refused without a try: inside a delivery that
// is cancelled already, into a stream that is over, or into one that nobody
// takes from (its source sends while it is paused).
TEST_F(SamplesQueuePush, APushThatMayNotWaitIsRefusedWithoutATry) {
  {
    const TOWDeliveryCancel cancel(source.Pin());
    source.Submit(100, 1);
  }
  receiver.wait = TALPushWait::Drop;
  source.Submit(100, 1);
  receiver.wait = TALPushWait::Queue;
  source.Submit(100, 1);
  EXPECT_EQ(receiver.Answers(), Answers(3, TALPushResult::Refused));
  EXPECT_EQ(receiver.Tries(), 0);
  EXPECT_EQ(queue->GetCollectedSamples(), 10001u);
}

// The pushing thread may be the one that runs the passes: its own try takes
// from the queue, and the push goes through without another thread.
TEST_F(SamplesQueuePush, APushRunsThePassesItselfBeforeItWaits) {
  const IPtr<TALAudioBuffer> pass = Frames(1024);
  receiver.onTry = [&] { queue->Pop(*pass); };
  source.Submit(100, 1);
  EXPECT_EQ(receiver.Answers(), Answers{TALPushResult::Queued});
  EXPECT_EQ(receiver.Tries(), 1);
  EXPECT_EQ(queue->GetCollectedSamples(), 10001u - 1024 + 100);
}

// A raised limit is room: the waiting push goes through without a take.
TEST_F(SamplesQueuePush, RaisingTheLimitLetsAWaitingPushThrough) {
  std::thread producer([&] { source.Submit(100, 1); });
  receiver.AwaitTriesAfter(0);
  queue->SetMaxSamples(20000);
  producer.join();
  EXPECT_EQ(receiver.Answers(), Answers{TALPushResult::Queued});
  EXPECT_EQ(queue->GetCollectedSamples(), 10101u);
}

// The limit is never below what one take needs, so that a queue can always
// hold what makes it ready: up to that a push does not wait.
TEST_F(SamplesQueuePush, AQueueHoldsWhatOneTakeNeedsAboveItsLimit) {
  receiver.atLeast = 16384;
  source.Submit(6000, 1);  // 16001 queued
  source.Submit(500, 1);   // not above what a take needs: no wait either
  EXPECT_EQ(receiver.Answers(), Answers(2, TALPushResult::Queued));
  EXPECT_EQ(receiver.Tries(), 0);
  EXPECT_EQ(queue->GetCollectedSamples(), 16501u);
  EXPECT_EQ(queue->Limit(16384), 16384u);
  EXPECT_EQ(queue->Limit(100), 10000u);
}

}  // namespace
}  // namespace vx
