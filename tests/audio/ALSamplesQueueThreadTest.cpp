// The engine's input queue holding back the source that pushes into it: a
// push into a full queue runs the passes itself first, then waits for room;
// it gives up, dropping its buffer, once nobody will take from the queue or
// its source cancels the delivery it runs in, also when room appears then.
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
// test's `canWait`; it counts the calls of the push's `tryProcess` (each
// comes right before a wait) and keeps the push's answer.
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
                const bool appended = queue_.Push(
                    TALAudioBuffer::CreateUniversal(supplied->Value), [this] { Tried(); },
                    [this] { return canWait.load(); }, atLeast);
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
  std::vector<bool> Answers() {
    const std::lock_guard guard(mutex_);
    return answers_;
  }

  std::atomic<bool> canWait{true};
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
  std::vector<bool> answers_;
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

TEST_F(SamplesQueuePush, AWaitingPushGivesUpAtOnceWhenItsSourceCancelsTheDelivery) {
  std::thread producer([&] { source.Submit(100, 1); });
  receiver.AwaitTriesAfter(0);
  {
    const TOWDeliveryCancel cancel(source.Pin());
    producer.join();
  }
  EXPECT_EQ(receiver.Answers(), std::vector<bool>{false});
  EXPECT_EQ(queue->GetCollectedSamples(), 10001u);
}

// A stop empties the queue and tells the push that nobody will take from it:
// the room it made belongs to the stream that ended, not to this buffer.
TEST_F(SamplesQueuePush, RoomMadeByAStopIsNoRoomForTheWaitingBuffer) {
  std::thread producer([&] { source.Submit(100, 1); });
  receiver.AwaitTriesAfter(0);
  queue->Clear();
  receiver.canWait = false;
  queue->WakePush();
  producer.join();
  EXPECT_EQ(receiver.Answers(), std::vector<bool>{false});
  EXPECT_EQ(queue->GetCollectedSamples(), 0u);
}

// A push that may not wait drops its buffer without a try: inside a delivery
// that is cancelled already, or when nobody will take from the queue.
TEST_F(SamplesQueuePush, APushThatMayNotWaitDropsItsBufferWithoutATry) {
  {
    const TOWDeliveryCancel cancel(source.Pin());
    source.Submit(100, 1);
  }
  receiver.canWait = false;
  source.Submit(100, 1);
  EXPECT_EQ(receiver.Answers(), (std::vector<bool>{false, false}));
  EXPECT_EQ(receiver.Tries(), 0);
  EXPECT_EQ(queue->GetCollectedSamples(), 10001u);
}

// The pushing thread may be the one that runs the passes: its own try takes
// from the queue, and the push goes through without another thread.
TEST_F(SamplesQueuePush, APushRunsThePassesItselfBeforeItWaits) {
  const IPtr<TALAudioBuffer> pass = Frames(1024);
  receiver.onTry = [&] { queue->Pop(*pass); };
  source.Submit(100, 1);
  EXPECT_EQ(receiver.Answers(), std::vector<bool>{true});
  EXPECT_EQ(receiver.Tries(), 1);
  EXPECT_EQ(queue->GetCollectedSamples(), 10001u - 1024 + 100);
}

// A raised limit is room: the waiting push goes through without a take.
TEST_F(SamplesQueuePush, RaisingTheLimitLetsAWaitingPushThrough) {
  std::thread producer([&] { source.Submit(100, 1); });
  receiver.AwaitTriesAfter(0);
  queue->SetMaxSamples(20000);
  producer.join();
  EXPECT_EQ(receiver.Answers(), std::vector<bool>{true});
  EXPECT_EQ(queue->GetCollectedSamples(), 10101u);
}

// The limit is never below what one take needs, so that a queue can always
// hold what makes it ready: up to that a push does not wait.
TEST_F(SamplesQueuePush, AQueueHoldsWhatOneTakeNeedsAboveItsLimit) {
  receiver.atLeast = 16384;
  source.Submit(6000, 1);  // 16001 queued
  source.Submit(500, 1);   // not above what a take needs: no wait either
  EXPECT_EQ(receiver.Answers(), (std::vector<bool>{true, true}));
  EXPECT_EQ(receiver.Tries(), 0);
  EXPECT_EQ(queue->GetCollectedSamples(), 16501u);
  EXPECT_EQ(queue->Limit(16384), 16384u);
  EXPECT_EQ(queue->Limit(100), 10000u);
}

}  // namespace
}  // namespace vx
