/*
 * Implements delivery, linking and unlinking for dispatch source pins. Each delivery is counted in
 * FSenders by a SendingScope and copies the links it serves under FDataSection. It then runs with
 * that section released and the owner's locks given up. Linking builds a TOWLink, directly or
 * through a registered converter, attaches it to the target, and publishes it into FLinks only
 * after ReplayAndPublish has brought the new sink level with what RememberSent keeps. Unlinking
 * erases the link under the same section, then detaches it. BeforeDestruction waits on
 * FSendersChanged until other threads' deliveries end.
 */
#include "platform/pins/OWSourcePin.h"

#include <algorithm>
#include <array>

#include "platform/pins/OWFormatConverter.h"
#include "platform/pins/OWOperations.h"
#include "platform/pins/OWSinkPin.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

// Counts one delivery in progress on the pin for as long as it lives.
class TOWDispatchSourcePin::SendingScope {
 public:
  // Throws EOWException when more than `limit` deliveries are in progress.
  // `underLock` runs in the same hold of the data section, before the
  // delivery is counted.
  template <class UnderLock>
  SendingScope(TOWDispatchSourcePin& pin, std::size_t limit, UnderLock underLock) : pin_(pin) {
    const std::lock_guard guard(pin_.FDataSection);
    // The check runs before counting: with a limit of 200, the call throws once 201 deliveries are
    // already counted, so a pin that feeds back into itself fails after a bounded depth.
    if (pin_.FSenders.size() > limit) throw EOWException(kPinDependsOnItself);
    // Runs in the same hold as the count, so what it records or copies is consistent with what
    // ReplayAndPublish and BeforeDestruction see.
    underLock();
    pin_.FSenders.push_back(std::this_thread::get_id());
  }
  SendingScope(TOWDispatchSourcePin& pin, std::size_t limit) : SendingScope(pin, limit, [] {}) {}
  ~SendingScope() {
    const std::lock_guard guard(pin_.FDataSection);
    // Erases one entry of this thread; nested deliveries on one thread each added their own entry,
    // so the count falls by exactly one.
    pin_.FSenders.erase(
        std::find(pin_.FSenders.begin(), pin_.FSenders.end(), std::this_thread::get_id()));
    // Notifies only while BeforeDestruction waits, and does so under the mutex, so the waiter
    // cannot miss the change.
    if (pin_.FSendersAwaited > 0) pin_.FSendersChanged.notify_all();
  }
  SendingScope(const SendingScope&) = delete;
  SendingScope& operator=(const SendingScope&) = delete;

 private:
  TOWDispatchSourcePin& pin_;
};

TOWDispatchSourcePin::TOWDispatchSourcePin(runtime::TComponent* owner,
                                           TOWBasicPinNotificationEvent upstreamHandler,
                                           IPtr<runtime::IBasicLock> inputOwnerLock,
                                           IPtr<runtime::IBasicLock> ownerLock)
    : TOWBasicPin(owner, std::move(ownerLock), std::move(upstreamHandler), true),
      FInputOwnerLock(std::move(inputOwnerLock)) {}

// ---- delivery ----

// The links one delivery goes to, copied under the data section: a few in
// place, so that a delivery allocates nothing; more on the heap.
class TOWDispatchSourcePin::LinkSnapshot {
 public:
  void Assign(const std::vector<IPtr<TOWLink>>& links) {
    // More than four links are copied to the vector instead; Links() checks heap_ first.
    if (links.size() > inPlace_.size()) {
      heap_ = links;
      return;
    }
    std::copy(links.begin(), links.end(), inPlace_.begin());
    count_ = links.size();
  }
  void Add(const IPtr<TOWLink>& link) {
    inPlace_[0] = link;
    count_ = 1;
  }
  std::span<const IPtr<TOWLink>> Links() const {
    if (!heap_.empty()) return heap_;
    return {inPlace_.data(), count_};
  }

 private:
  std::array<IPtr<TOWLink>, 4> inPlace_;
  std::size_t count_ = 0;
  std::vector<IPtr<TOWLink>> heap_;
};

TOWNotifyResult TOWDispatchSourcePin::Notify(const IOWNotifyOperation& operation) {
  LinkSnapshot links;
  // Remembering and snapshotting happen in the same hold, so a link published later by
  // ReplayAndPublish is either in this snapshot or has this operation in its replay.
  const SendingScope sending(*this, kMaxDeliveries, [&] {
    RememberSent(operation);
    links.Assign(FLinks);
  });
  return DeliverTo(links.Links(), operation);
}

TOWNotifyResult TOWDispatchSourcePin::NotifyPin(const TOWBasicPin& sink,
                                                const IOWNotifyOperation& operation) {
  LinkSnapshot links;
  const SendingScope sending(*this, kMaxDeliveries, [&] {
    // A sink not linked here leaves the snapshot empty, so nothing is delivered and the empty
    // result comes back.
    if (const auto link = LinkOf(sink); link != FLinks.end()) links.Add(*link);
  });
  return DeliverTo(links.Links(), operation);
}

TOWNotifyResult TOWDispatchSourcePin::DeliverTo(const std::vector<IPtr<TOWLink>>& links,
                                                const IOWNotifyOperation& operation) {
  return DeliverTo(std::span<const IPtr<TOWLink>>(links), operation);
}

TOWNotifyResult TOWDispatchSourcePin::DeliverTo(std::span<const IPtr<TOWLink>> links,
                                                const IOWNotifyOperation& operation) {
  if (links.empty()) return {};  // nobody to serve: the owner's locks stay held
  // The levels given up are retaken when `unlocked` ends at the return, after every sink in the
  // snapshot has been served.
  const runtime::LockSection unlocked = GiveUpOwnerLocks();
  TOWNotifyResult result;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const TOWLinkUse use(*links[i]);
    if (!use) continue;  // unlinked meanwhile
    // Position in the snapshot decides: with three links, the third gets nsLastIteration. When
    // that link was unlinked meanwhile, none of the served sinks gets it.
    const TOWNotifyState state = i + 1 == links.size()
                                     ? TOWNotifyState{TOWNotifyStateItem::nsLastIteration}
                                     : TOWNotifyState{};
    try {
      result = result + links[i]->SubmitDownstream(operation, state);
    } catch (...) {
      // One sink's failure is its own: the others are still served.
      DiagnoseGiveUp("A delivery to a sink pin of " + links[i]->Target().OwnerName());
    }
  }
  return result;
}

runtime::LockSection TOWDispatchSourcePin::GiveUpOwnerLocks() {
  if (FOwnerLock) return FOwnerLock->UnlockAllLockInOrder(FInputOwnerLock.Get());
  if (FInputOwnerLock) return FInputOwnerLock->UnlockAll();
  return {};
}

void TOWDispatchSourcePin::RememberSent(const IOWNotifyOperation& operation) {
  if (operation->IsType<TOWStartOperation>()) {
    FStartOperation = operation;
  } else if (operation->IsType<TOWStopOperation>()) {
    FStartOperation = nullptr;
  }
}

void TOWDispatchSourcePin::CollectReplay(std::vector<IOWNotifyOperation>& operations) const {
  if (FStartOperation) operations.push_back(FStartOperation);
}

// ---- links ----

void TOWDispatchSourcePin::Connect(TOWDispatchSinkPin& sink) {
  Link(sink, false, nullptr);
}

void TOWDispatchSourcePin::ConnectAfter(TOWDispatchSinkPin& sink, const TOWBasicPin* after) {
  Link(sink, true, after);
}

void TOWDispatchSourcePin::Link(TOWDispatchSinkPin& sink, bool positioned,
                                const TOWBasicPin* after) {
  // Relinking the same sink does nothing. A sink has one source, so its previous source drops it
  // before the new link is made.
  if (HasSink(sink)) return;
  if (TOWDispatchSourcePin* previous = sink.Source()) previous->UnlinkSink(sink);
  {
    const std::lock_guard guard(FDataSection);
    // The lower limit of ten applies when a link is made from inside deliveries of this pin.
    if (FSenders.size() > kMaxDeliveriesWhileLinking) throw EOWException(kPinDependsOnItself);
  }
  if (const IPtr<TOWLink> link = MakeLink(sink)) {
    Establish(link, positioned, after);
    return;
  }
  const std::optional<TOWConverterClass> converterClass = OWFindTypeConverter(*this, sink);
  if (!converterClass) {
    throw EOWException(Format("No stream type of the source pin is taken by the sink pin (%s)",
                              ClassNameOf(sink).c_str()));
  }
  runtime::ComponentPtr<TOWFormatConverter> converter = converterClass->create();
  TOWDispatchSourcePin& output = converter->OutputPin();
  const IPtr<TOWLink> outputLink = output.MakeLink(sink);
  const IPtr<TOWLink> inputLink = MakeLink(converter->InputPin());
  Assert(outputLink && inputLink, "A converter's pins do not take the types it converts");
  // The logical ends make the converted chain look like one link: the sink's Source() gives this
  // pin, and RemoveLink here finds the input link by the sink.
  outputLink->logicalSource = this;
  output.Establish(outputLink, false, nullptr);
  inputLink->logicalSink = &sink;
  // The input link owns the converter; RemoveLink releases it after ending the output side.
  inputLink->converter = std::move(converter);
  Establish(inputLink, positioned, after);
}

void TOWDispatchSourcePin::Establish(const IPtr<TOWLink>& link, bool positioned,
                                     const TOWBasicPin* after) {
  // The link is attached before the replay, so the target already reports it as its link while the
  // replayed operations arrive.
  link->Target().Attach(link);
  try {
    ReplayAndPublish(link, positioned, after);
  } catch (...) {  // not given up: the link is taken back and the failure goes on to the caller
    link->Remove();
    link->Target().Detach(*link);
    throw;
  }
  link->Target().IntConnect(*this);
  IntConnect(*link->logicalSink);
}

IPtr<TOWLink> TOWDispatchSourcePin::MakeLink(TOWDispatchSinkPin& target) {
  const std::vector<TOWStreamTypeEntry>& types = StreamTypes();
  // The walk starts from the last added type, so later types win: with types A then B and a sink
  // taking both, the link carries B.
  for (auto entry = types.rbegin(); entry != types.rend(); ++entry) {
    if (!target.Takes(*entry->type)) continue;
    const std::vector<TOWStreamTypeEntry>& targetTypes = target.StreamTypes();
    const auto upstream =
        std::find_if(targetTypes.begin(), targetTypes.end(),
                     [&](const TOWStreamTypeEntry& e) { return *e.type == *entry->type; });
    // target.Takes returned true, so `upstream` names a listed entry. The link carries the
    // source's submit for downstream and the target's for upstream.
    return Make<TOWLink>(*this, target, *entry->type, entry->submit, upstream->submit);
  }
  return nullptr;
}

void TOWDispatchSourcePin::ReplayAndPublish(const IPtr<TOWLink>& link, bool positioned,
                                            const TOWBasicPin* after) {
  // What the new sink has been given so far. The link becomes visible only
  // when that equals what the pin remembers, checked under the same section
  // under which every delivery takes its snapshot; whatever changed in between
  // (a stop, a new start) is made up to the sink first.
  std::vector<IOWNotifyOperation> given;
  // Example: with a start S kept, the first pass finds `given` empty and `wanted` holding S, so it
  // delivers S alone and retries. If a stop was sent meanwhile, the next pass finds `wanted`
  // empty, delivers a stop and then publishes.
  for (;;) {
    std::vector<IOWNotifyOperation> wanted;
    {
      const std::lock_guard guard(FDataSection);
      CollectReplay(wanted);
      if (wanted == given) {
        auto place = FLinks.cend();
        if (positioned) {
          place = after != nullptr ? LinkOf(*after) : FLinks.cend();
          // A positioned link goes right after the link of `after`, or first when `after` is null
          // or not linked here; an unpositioned link goes last.
          place = place == FLinks.cend() ? FLinks.cbegin() : place + 1;
        }
        FLinks.insert(place, link);
        FSinkCount.store(static_cast<int>(FLinks.size()));
        return;
      }
    }
    std::size_t common = 0;
    while (common < given.size() && common < wanted.size() && given[common] == wanted[common]) {
      ++common;
    }
    const SendingScope sending(*this, kMaxDeliveries);
    // When nothing already given is still wanted, the sink gets a stop before the new operations,
    // so an old start is closed first.
    if (common == 0 && !given.empty()) DeliverTo({link}, Make<TOWStopOperation>());
    for (std::size_t i = common; i < wanted.size(); ++i) DeliverTo({link}, wanted[i]);
    given = std::move(wanted);
  }
}

void TOWDispatchSourcePin::UnlinkSink(TOWDispatchSinkPin& sink) {
  RemoveLink(sink);
}

void TOWDispatchSourcePin::RemoveLink(TOWDispatchSinkPin& sink, const IOWNotifyOperation& last) {
  IPtr<TOWLink> link;
  {
    const std::lock_guard guard(FDataSection);
    const auto found = std::find_if(FLinks.begin(), FLinks.end(), [&](const IPtr<TOWLink>& l) {
      return l->logicalSink == &sink;
    });
    if (found == FLinks.end()) return;
    // Erased under the section, so deliveries that take their snapshot after this no longer reach
    // the sink.
    link = *found;
    FLinks.erase(found);
    FSinkCount.store(static_cast<int>(FLinks.size()));
  }
  // Called before link->Remove(), so a sink handler waiting on something the sink controls can
  // give up.
  sink.Unlinking(*this);
  link->Remove();
  if (last) {
    try {
      // Counted like any delivery; past the nesting limit the scope's constructor throws, and the
      // catch below drops `last`.
      const SendingScope sending(*this, kMaxDeliveries);
      DeliverTo({link}, last);
    } catch (const EOWException&) {
      // Past the nesting limit the sink goes without it; the link ends all the same.
    }
  }
  link->Target().Detach(*link);
  if (link->converter) {
    // A converted link also ends the converter's output link to the sink, then frees the
    // converter.
    link->converter->OutputPin().RemoveLink(sink);
    link->converter.reset();
  }
}

bool TOWDispatchSourcePin::IsConnected() const {
  return SinkCount() > 0;
}

void TOWDispatchSourcePin::Disconnect() {
  while (TOWDispatchSinkPin* sink = FirstSink()) UnlinkSink(*sink);
}

TOWDispatchSinkPin* TOWDispatchSourcePin::FirstSink() const {
  const std::lock_guard guard(FDataSection);
  return FLinks.empty() ? nullptr : FLinks.front()->logicalSink;
}

int TOWDispatchSourcePin::SinkCount() const {
  return FSinkCount.load();
}

TOWDispatchSinkPin& TOWDispatchSourcePin::GetSink(int index) const {
  const std::lock_guard guard(FDataSection);
  if (index < 0 || index >= static_cast<int>(FLinks.size())) throw EListError(index);
  return *FLinks[static_cast<std::size_t>(index)]->logicalSink;
}

bool TOWDispatchSourcePin::HasSink(const TOWBasicPin& sink) const {
  const std::lock_guard guard(FDataSection);
  return LinkOf(sink) != FLinks.end();
}

std::vector<IPtr<TOWLink>>::const_iterator TOWDispatchSourcePin::LinkOf(
    const TOWBasicPin& sink) const {
  return std::find_if(FLinks.begin(), FLinks.end(),
                      [&](const IPtr<TOWLink>& l) { return l->logicalSink == &sink; });
}

void TOWDispatchSourcePin::BeforeDestruction() {
  TOWBasicPin::BeforeDestruction();
  // Deliveries from this pin that other threads have under way finish first.
  std::unique_lock guard(FDataSection);
  const std::thread::id me = std::this_thread::get_id();
  ++FSendersAwaited;
  // Waits until every remaining entry belongs to this thread: deliveries this thread is nested in
  // cannot end while it waits, so they are not awaited.
  FSendersChanged.wait(guard, [&] {
    return std::all_of(FSenders.begin(), FSenders.end(),
                       [&](std::thread::id sender) { return sender == me; });
  });
  --FSendersAwaited;
}

}  // namespace vx
