#pragma once
// The dispatch source pin: delivers operations to the sink pins linked to it.
//
// Delivery is synchronous, in the caller's thread: Notify hands the operation
// to every linked sink in link order (the last one with nsLastIteration), each
// through the submit function of its link's stream type. For the time of the
// delivery the caller gives up every level it holds of the owner's lock and of
// the owner's input lock, and takes them back afterwards (the input lock
// first), so no sender holds its own component's lock while receivers run. An
// exception raised while one sink is served is written to the diagnostic
// channel and dropped, and the next sink is served. A delivery that starts while more than
// kMaxDeliveries are in progress on the pin throws EOWException (a pin that feeds back into
// itself), as does making a link while more than kMaxDeliveriesWhileLinking are in progress.
//
// The pin remembers what a sink linked later must be given first (the last
// start sent, forgotten with the next stop; derived pins add their own) and
// replays it to a new sink alone before the link becomes visible to other
// threads' deliveries, so a late sink sees the start before any buffer.
//
// Operations that come back from a sink (upstream) go to the owner's handler
// inside a write section of the owner's lock.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/pins/OWLink.h"
#include "platform/pins/OWPin.h"

namespace vx {

class TOWDispatchSinkPin;

// The message of the nesting limits.
inline constexpr const char* kPinDependsOnItself =
    "The pin depends on itself. Please protect with functional dependency.";

class TOWDispatchSourcePin : public TOWBasicPin {
 public:
  static constexpr std::size_t kMaxDeliveries = 200;
  static constexpr std::size_t kMaxDeliveriesWhileLinking = 10;

  // `upstreamHandler` receives what the sinks send back (may be empty);
  // `inputOwnerLock` and `ownerLock` may be null.
  TOWDispatchSourcePin(runtime::TComponent* owner, TOWBasicPinNotificationEvent upstreamHandler,
                       IPtr<runtime::IBasicLock> inputOwnerLock,
                       IPtr<runtime::IBasicLock> ownerLock);

  // Delivers to every linked sink; returns the union of their results.
  TOWNotifyResult Notify(const IOWNotifyOperation& operation);
  // The same delivery to the link of `sink` alone; nothing remembered.
  TOWNotifyResult NotifyPin(const TOWBasicPin& sink, const IOWNotifyOperation& operation);

  // Links `sink` last (nothing when it is linked here already; a sink linked to
  // another source is unlinked from it first). Throws EOWException when no
  // stream type fits and no registered converter bridges the two.
  void Connect(TOWDispatchSinkPin& sink);
  // The same, placing the new link right after that of `after` (first when
  // `after` is null or not linked here).
  void ConnectAfter(TOWDispatchSinkPin& sink, const TOWBasicPin* after);
  // Ends the link to `sink` once the deliveries through it are over.
  virtual void UnlinkSink(TOWDispatchSinkPin& sink);

  bool IsConnected() const override;
  void Disconnect() override;
  int SinkCount() const;
  // The linked sinks in link order; throws EListError outside 0 … SinkCount() − 1.
  TOWDispatchSinkPin& GetSink(int index) const;
  bool HasSink(const TOWBasicPin& sink) const;
  // A TOWDeliveryCancel of the pin lives (OWDeliveryCancel.h).
  bool DeliveriesCancelled() const { return FCancels.load() > 0; }

 protected:
  // Called with FDataSection held (never take it again here) for every
  // operation Notify sends, before it is delivered: keeps what late sinks
  // need. The library keeps the last start and forgets it on a stop.
  virtual void RememberSent(const IOWNotifyOperation& operation);
  // Called with FDataSection held: appends, in order, what a new sink is given first.
  virtual void CollectReplay(std::vector<IOWNotifyOperation>& operations) const;
  // After a new link is made and visible.
  virtual void IntConnect(TOWDispatchSinkPin& /*sink*/) {}

  void BeforeDestruction() override;
  // Ends the link to `sink` (the library's own step). `last`, when given, is
  // delivered to the sink alone once no other delivery to it is left, so it is
  // the last operation the sink receives through the link.
  void RemoveLink(TOWDispatchSinkPin& sink, const IOWNotifyOperation& last = nullptr);

  // Guards what the pin remembers and its list of links; never held while delivering.
  mutable std::mutex FDataSection;
  IOWNotifyOperation FStartOperation;  // the last start sent, or null

 private:
  class SendingScope;
  class LinkSnapshot;

  void Link(TOWDispatchSinkPin& sink, bool positioned, const TOWBasicPin* after);
  // Attaches `link` to its target, replays and publishes it, then reports it.
  void Establish(const IPtr<TOWLink>& link, bool positioned, const TOWBasicPin* after);
  // A link to `target` of the first type, from the last listed, that it takes; null when none.
  IPtr<TOWLink> MakeLink(TOWDispatchSinkPin& target);
  TOWDispatchSinkPin* FirstSink() const;
  // The link to `sink` in FLinks, or FLinks.end(); under FDataSection.
  std::vector<IPtr<TOWLink>>::const_iterator LinkOf(const TOWBasicPin& sink) const;
  void ReplayAndPublish(const IPtr<TOWLink>& link, bool positioned, const TOWBasicPin* after);
  TOWNotifyResult DeliverTo(const std::vector<IPtr<TOWLink>>& links,
                            const IOWNotifyOperation& operation);
  TOWNotifyResult DeliverTo(std::span<const IPtr<TOWLink>> links,
                            const IOWNotifyOperation& operation);
  runtime::LockSection GiveUpOwnerLocks();

  friend class TOWDeliveryCancel;

  const IPtr<runtime::IBasicLock> FInputOwnerLock;
  std::atomic<int> FCancels{0};       // cancels of the pin's deliveries now in force
  std::vector<IPtr<TOWLink>> FLinks;  // visible links, in link order
  // FLinks.size(), set with it under the data section and read without it:
  // the question whether a pin is connected comes with every frame.
  std::atomic<int> FSinkCount{0};
  std::vector<std::thread::id> FSenders;  // one entry per delivery in progress
  std::condition_variable FSendersChanged;
  int FSendersAwaited = 0;  // threads waiting for the deliveries to end
};

}  // namespace vx
