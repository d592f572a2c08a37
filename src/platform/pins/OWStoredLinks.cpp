/*
 * Turns stored link descriptions into live links between pins. FindPinByPath splits a dotted path
 * into parts, checks the first part against the root's name, then walks down one part at a time
 * through Child until the path ends or a part names nothing. LinkStoredPins makes two passes over
 * the stored ends: source ends first, then sink ends. In each pass it resolves the end and each of
 * its peers, and connects the source side to the sink side.
 */
#include "platform/pins/OWStoredLinks.h"

#include <strings.h>

#include "platform/pins/OWPinList.h"
#include "platform/pins/OWSinkPin.h"
#include "platform/pins/OWSourcePin.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

bool SameName(std::string_view a, std::string_view b) {
  // Lengths are compared first, so strncasecmp over a.size() never reads past b: "fmMain" matches
  // "FMMAIN", but "fm" does not match "fmMain".
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

[[noreturn]] void ThrowNoPin(std::string_view path) {
  throw EOWException(
      Format("The stored link names no pin: %.*s", static_cast<int>(path.size()), path.data()));
}

// The object one part of a path names below `object`: an owned component, a
// published sub-object (a pin, a pin list), or a pin of a list by identifier.
runtime::TPersistent* Child(runtime::TPersistent& object, std::string_view name) {
  // A pin list is tested before anything else, so a part below a list is looked up only by
  // identifier, never as a component or property.
  if (auto* list = dynamic_cast<TOWPinList*>(&object)) return list->FindByIdentifier(name);
  if (auto* component = dynamic_cast<runtime::TComponent*>(&object)) {
    // An owned component of that name wins over a published property of the same name; otherwise
    // the lookup falls through to the property table.
    if (runtime::TComponent* owned = component->FindComponent(name)) return owned;
  }
  const runtime::PropertyTable table = object.PublishedProperties();
  const runtime::PropertyTable::Entry* entry = table.Find(name);
  // Null when no property has that name or it holds no object; a null result ends the walk in
  // FindPinByPath.
  return entry != nullptr ? entry->object : nullptr;
}

}  // namespace

TOWBasicPin& FindPinByPath(runtime::TComponent& root, std::string_view path) {
  std::string_view rest = path;
  const auto nextPart = [&rest] {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    // After the last part, rest becomes empty, which stops the walk: "fmMain.A.OutputPin" yields
    // "fmMain", "A", "OutputPin".
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    return part;
  };
  if (!SameName(nextPart(), root.Name())) ThrowNoPin(path);
  runtime::TPersistent* object = &root;
  while (object != nullptr && !rest.empty()) object = Child(*object, nextPart());
  // The cast fails both when a part named nothing (object is null) and when the path ends at an
  // object that is not a pin; both cases throw.
  auto* pin = dynamic_cast<TOWBasicPin*>(object);
  if (pin == nullptr) ThrowNoPin(path);
  return *pin;
}

void LinkStoredPins(runtime::TComponent& root, std::span<const TOWStoredPinLinks> ends) {
  // The first pass connects each source's links in its stored order. The second pass reaches links
  // seen only from the sink side.
  for (const bool sourceEnds : {true, false}) {
    for (const TOWStoredPinLinks& end : ends) {
      // Every end is resolved in both passes, so a bad path throws in the first pass even when
      // that end is a sink.
      TOWBasicPin& pin = FindPinByPath(root, end.pin);
      auto* source = dynamic_cast<TOWDispatchSourcePin*>(&pin);
      if ((source != nullptr) != sourceEnds) continue;
      for (const TOWStoredPeer& peer : end.peers) {
        TOWBasicPin& other = FindPinByPath(root, peer.identifier);
        // Roles follow the pass: in the source pass, the peer must be the sink; in the sink pass,
        // the end itself is.
        auto* sink = dynamic_cast<TOWDispatchSinkPin*>(sourceEnds ? &other : &pin);
        auto* from = dynamic_cast<TOWDispatchSourcePin*>(sourceEnds ? &pin : &other);
        if (sink == nullptr || from == nullptr) {
          throw EOWException(Format("The stored link joins two pins of one kind: %s - %s",
                                    end.pin.c_str(), peer.identifier.c_str()));
        }
        from->Connect(*sink);  // nothing when the link exists
      }
    }
  }
}

}  // namespace vx
