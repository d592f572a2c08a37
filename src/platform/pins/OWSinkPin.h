#pragma once
// The dispatch sink pin: receives operations from its one source and hands them
// to the owner's handler (which takes its component's lock itself), and sends
// operations upstream to that source.

#include <mutex>

#include "platform/pins/OWLink.h"
#include "platform/pins/OWPin.h"

namespace vx {

class TOWDispatchSourcePin;

class TOWDispatchSinkPin : public TOWBasicPin {
 public:
  // `handler` receives every operation from the linked source (may be empty);
  // `ownerLock` may be null.
  TOWDispatchSinkPin(runtime::TComponent* owner, TOWBasicPinNotificationEvent handler,
                     IPtr<runtime::IBasicLock> ownerLock);

  // Upstream: only when a read section of the owner's lock can be had (not
  // while a stop is pending), hands the operation to the linked source with
  // nsLastIteration, giving up the owner's lock for the time of the call.
  // Returns the source's result; an exception raised there is written to the
  // diagnostic channel and dropped. Nothing happens when the pin is not linked.
  TOWNotifyResult Notify(const IOWNotifyOperation& operation);

  void Connect(TOWDispatchSourcePin& source);
  // The source the pin was linked to; null when none.
  TOWDispatchSourcePin* Source() const;
  bool IsConnected() const override;
  void Disconnect() override;

 protected:
  // After a new link from `source` is made; after the link to it ended.
  virtual void IntConnect(TOWDispatchSourcePin& /*source*/) {}
  virtual void Disconnected(TOWDispatchSourcePin& /*source*/) {}
  // The link from `source` is about to end: called before the unlinking waits
  // for the deliveries through it, so that a handler waiting on something this
  // pin controls can give up.
  virtual void Unlinking(TOWDispatchSourcePin& /*source*/) {}

 private:
  friend class TOWDispatchSourcePin;

  void Attach(IPtr<TOWLink> link);
  // Forgets `link` if it is the pin's link, and reports the end of the link.
  void Detach(const TOWLink& link);
  IPtr<TOWLink> CurrentLink() const;

  mutable std::mutex FLinkSection;
  IPtr<TOWLink> FSourceLink;  // the link from the source (or from an inserted converter)
};

}  // namespace vx
