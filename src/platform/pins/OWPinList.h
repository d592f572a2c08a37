#pragma once
// A component's list of pins (its input pins, the output pins of its channels),
// published under a name such as "InputPins". Stored descriptions name a pin of
// the list by its identifier "_Pin<index>" ("_Pin0" for the first); the display
// text "Pin [<index>]" beside it is for people only.
//
// Not guarded: the owning component's lock orders changes with the readers.

#include <string>
#include <string_view>
#include <vector>

#include "platform/pins/OWPin.h"

namespace vx {

class TOWPinList : public runtime::TPersistent {
 public:
  // `ownsPins`: the list frees a pin when it is removed and its pins when it goes.
  explicit TOWPinList(bool ownsPins = true) : FOwnsPins(ownsPins) {}
  ~TOWPinList() override;

  int Count() const { return static_cast<int>(FPins.size()); }
  // Throws EListError outside 0 … Count() − 1.
  TOWBasicPin& Pins(int index) const;
  // Appends a pin; the first form for lists that own their pins, the second for
  // lists that do not. Returns its index.
  int Add(PinPtr<TOWBasicPin> pin);
  int Add(TOWBasicPin& pin);
  // Removes `pin` (freeing it when the list owns it); nothing when it is not listed.
  void Remove(TOWBasicPin& pin);
  // Removes `pin` from a list that owns it and hands it over, so the caller can
  // free it later (outside its component's lock); null when it is not listed.
  PinPtr<TOWBasicPin> Extract(TOWBasicPin& pin);
  // -1 when `pin` is not listed.
  int IndexOf(const TOWBasicPin& pin) const;
  // Swaps the pins at two positions; throws EListError outside 0 … Count() − 1.
  void Exchange(int first, int second);

  // The pin named by an identifier "_Pin<index>" (without regard to case); null
  // for any other text.
  TOWBasicPin* FindByIdentifier(std::string_view identifier) const;

 private:
  const bool FOwnsPins;
  std::vector<TOWBasicPin*> FPins;
};

}  // namespace vx
