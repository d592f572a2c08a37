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
  // removed, except for the thread that removed it.
  bool Enter();
  void Leave();
  // Enter fails for every other thread from now on; waits until no other
  // thread delivers through the link.
  void Remove();

  // To the target (nsLastIteration as `state` says) and to the source (always nsLastIteration).
  TOWNotifyResult SubmitDownstream(const IOWNotifyOperation& operation, TOWNotifyState state);
  TOWNotifyResult SubmitUpstream(const IOWNotifyOperation& operation);

 private:
  TOWDispatchSourcePin& source_;
  TOWDispatchSinkPin& target_;
  const TOWStreamType& type_;
  const TOWSubmitFunction downstream_;
  const TOWSubmitFunction upstream_;

  std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<std::thread::id> users_;  // one entry per delivery in progress
  bool removed_ = false;
  std::thread::id remover_;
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
