/*
 * Runs a dispatch source pin against other threads that deliver, link and unlink at the same time.
 * The fixture gives each test one source on the producer's lock, a consumer component to own
 * sinks, and a shared recorder for what sinks receive. BlockingHandler parks the first operation a
 * sink gets inside its handler, and HeldDelivery uses it so that unlinking or freeing either pin
 * is checked while a delivery is still in progress. The other tests race links against streaming
 * and check three things: the order of a replayed start, the range of the sink count, and that a
 * handler unlinking its own link does not wait for itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "PinTestKit.h"
#include "platform/pins/OWOperations.h"
#include "platform/runtime/SyncObjects.h"
#include "support/Watchdog.h"

namespace vx::pin_tests {
namespace {

using runtime::CreateEvent;
using runtime::EventReset;
using runtime::IEvent;
using testing_support::ReceivedOperation;

// Bound handed to every WaitFor here, so a signal that never comes fails the test instead of
// hanging it.
constexpr std::uint32_t kPatience = 5000;

class OWSourcePinThreads : public testing::Test {
 protected:
  PinRecorder downstream;
  ComponentPtr producer = NewTestComponent();
  ComponentPtr consumer = NewTestComponent();
  // Takes only kChannel, so every sink made with kChannel can be connected to it.
  PinPtr<TOWDispatchSourcePin> source = NewSource(*producer, {&kChannel});
};

// A sink whose handler, for the next operation it receives, reports that it
// entered and waits until the test lets it go.
class BlockingHandler {
 public:
  // Wraps the recorder's handler, so each operation is still recorded, and blocks only the first
  // operation that reaches it.
  TOWBasicPinNotificationEvent Handler(PinRecorder& recorder) {
    return recorder.Handler([this](const ReceivedOperation&) {
      // The exchange clears the flag atomically, so even if two threads arrive together exactly
      // one of them blocks and the rest return at once.
      if (!armed_.exchange(false)) return TOWNotifyResult();
      entered_->Signal();
      // If nobody releases it in time the expectation fails, and the handler then goes on rather
      // than staying stuck.
      EXPECT_TRUE(release_->WaitFor(kPatience));
      // Set only after the release, so a test that reads true knows its unlink or free returned
      // after the handler had ended.
      finished_ = true;
      return TOWNotifyResult();
    });
  }
  bool WaitEntered() { return entered_->WaitFor(kPatience); }
  void Release() { release_->Signal(); }
  bool Finished() const { return finished_; }

 private:
  std::atomic<bool> armed_{true};
  std::atomic<bool> finished_{false};
  // Manual-reset events stay signalled, so a late WaitEntered still succeeds and a second Release
  // changes nothing.
  const IPtr<IEvent> entered_ = CreateEvent(EventReset::Manual);
  const IPtr<IEvent> release_ = CreateEvent(EventReset::Manual);
};

// The source is already started and a thread streams values without pause. Each round links a
// fresh sink, and the first thing that sink records must be the replayed start, with no streamed
// value ahead of it and no second start after it.
TEST_F(OWSourcePinThreads, ASinkLinkedWhileAnotherThreadStreamsSeesTheStartFirst) {
  source->Notify(Make<TOWStartRateOperation>(44100.0));
  std::atomic<bool> streaming{true};
  std::thread stream([&] {
    while (streaming) source->Notify(Make<TOWTypedSuppliedOperation<double>>(1.0));
  });
  for (int round = 0; round < 50; ++round) {
    PinRecorder late;
    const auto sink = NewSink(*consumer, {&kChannel}, late.Handler());
    source->Connect(*sink);
    while (late.Received().size() < 3) std::this_thread::yield();
    source->UnlinkSink(*sink);
    const auto names = late.Names();
    EXPECT_EQ(names.front(), "TOWStartRateOperation");
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], "TOWStartRateOperation");
  }
  streaming = false;
  stream.join();
}

// The first delivery to the sink is the start replayed inside Connect. While it is being handled,
// another thread sends a stop and is joined. The stop must reach the new sink after the start, and
// Connect must not deadlock.
TEST_F(OWSourcePinThreads, AStopSentWhileAStartIsReplayedReachesTheNewSinkToo) {
  source->Notify(Make<TOWStartOperation>());
  bool stopped = false;
  const auto sink =
      NewSink(*consumer, {&kChannel}, downstream.Handler([&](const ReceivedOperation&) {
        if (!stopped) {
          stopped = true;  // the stream stops on another thread while the start is replayed
          std::thread([&] { source->Notify(Make<TOWStopOperation>()); }).join();
        }
        return TOWNotifyResult();
      }));
  source->Connect(*sink);
  EXPECT_EQ(downstream.Names(),
            (std::vector<std::string>{"TOWStartOperation", "TOWStopOperation"}));
  // Once Connect has returned, the sink receives ordinary deliveries like any linked sink.
  source->Notify(Make<TOWFlushStreamOperation>());
  EXPECT_EQ(downstream.Names().back(), "TOWFlushStreamOperation");  // linked now
}

// A delivery from the source, held inside the linked sink's handler on a
// thread of its own until the test lets it go.
class HeldDelivery : public OWSourcePinThreads {
 protected:
  // Links the sink and sends a flush from a thread of its own, then waits until the handler has
  // entered. Every test of this fixture therefore starts with one delivery parked inside the
  // handler.
  HeldDelivery() {
    source->Connect(*sink);
    sender = std::thread([this] { source->Notify(Make<TOWFlushStreamOperation>()); });
    EXPECT_TRUE(blocking.WaitEntered());
  }
  // Releases the handler (harmless if it was already released) and joins both threads before the
  // members go away, since both threads use this object.
  ~HeldDelivery() override {
    blocking.Release();
    sender.join();
    if (releaser.joinable()) releaser.join();
  }
  // Lets the handler go after a pause, from yet another thread.
  void ReleaseSoon() {
    releaser = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      blocking.Release();
    });
  }

  // Declared before sink, so it is destroyed after it. The sink's handler captures this object.
  BlockingHandler blocking;
  PinPtr<TOWDispatchSinkPin> sink = NewSink(*consumer, {&kChannel}, blocking.Handler(downstream));
  std::thread sender;
  std::thread releaser;
};

TEST_F(HeldDelivery, UnlinkingWaitsForTheDeliveryInProgress) {
  std::atomic<bool> unlinked{false};
  std::thread unlinker([&] {
    source->UnlinkSink(*sink);
    unlinked = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // After 30 ms the unlink still has not returned, because the delivery is still inside the
  // handler.
  EXPECT_FALSE(unlinked);
  blocking.Release();
  unlinker.join();
  // Finished is true, so the unlink came back only after the handler had ended.
  EXPECT_TRUE(blocking.Finished());
  EXPECT_FALSE(sink->IsConnected());
}

TEST_F(HeldDelivery, FreeingASinkWaitsForTheDeliveryToIt) {
  // The releaser fires after 30 ms, while the test thread is already blocked freeing the sink.
  ReleaseSoon();
  sink.reset();  // returns only once the handler is done
  EXPECT_TRUE(blocking.Finished());
  EXPECT_FALSE(source->IsConnected());
}

TEST_F(HeldDelivery, FreeingASourceWaitsForItsDeliveriesOnOtherThreads) {
  ReleaseSoon();
  // The sender thread is still inside this source's Notify when it is freed, so the free must wait
  // for that call.
  source.reset();
  EXPECT_TRUE(blocking.Finished());
  // Freeing the source also unlinks its sink.
  EXPECT_FALSE(sink->IsConnected());
}

// Three threads send start, flush and stop in a loop. A fourth thread notifies upstream through
// the first sink. Meanwhile the test thread toggles four sinks linked and unlinked in turn, 200
// times in all.
TEST_F(OWSourcePinThreads, DeliveriesLinksAndUnlinksFromSeveralThreadsAtOnce) {
  std::atomic<bool> running{true};
  std::vector<std::thread> senders;
  for (int i = 0; i < 3; ++i) {
    senders.emplace_back([&] {
      while (running) {
        source->Notify(Make<TOWStartOperation>());
        source->Notify(Make<TOWFlushStreamOperation>());
        source->Notify(Make<TOWStopOperation>());
      }
    });
  }
  std::vector<PinPtr<TOWDispatchSinkPin>> sinks;
  for (int i = 0; i < 4; ++i)
    sinks.push_back(NewSink(*consumer, {&kChannel}, downstream.Handler()));
  std::thread upstream([&] {
    while (running) sinks[0]->Notify(Make<TOWQueryStreamOperation>());
  });
  // Each sink is toggled 200 / 4 = 50 times. The count is even and every sink starts unlinked, so
  // every sink ends unlinked.
  for (int round = 0; round < 200; ++round) {
    TOWDispatchSinkPin& sink = *sinks[static_cast<std::size_t>(round) % sinks.size()];
    if (sink.IsConnected()) {
      sink.Disconnect();
    } else {
      source->Connect(sink);
    }
  }
  // Because of that even count the first sink is unlinked here, so this always relinks it and lets
  // deliveries keep arriving.
  if (!sinks[0]->IsConnected()) source->Connect(*sinks[0]);
  while (downstream.Received().size() < 100) std::this_thread::yield();
  running = false;
  for (std::thread& sender : senders) sender.join();
  upstream.join();
}

// The count of linked sinks is read without the pin's data section, while
// other threads link, unlink and deliver: every reading lies between none and
// all, and the thread that links or unlinks reads its own change at once.
TEST_F(OWSourcePinThreads, TheSinkCountFollowsLinksAndUnlinksOfOtherThreads) {
  constexpr int kSinks = 3;
  std::vector<PinPtr<TOWDispatchSinkPin>> sinks;
  for (int i = 0; i < kSinks; ++i)
    sinks.push_back(NewSink(*consumer, {&kChannel}, downstream.Handler()));
  std::atomic<bool> running{true};
  std::atomic<int> outOfRange{0};
  std::thread reader([&] {
    while (running) {
      // Read while the test thread links and unlinks, with no lock around it.
      const int count = source->SinkCount();
      if (count < 0 || count > kSinks) ++outOfRange;
      // Delivers only when some sink is linked, to add deliveries to the race.
      if (source->IsConnected()) source->Notify(Make<TOWFlushStreamOperation>());
    }
  });
  for (int round = 0; round < 100; ++round) {
    for (int i = 0; i < kSinks; ++i) {
      source->Connect(*sinks[static_cast<std::size_t>(i)]);
      // The linking thread sees its own change at once: after linking sink i the count is i + 1.
      EXPECT_EQ(source->SinkCount(), i + 1);
    }
    EXPECT_TRUE(source->IsConnected());
    // Disconnect on the source unlinks all three sinks in one call.
    source->Disconnect();
    EXPECT_EQ(source->SinkCount(), 0);
    EXPECT_FALSE(source->IsConnected());
  }
  running = false;
  reader.join();
  EXPECT_EQ(outOfRange.load(), 0);
}

// A handler that unlinks the link it delivers through waits for another
// thread's delivery through that link to end, never for its own delivery.
TEST_F(OWSourcePinThreads, AHandlerThatUnlinksItsOwnLinkWaitsOnlyForOtherThreads) {
  const testing_support::Watchdog watchdog("the unlinking handler", std::chrono::seconds(60));
  const IPtr<IEvent> otherEntered = CreateEvent(EventReset::Manual);
  const IPtr<IEvent> releaseOther = CreateEvent(EventReset::Manual);
  std::atomic<bool> otherFinished{false};
  std::atomic<bool> unlinkedBeforeTheOtherEnded{false};
  PinPtr<TOWDispatchSinkPin> sink;
  sink = NewSink(*consumer, {&kChannel}, downstream.Handler([&](const ReceivedOperation& r) {
    // A start comes from the thread `other` and is parked until releaseOther is signalled. A flush
    // comes from the test thread and unlinks the same sink from inside its handler.
    if (r.operation->IsType<TOWStartOperation>()) {
      otherEntered->Signal();
      EXPECT_TRUE(releaseOther->WaitFor(kPatience));
      otherFinished = true;
    } else if (r.operation->IsType<TOWFlushStreamOperation>()) {
      // Must wait for the parked start on the other thread, which is released after 30 ms. It must
      // not wait for this delivery, since that can only end once the call returns.
      source->UnlinkSink(*sink);
      // Records whether the unlink came back while the other thread's delivery was still running.
      if (!otherFinished) unlinkedBeforeTheOtherEnded = true;
    }
    return TOWNotifyResult();
  }));
  source->Connect(*sink);
  std::thread other([&] { source->Notify(Make<TOWStartOperation>()); });
  ASSERT_TRUE(otherEntered->WaitFor(kPatience));
  // Releases from its own thread, because the test thread is about to block in the handler's
  // unlink.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    releaseOther->Signal();
  });
  source->Notify(Make<TOWFlushStreamOperation>());
  other.join();
  releaser.join();
  EXPECT_FALSE(unlinkedBeforeTheOtherEnded);
  EXPECT_FALSE(sink->IsConnected());
  source->Notify(Make<TOWFlushStreamOperation>());  // reaches nobody now
  // Two operations were received, the start and the first flush. The last flush found no linked
  // sink.
  EXPECT_EQ(downstream.Received().size(), 2u);
}

}  // namespace
}  // namespace vx::pin_tests
