#pragma once
// Cancelling the deliveries a source has under way.
//
// A delivery is synchronous: the thread that sends a buffer runs every
// receiver, and a receiver may wait there (a queue that holds its sender back
// while it is full). A source that stops or goes must not wait for such a
// receiver, which may wait for a chain that makes no progress. So the source
// cancels its deliveries first: while a TOWDeliveryCancel of its pin lives,
// every receiver that waits inside a delivery from that pin, directly or
// nested in the deliveries it causes further down, gives up at once.
//
// The removal of a link cancels the deliveries through it the same way, for
// good: unlinking never waits for a receiver that waits for the chain.
//
// A receiver that waits registers a TOWWaitingReceiver for the time of its
// wait and tests OWDeliveryCancelled before each wait; a cancel wakes every
// registered receiver to test again.

#include <functional>

namespace vx {

class TOWDispatchSourcePin;

class TOWDeliveryCancel {
 public:
  // Cancels the deliveries of `pin` until the scope ends and wakes every
  // waiting receiver.
  explicit TOWDeliveryCancel(TOWDispatchSourcePin& pin);
  ~TOWDeliveryCancel();
  TOWDeliveryCancel(const TOWDeliveryCancel&) = delete;
  TOWDeliveryCancel& operator=(const TOWDeliveryCancel&) = delete;

 private:
  TOWDispatchSourcePin& pin_;
};

// The calling thread delivers, directly or nested, for a source pin whose
// deliveries are cancelled, or through a link that is being removed.
bool OWDeliveryCancelled();

// Wakes every registered receiver to test OWDeliveryCancelled again; for what
// cancels, once it has raised its mark.
void WakeWaitingReceivers();

// A receiver that waits inside a delivery, registered while it lives: a cancel
// calls `wake` (which must not block) so that it tests OWDeliveryCancelled
// again.
class TOWWaitingReceiver {
 public:
  explicit TOWWaitingReceiver(std::function<void()> wake);
  ~TOWWaitingReceiver();
  TOWWaitingReceiver(const TOWWaitingReceiver&) = delete;
  TOWWaitingReceiver& operator=(const TOWWaitingReceiver&) = delete;

 private:
  friend void WakeWaitingReceivers();
  const std::function<void()> wake_;
};

}  // namespace vx
