#include "platform/pins/OWLink.h"

#include <algorithm>

#include "platform/pins/OWDeliveryCancel.h"
#include "platform/pins/OWFormatConverter.h"
#include "platform/pins/OWSinkPin.h"
#include "platform/pins/OWSourcePin.h"

namespace vx {

namespace {

TOWSubmitFunction Resolve(TOWSubmitFunction submit, const TOWStreamType& type) {
  if (submit) return submit;
  if (TOWSubmitFunction dispatcher = OWStreamDispatcher(type)) return dispatcher;
  return
      [](TOWBasicPin& handler, const TOWStreamType& linkType, const IOWNotifyOperation& operation,
         TOWNotifyState state) { return handler.Dispatch(linkType, operation, state); };
}

}  // namespace

TOWLink::TOWLink(TOWDispatchSourcePin& source, TOWDispatchSinkPin& target,
                 const TOWStreamType& type, TOWSubmitFunction downstream,
                 TOWSubmitFunction upstream)
    : logicalSource(&source),
      logicalSink(&target),
      source_(source),
      target_(target),
      type_(type),
      downstream_(Resolve(std::move(downstream), type)),
      upstream_(Resolve(std::move(upstream), type)) {}

TOWLink::~TOWLink() = default;

namespace {

// The links the calling thread delivers through, one entry per delivery.
std::vector<const TOWLink*>& LinksInUse() {
  thread_local std::vector<const TOWLink*> links;
  return links;
}

}  // namespace

bool OWDeliveryCancelled() {
  const std::vector<const TOWLink*>& links = LinksInUse();
  return std::any_of(links.begin(), links.end(), [](const TOWLink* link) {
    return link->Source().DeliveriesCancelled() || link->Removed();
  });
}

bool TOWLink::Enter() {
  users_.fetch_add(1);
  if (removed_.load() && remover_.load() != std::this_thread::get_id()) {
    Left();
    return false;
  }
  LinksInUse().push_back(this);
  return true;
}

void TOWLink::Leave() {
  std::vector<const TOWLink*>& links = LinksInUse();
  links.erase(std::find(links.rbegin(), links.rend(), this).base() - 1);
  Left();
}

void TOWLink::Left() {
  users_.fetch_sub(1);
  if (removed_.load()) {
    const std::lock_guard guard(mutex_);
    idle_.notify_all();
  }
}

void TOWLink::Remove() {
  remover_.store(std::this_thread::get_id());
  removed_.store(true);
  // Marked before the wake: a receiver waiting inside a delivery through the
  // link, or nested in one, gives up, so the deliveries counted below end.
  WakeWaitingReceivers();
  std::unique_lock guard(mutex_);
  // A thread that removes a link it is itself delivering through (a handler
  // that unlinks) cannot wait for itself; it touches neither pin afterwards.
  const std::vector<const TOWLink*>& links = LinksInUse();
  const auto own = static_cast<int>(std::count(links.begin(), links.end(), this));
  idle_.wait(guard, [&] { return users_.load() == own; });
}

TOWNotifyResult TOWLink::SubmitDownstream(const IOWNotifyOperation& operation,
                                          TOWNotifyState state) {
  return downstream_(target_, type_, operation, state);
}

TOWNotifyResult TOWLink::SubmitUpstream(const IOWNotifyOperation& operation) {
  return upstream_(source_, type_, operation, {TOWNotifyStateItem::nsLastIteration});
}

}  // namespace vx
