#pragma once
// The pin base: a pin is owned by its component, lists the stream types it
// takes, and hands what arrives from the other end of a link to its owner's
// handler.
//
// A pin's type list pairs each type with the pin's submit function for it (how
// the pin hands an operation to the other end of a link of that type). When two
// pins are linked, the source's types are tried from the last added to the
// first and the first one the sink takes is the link's type.
//
// Pins are freed through PinPtr (NewPin creates one): it ends the pin's links
// while the whole pin still stands, waiting for deliveries to the pin that are
// in progress on other threads, and only then destroys it. Their interface
// count is inert: references free nothing.
//
// Functional dependency: a pin can record the pins its own stream depends on
// (its function sources: an output made from an input, an output paced by a
// clock input). The record is only kept: delivery does not read it. A pin
// that is freed leaves every record it is in, on both sides. The records of
// all pins share one library-wide guard, taken last: it is held only while a
// record is edited or copied, never while anything else is called, so any
// thread may edit or read a record under whatever locks it holds.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/pins/OWStreamRegistry.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Lock.h"

namespace vx {

// The owner's handler: the receiving pin, the link's stream type, the state
// and the operation.
using TOWBasicPinNotificationEvent =
    std::function<TOWNotifyResult(TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                                  const IOWNotifyOperation& operation)>;
using TOWPinEvent = std::function<void(TOWBasicPin& pin)>;

struct TOWStreamTypeEntry {
  const TOWStreamType* type;
  TOWSubmitFunction submit;  // empty: the type's dispatch callback, else straight to the receiver
};

class TOWBasicPin : public runtime::TPersistent, public TInertInterfacedObject {
 public:
  runtime::TComponent* Owner() const { return FOwner; }
  // How a diagnostic line names the pin: by its owner (NameOrClassName), or
  // by its class without one.
  std::string OwnerName() const;

  // Edits the type list; only while the pin is not linked. A type already
  // listed gets `submit` and keeps its place when `override` is set, and stays
  // as it is otherwise; a new type goes to the end.
  void AddStreamType(const TOWStreamType& type, bool override, TOWSubmitFunction submit);
  void ClearStreamTypes() { FStreamTypes.clear(); }
  const std::vector<TOWStreamTypeEntry>& StreamTypes() const { return FStreamTypes; }
  // `type` is in the list.
  bool Takes(const TOWStreamType& type) const;
  // A listed type is `type` or derives from it.
  bool Implements(const TOWStreamType& type) const;

  // Hands an operation that arrived from the other end of a link of `type` to
  // the owner's handler: on a sink pin as it is, on a source pin (an upstream
  // operation) inside a write section of the owner's lock, and not at all while
  // a stop is pending on that lock. Empty without a handler and once the pin
  // is being freed.
  TOWNotifyResult Dispatch(const TOWStreamType& type, const IOWNotifyOperation& operation,
                           TOWNotifyState state);

  // The pins this pin's stream depends on, in the order added. A copy: a pin
  // named in it can still be freed by its owner afterwards.
  std::vector<TOWBasicPin*> FunctionSources() const;
  // Records that this pin depends on `source` (nothing when it is recorded already).
  void AddFunctionSource(TOWBasicPin& source);
  // Nothing when `source` is not recorded.
  void RemoveFunctionSource(TOWBasicPin& source);

  virtual bool IsConnected() const = 0;
  // Ends every link of the pin.
  virtual void Disconnect() = 0;
  // The name shown for the pin when it is published as `propertyName`.
  virtual std::string DisplayNameOfPin(std::string_view propertyName) const;

 protected:
  // `handlerLocks`: the handler runs inside a write section of `ownerLock`.
  TOWBasicPin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
              TOWBasicPinNotificationEvent handler, bool handlerLocks);
  ~TOWBasicPin() override = default;

  // Run by PinPtr before the pin is destroyed: the owner's handler is called
  // no more, then every link ends.
  virtual void BeforeDestruction();

  const IPtr<runtime::IBasicLock> FOwnerLock;  // null: the pin has no lock

 private:
  friend struct PinDeleter;

  // Removes the pin from every function-source record, its own included.
  void LeaveFunctionDependencies();

  runtime::TComponent* const FOwner;
  const TOWBasicPinNotificationEvent FHandler;
  const bool FHandlerLocks;
  std::atomic<bool> FClosing{false};
  std::vector<TOWStreamTypeEntry> FStreamTypes;
  // Under the library-wide function guard: the pins this one depends on, and
  // the pins that depend on this one (so a pin that goes finds the records
  // naming it).
  std::vector<TOWBasicPin*> FFunctionSources;
  std::vector<TOWBasicPin*> FFunctionDependents;
};

struct PinDeleter {
  void operator()(TOWBasicPin* pin) const;
};

template <class T>
using PinPtr = std::unique_ptr<T, PinDeleter>;

template <class T, class... Args>
PinPtr<T> NewPin(Args&&... args) {
  return PinPtr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace vx
