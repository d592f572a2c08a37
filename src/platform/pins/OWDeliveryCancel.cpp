#include "platform/pins/OWDeliveryCancel.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/pins/OWSourcePin.h"

namespace vx {

namespace {

// The receivers waiting now, of every thread. Waits and cancels are rare next
// to deliveries, so one list for the process is enough.
std::mutex& WaitingSection() {
  static std::mutex section;
  return section;
}

std::vector<const TOWWaitingReceiver*>& Waiting() {
  static std::vector<const TOWWaitingReceiver*> waiting;
  return waiting;
}

}  // namespace

void WakeWaitingReceivers() {
  const std::lock_guard guard(WaitingSection());
  for (const TOWWaitingReceiver* receiver : Waiting()) receiver->wake_();
}

TOWDeliveryCancel::TOWDeliveryCancel(TOWDispatchSourcePin& pin) : pin_(pin) {
  // Raised before the wake: a receiver that tests after its wake sees it.
  pin_.FCancels.fetch_add(1);
  WakeWaitingReceivers();
}

TOWDeliveryCancel::~TOWDeliveryCancel() {
  pin_.FCancels.fetch_sub(1);
}

TOWWaitingReceiver::TOWWaitingReceiver(std::function<void()> wake) : wake_(std::move(wake)) {
  const std::lock_guard guard(WaitingSection());
  Waiting().push_back(this);
}

TOWWaitingReceiver::~TOWWaitingReceiver() {
  const std::lock_guard guard(WaitingSection());
  std::vector<const TOWWaitingReceiver*>& waiting = Waiting();
  waiting.erase(std::find(waiting.begin(), waiting.end(), this));
}

}  // namespace vx
