/*
 * Implements the pin list as a vector of raw pointers whose ownership depends on FOwnsPins. Owning
 * lists free pins through PinDeleter on Remove and at destruction; non-owning lists only forget
 * them. Indices are vector positions, which FindByIdentifier reads from "_Pin<index>" text.
 */
#include "platform/pins/OWPinList.h"

#include <strings.h>

#include <algorithm>
#include <charconv>

#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {
constexpr std::string_view kIdentifierPrefix = "_Pin";
}  // namespace

TOWPinList::~TOWPinList() {
  // Removing from the back frees the last-added pin first and never shifts the remaining entries.
  if (!FOwnsPins) return;
  while (!FPins.empty()) Remove(*FPins.back());
}

TOWBasicPin& TOWPinList::Pins(int index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return *FPins[static_cast<std::size_t>(index)];
}

int TOWPinList::Add(PinPtr<TOWBasicPin> pin) {
  Assert(FOwnsPins, "A pin list that does not own its pins was handed a pin to own");
  // The pointer is stored before release, so if push_back throws, the PinPtr still frees the pin.
  FPins.push_back(pin.get());
  pin.release();
  return Count() - 1;
}

int TOWPinList::Add(TOWBasicPin& pin) {
  Assert(!FOwnsPins, "A pin list that owns its pins was handed a pin owned elsewhere");
  FPins.push_back(&pin);
  return Count() - 1;
}

void TOWPinList::Remove(TOWBasicPin& pin) {
  const auto listed = std::find(FPins.begin(), FPins.end(), &pin);
  if (listed == FPins.end()) return;
  // Erased before freeing, so the list never names a pin that is being torn down.
  FPins.erase(listed);
  if (FOwnsPins) PinDeleter()(&pin);
}

PinPtr<TOWBasicPin> TOWPinList::Extract(TOWBasicPin& pin) {
  Assert(FOwnsPins, "A pin list that does not own its pins was asked to hand one over");
  const auto listed = std::find(FPins.begin(), FPins.end(), &pin);
  if (listed == FPins.end()) return nullptr;
  FPins.erase(listed);
  return PinPtr<TOWBasicPin>(&pin);
}

void TOWPinList::Exchange(int first, int second) {
  // Called only for their bounds check: either call throws EListError before anything is swapped.
  Pins(first);
  Pins(second);
  std::swap(FPins[static_cast<std::size_t>(first)], FPins[static_cast<std::size_t>(second)]);
}

int TOWPinList::IndexOf(const TOWBasicPin& pin) const {
  const auto listed = std::find(FPins.begin(), FPins.end(), &pin);
  return listed == FPins.end() ? -1 : static_cast<int>(listed - FPins.begin());
}

TOWBasicPin* TOWPinList::FindByIdentifier(std::string_view identifier) const {
  if (identifier.size() < kIdentifierPrefix.size() ||
      strncasecmp(identifier.data(), kIdentifierPrefix.data(), kIdentifierPrefix.size()) != 0) {
    return nullptr;
  }
  const std::string_view digits = identifier.substr(kIdentifierPrefix.size());
  int index = 0;
  // Example: "_pin12" leaves "12" and yields index 12. "_Pin", "_Pin3x" and "_Pin-1" all give
  // null, through empty digits, trailing text and a negative index.
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    return nullptr;
  return index >= 0 && index < Count() ? FPins[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace vx
