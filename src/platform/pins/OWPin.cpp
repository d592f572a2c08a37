/*
 * Implements the pin base: the stream-type list searched by Takes and Implements, the handoff of
 * arriving operations to the owner's handler, and the two-sided function-source records.
 * PinDeleter frees a pin in a fixed order: it leaves the records, then calls the virtual
 * BeforeDestruction, then deletes the pin.
 */
#include "platform/pins/OWPin.h"

#include <algorithm>
#include <mutex>

namespace vx {

namespace {

// Guards the function-source records of every pin (a record names two pins).
std::mutex& FunctionSection() {
  // A function-local static, so the one mutex shared by every pin exists before any pin first uses
  // it.
  static std::mutex section;
  return section;
}

// Removes every occurrence of `pin`, not only the first.
void Erase(std::vector<TOWBasicPin*>& pins, const TOWBasicPin* pin) {
  pins.erase(std::remove(pins.begin(), pins.end(), pin), pins.end());
}

}  // namespace

TOWBasicPin::TOWBasicPin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                         TOWBasicPinNotificationEvent handler, bool handlerLocks)
    : FOwnerLock(std::move(ownerLock)),
      FOwner(owner),
      FHandler(std::move(handler)),
      FHandlerLocks(handlerLocks) {}

void TOWBasicPin::AddStreamType(const TOWStreamType& type, bool override,
                                TOWSubmitFunction submit) {
  // Types are matched by value (operator==), but the entry keeps the address of `type`, so that
  // object must outlive its place in the list.
  const auto listed = std::find_if(FStreamTypes.begin(), FStreamTypes.end(),
                                   [&](const TOWStreamTypeEntry& e) { return *e.type == type; });
  if (listed == FStreamTypes.end()) {
    FStreamTypes.push_back({&type, std::move(submit)});
  } else if (override) {
    listed->submit = std::move(submit);
  }
}

bool TOWBasicPin::Takes(const TOWStreamType& type) const {
  return std::any_of(FStreamTypes.begin(), FStreamTypes.end(),
                     [&](const TOWStreamTypeEntry& e) { return *e.type == type; });
}

bool TOWBasicPin::Implements(const TOWStreamType& type) const {
  return std::any_of(FStreamTypes.begin(), FStreamTypes.end(),
                     [&](const TOWStreamTypeEntry& e) { return e.type->DerivesFrom(type); });
}

TOWNotifyResult TOWBasicPin::Dispatch(const TOWStreamType& type,
                                      const IOWNotifyOperation& operation, TOWNotifyState state) {
  // FClosing is set before Disconnect when the pin is freed, so operations that arrive while its
  // links end get an empty result.
  if (!FHandler || FClosing.load(std::memory_order_acquire)) return {};
  if (FHandlerLocks && FOwnerLock) {
    const runtime::LockSection section = FOwnerLock->WriteLock();
    // When no write section can be had, the operation is dropped and the empty result is returned
    // without calling the handler.
    if (!section) return {};
    return FHandler(*this, type, state, operation);
  }
  return FHandler(*this, type, state, operation);
}

std::vector<TOWBasicPin*> TOWBasicPin::FunctionSources() const {
  const std::lock_guard guard(FunctionSection());
  return FFunctionSources;
}

void TOWBasicPin::AddFunctionSource(TOWBasicPin& source) {
  const std::lock_guard guard(FunctionSection());
  // Duplicates are checked on this side only; both lists are edited under the same guard, so the
  // two sides stay mirrored.
  if (std::ranges::find(FFunctionSources, &source) != FFunctionSources.end()) return;
  FFunctionSources.push_back(&source);
  source.FFunctionDependents.push_back(this);
}

void TOWBasicPin::RemoveFunctionSource(TOWBasicPin& source) {
  const std::lock_guard guard(FunctionSection());
  Erase(FFunctionSources, &source);
  Erase(source.FFunctionDependents, this);
}

void TOWBasicPin::LeaveFunctionDependencies() {
  const std::lock_guard guard(FunctionSection());
  // Both directions are cleared, or a remaining pin would keep a pointer to the freed one.
  for (TOWBasicPin* dependent : FFunctionDependents) Erase(dependent->FFunctionSources, this);
  for (TOWBasicPin* source : FFunctionSources) Erase(source->FFunctionDependents, this);
  FFunctionDependents.clear();
  FFunctionSources.clear();
}

std::string TOWBasicPin::OwnerName() const {
  return FOwner != nullptr ? FOwner->NameOrClassName() : ClassName();
}

std::string TOWBasicPin::DisplayNameOfPin(std::string_view propertyName) const {
  return std::string(propertyName);
}

void TOWBasicPin::BeforeDestruction() {
  FClosing.store(true, std::memory_order_release);
  Disconnect();
}

void PinDeleter::operator()(TOWBasicPin* pin) const {
  // BeforeDestruction is called virtually while the object is still complete, so overrides such as
  // the source pin's wait for deliveries can still run; only then is it deleted.
  pin->LeaveFunctionDependencies();
  pin->BeforeDestruction();
  delete pin;
}

}  // namespace vx
