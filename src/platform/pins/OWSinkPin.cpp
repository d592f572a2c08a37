/*
 * Implements the sink pin's single link, held as one IPtr under FLinkSection, and the upstream
 * path through it. Links are made and ended from the source side; Attach and Detach only record
 * them.
 */
#include "platform/pins/OWSinkPin.h"

#include "platform/pins/OWSourcePin.h"
#include "platform/rtl/Diagnostics.h"

namespace vx {

TOWDispatchSinkPin::TOWDispatchSinkPin(runtime::TComponent* owner,
                                       TOWBasicPinNotificationEvent handler,
                                       IPtr<runtime::IBasicLock> ownerLock)
    : TOWBasicPin(owner, std::move(ownerLock), std::move(handler), false) {}

TOWNotifyResult TOWDispatchSinkPin::Notify(const IOWNotifyOperation& operation) {
  runtime::LockSection section;
  if (FOwnerLock) {
    section = FOwnerLock->ReadLock();
    if (!section) return {};
  }
  // The link is a copy taken under FLinkSection; TOWLinkUse keeps it counted as in use while the
  // call runs, and an empty result comes back when that use cannot be had.
  const IPtr<TOWLink> link = CurrentLink();
  if (!link) return {};
  const TOWLinkUse use(*link);
  if (!use) return {};
  // The read section was taken first so that a pending stop refuses the call. Every level is then
  // given up, so the source's handler runs without this owner's lock.
  const runtime::LockSection unlocked =
      FOwnerLock ? FOwnerLock->UnlockAll() : runtime::LockSection();
  try {
    return link->SubmitUpstream(operation);
  } catch (...) {
    // The source's failure does not reach the sink's owner.
    DiagnoseGiveUp("An operation sent upstream by a sink pin of " + OwnerName());
    return {};
  }
}

void TOWDispatchSinkPin::Connect(TOWDispatchSourcePin& source) {
  source.Connect(*this);
}

TOWDispatchSourcePin* TOWDispatchSinkPin::Source() const {
  const IPtr<TOWLink> link = CurrentLink();
  return link ? link->logicalSource : nullptr;
}

bool TOWDispatchSinkPin::IsConnected() const {
  return static_cast<bool>(CurrentLink());
}

void TOWDispatchSinkPin::Disconnect() {
  if (const IPtr<TOWLink> link = CurrentLink()) link->logicalSource->UnlinkSink(*link->logicalSink);
}

void TOWDispatchSinkPin::Attach(IPtr<TOWLink> link) {
  const std::lock_guard guard(FLinkSection);
  FSourceLink = std::move(link);
}

void TOWDispatchSinkPin::Detach(const TOWLink& link) {
  {
    const std::lock_guard guard(FLinkSection);
    // Only the current link is cleared. Disconnected runs after the guard is released, so the hook
    // may call CurrentLink without taking the mutex twice.
    if (FSourceLink.Get() != &link) return;
    FSourceLink = nullptr;
  }
  Disconnected(*link.logicalSource);
}

IPtr<TOWLink> TOWDispatchSinkPin::CurrentLink() const {
  const std::lock_guard guard(FLinkSection);
  return FSourceLink;
}

}  // namespace vx
