// A receiver that waits inside a delivery (as a full queue holds its sender
// back) gives up as soon as the source of that delivery, or of a delivery it
// is nested in, cancels its deliveries, or one of those links is removed; a
// cancel of any other source leaves it waiting.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "PinTestKit.h"
#include "platform/pins/OWDeliveryCancel.h"
#include "platform/pins/OWOperations.h"
#include "support/Watchdog.h"

namespace vx::pin_tests {
namespace {

using testing_support::Watchdog;

// A sink handler that waits, as a receiver without room does, until the
// delivery it runs in is cancelled; the waiting thread reports how it ended.
// It waits without a time-out: only a cancel's wake ends its wait, and a wake
// that is missed hangs the test until its watchdog fails it.
class WaitingReceiverSink {
 public:
  // `source`: the pin whose cancel the test makes.
  explicit WaitingReceiverSink(const TOWDispatchSourcePin& source) : source_(source) {}

  TOWBasicPinNotificationEvent Handler() {
    return [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation&) {
      // Registered outside the mutex, which the wake takes.
      const TOWWaitingReceiver waiting([this] {
        const std::lock_guard woken(mutex_);
        ++wakes_;
        // The cancel is in force before its wake: the test after it sees it.
        if (!source_.DeliveriesCancelled()) wokenBeforeTheCancel_ = true;
        changed_.notify_all();
      });
      std::unique_lock guard(mutex_);
      waiting_ = true;
      for (;; changed_.wait(guard)) {
        ++tests_;
        changed_.notify_all();
        if (OWDeliveryCancelled()) break;
      }
      waiting_ = false;
      gaveUp_ = true;
      return TOWNotifyResult();
    };
  }
  void AwaitWaiting() {
    std::unique_lock guard(mutex_);
    changed_.wait(guard, [this] { return waiting_; });
  }
  // The times the receiver has tested whether its delivery is cancelled.
  int Tests() {
    const std::lock_guard guard(mutex_);
    return tests_;
  }
  // Waits until the receiver has tested more than `count` times.
  void AwaitTestsAfter(int count) {
    std::unique_lock guard(mutex_);
    changed_.wait(guard, [&] { return tests_ > count; });
  }
  int Wakes() {
    const std::lock_guard guard(mutex_);
    return wakes_;
  }
  bool WokenBeforeTheCancel() {
    const std::lock_guard guard(mutex_);
    return wokenBeforeTheCancel_;
  }
  bool GaveUp() const { return gaveUp_; }

 private:
  const TOWDispatchSourcePin& source_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool waiting_ = false;
  int tests_ = 0;
  int wakes_ = 0;
  bool wokenBeforeTheCancel_ = false;
  std::atomic<bool> gaveUp_{false};
};

class DeliveryCancel : public testing::Test {
 protected:
  ComponentPtr producer = NewTestComponent();
  ComponentPtr relay = NewTestComponent();
  ComponentPtr consumer = NewTestComponent();
  PinPtr<TOWDispatchSourcePin> source = NewSource(*producer, {&kChannel});
  WaitingReceiverSink receiver{*source};
  PinPtr<TOWDispatchSinkPin> sink = NewSink(*consumer, {&kChannel}, receiver.Handler());
};

TEST_F(DeliveryCancel, AReceiverWaitingInsideTheSourcesDeliveryGivesUpAtOnce) {
  source->Connect(*sink);
  const Watchdog watchdog("a cancelled delivery", std::chrono::seconds(20));
  std::thread sender([&] { source->Notify(Make<TOWTypedSuppliedOperation<double>>(1.0)); });
  receiver.AwaitWaiting();
  {
    const TOWDeliveryCancel cancel(*source);
    EXPECT_TRUE(source->DeliveriesCancelled());
    sender.join();
  }
  EXPECT_TRUE(receiver.GaveUp());
  EXPECT_EQ(receiver.Wakes(), 1);
  EXPECT_FALSE(receiver.WokenBeforeTheCancel());
  EXPECT_FALSE(source->DeliveriesCancelled());
}

// Two stops may overlap (a stop from the user and one from downstream): the
// deliveries stay cancelled until the last of them ends, and a delivery
// that begins meanwhile finds itself cancelled before it waits.
TEST_F(DeliveryCancel, DeliveriesStayCancelledUntilTheLastOfOverlappingCancelsEnds) {
  source->Connect(*sink);
  const Watchdog watchdog("a delivery begun under a cancel", std::chrono::seconds(20));
  {
    const TOWDeliveryCancel first(*source);
    { const TOWDeliveryCancel second(*source); }
    EXPECT_TRUE(source->DeliveriesCancelled());
    source->Notify(Make<TOWTypedSuppliedOperation<double>>(1.0));
    EXPECT_TRUE(receiver.GaveUp());
    EXPECT_EQ(receiver.Tests(), 1);
  }
  EXPECT_FALSE(source->DeliveriesCancelled());
}

// The receiver waits in a delivery that a relay's handler makes while it is
// being delivered to: the source at the head of the chain ends the wait; an
// unrelated source does not.
TEST_F(DeliveryCancel, ACancelReachesAWaitNestedInTheDeliveriesItCaused) {
  PinPtr<TOWDispatchSourcePin> relayOut = NewSource(*relay, {&kChannel});
  PinPtr<TOWDispatchSinkPin> relayIn =
      NewSink(*relay, {&kChannel},
              [&](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                  const IOWNotifyOperation& operation) { return relayOut->Notify(operation); });
  source->Connect(*relayIn);
  relayOut->Connect(*sink);
  PinPtr<TOWDispatchSourcePin> unrelated = NewSource(*producer, {&kChannel});

  const Watchdog watchdog("a cancelled nested delivery", std::chrono::seconds(20));
  std::thread sender([&] { source->Notify(Make<TOWTypedSuppliedOperation<double>>(1.0)); });
  receiver.AwaitWaiting();
  {
    // Every waiting receiver is woken; this one tests again and waits on.
    const int tests = receiver.Tests();
    const TOWDeliveryCancel other(*unrelated);
    receiver.AwaitTestsAfter(tests);
    EXPECT_FALSE(receiver.GaveUp());
  }
  {
    const TOWDeliveryCancel cancel(*source);
    sender.join();
  }
  EXPECT_TRUE(receiver.GaveUp());
}

// Unlinking waits for the deliveries through the link, and one of them waits
// further down for a chain that makes no progress: the removal cancels it,
// whether the link leads to the waiting receiver or to a relay before it.
TEST_F(DeliveryCancel, RemovingALinkEndsAWaitInsideTheDeliveriesThroughIt) {
  for (const bool relayed : {false, true}) {
    SCOPED_TRACE(relayed ? "the link into a relay" : "the link into the receiver");
    PinPtr<TOWDispatchSourcePin> head = NewSource(*producer, {&kChannel});
    WaitingReceiverSink waiting(*head);
    PinPtr<TOWDispatchSinkPin> end = NewSink(*consumer, {&kChannel}, waiting.Handler());
    PinPtr<TOWDispatchSourcePin> relayOut = NewSource(*relay, {&kChannel});
    PinPtr<TOWDispatchSinkPin> relayIn =
        NewSink(*relay, {&kChannel},
                [&](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                    const IOWNotifyOperation& operation) { return relayOut->Notify(operation); });
    if (relayed) relayOut->Connect(*end);
    TOWDispatchSinkPin& removed = relayed ? *relayIn : *end;
    head->Connect(removed);

    const Watchdog watchdog("an unlinking", std::chrono::seconds(20));
    std::thread sender([&] { head->Notify(Make<TOWTypedSuppliedOperation<double>>(1.0)); });
    waiting.AwaitWaiting();
    head->UnlinkSink(removed);
    EXPECT_TRUE(waiting.GaveUp());
    EXPECT_FALSE(head->IsConnected());
    sender.join();
  }
}

}  // namespace
}  // namespace vx::pin_tests
