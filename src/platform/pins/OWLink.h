#pragma once
// One link from a source pin to a sink pin, the library's inner piece that both
// ends hold. It carries one stream type, the submit function of each direction,
// and the threads that are delivering through it, so that removing a link waits
// for the deliveries in progress and a pin is never freed under a delivery.
//
// Where no stream type fits, the library puts a format converter between the
// two pins: the source is then linked to the converter's input (the link that
// holds the converter) and the converter's output to the sink; both links name
// the two pins that were linked as their logical ends.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/pins/OWStreamRegistry.h"
#include "platform/runtime/Component.h"

namespace vx {

class TOWDispatchSourcePin;
class TOWDispatchSinkPin;
class TOWFormatConverter;

class TOWLink final : public TInterfacedObject {
 public:
  // `downstream` and `upstream` are the source's and the sink's entries for
  // `type`; an empty one falls back to the type's dispatch callback, else to
  // the receiver's Dispatch.
  TOWLink(TOWDispatchSourcePin& source, TOWDispatchSinkPin& target, const TOWStreamType& type,
          TOWSubmitFunction downstream, TOWSubmitFunction upstream);
  ~TOWLink() override;

  TOWDispatchSourcePin& Source() const { return source_; }
  TOWDispatchSinkPin& Target() const { return target_; }
  const TOWStreamType& Type() const { return type_; }

  // The pins as the user linked them (not the converter's).
  TOWDispatchSourcePin* logicalSource;
  TOWDispatchSinkPin* logicalSink;
  // The converter inserted between them; held by the link from the source to its input.
  runtime::ComponentPtr<TOWFormatConverter> converter;

  // Registers the calling thread for one delivery; false once the link is
  // removed, except for the thread that removed it. The caller holds a
  // reference to the link until Leave has returned.
  bool Enter();
  void Leave();
  // Enter fails for every other thread from now on, and the deliveries in
  // progress through the link are cancelled (OWDeliveryCancel.h); waits until
  // no other thread delivers through it.
  void Remove();
  bool Removed() const { return removed_.load(); }

  // To the target (nsLastIteration as `state` says) and to the source (always nsLastIteration).
  TOWNotifyResult SubmitDownstream(const IOWNotifyOperation& operation, TOWNotifyState state);
  TOWNotifyResult SubmitUpstream(const IOWNotifyOperation& operation);

 private:
  TOWDispatchSourcePin& source_;
  TOWDispatchSinkPin& target_;
  const TOWStreamType& type_;
  const TOWSubmitFunction downstream_;
  const TOWSubmitFunction upstream_;

  // Decrements the count of deliveries and wakes a removal that waits.
  void Left();

  // A delivery counts itself without a mutex: it counts itself before it reads
  // whether the link is removed, and a removal marks the link before it reads
  // the count (all in one total order), so that one always sees the other.
  // Each thread lists the links it delivers through (OWLink.cpp), so that a
  // removal leaves its own deliveries out of the count it waits for.
  std::atomic<int> users_{0};  // deliveries in progress, of all threads
  std::atomic<bool> removed_{false};
  std::atomic<std::thread::id> remover_;
  std::mutex mutex_;  // the wait of a removal
  std::condition_variable idle_;
};

// One delivery's use of a link.
class TOWLinkUse {
 public:
  explicit TOWLinkUse(TOWLink& link) : link_(link), entered_(link.Enter()) {}
  ~TOWLinkUse() {
    if (entered_) link_.Leave();
  }
  TOWLinkUse(const TOWLinkUse&) = delete;
  TOWLinkUse& operator=(const TOWLinkUse&) = delete;
  explicit operator bool() const { return entered_; }

 private:
  TOWLink& link_;
  const bool entered_;
};

}  // namespace vx
