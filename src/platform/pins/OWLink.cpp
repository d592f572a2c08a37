#include "platform/pins/OWLink.h"

#include <algorithm>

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

bool TOWLink::Enter() {
  const std::lock_guard guard(mutex_);
  if (removed_ && remover_ != std::this_thread::get_id()) return false;
  users_.push_back(std::this_thread::get_id());
  return true;
}

void TOWLink::Leave() {
  const std::lock_guard guard(mutex_);
  users_.erase(std::find(users_.begin(), users_.end(), std::this_thread::get_id()));
  if (removed_) idle_.notify_all();  // only a removal waits for the users to leave
}

void TOWLink::Remove() {
  std::unique_lock guard(mutex_);
  removed_ = true;
  // A thread that removes a link it is itself delivering through (a handler
  // that unlinks) cannot wait for itself; it touches neither pin afterwards.
  const std::thread::id me = std::this_thread::get_id();
  remover_ = me;
  idle_.wait(guard, [&] {
    return std::all_of(users_.begin(), users_.end(),
                       [&](std::thread::id user) { return user == me; });
  });
}

TOWNotifyResult TOWLink::SubmitDownstream(const IOWNotifyOperation& operation,
                                          TOWNotifyState state) {
  return downstream_(target_, type_, operation, state);
}

TOWNotifyResult TOWLink::SubmitUpstream(const IOWNotifyOperation& operation) {
  return upstream_(source_, type_, operation, {TOWNotifyStateItem::nsLastIteration});
}

}  // namespace vx
