#pragma once
// Links made from a stored description. A stored description names a pin by
// its path from the form: "fmMain.ALAudioIn1.OutputPin" (a pin published by a
// component) or "fmMain.ALAudioMixer1.InputPins._Pin0" (a pin of a published pin
// list, by its identifier). A link is stored on both of its ends, each end
// listing its peers in its own order; for a pin of a list a display text such
// as "fmMain.ALAudioMixer1.InputPins.Pin [0]" is stored beside the identifier
// and plays no part.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pins/OWPin.h"

namespace vx {

struct TOWStoredPeer {
  std::string identifier;   // the path that decides
  std::string displayText;  // shown to people, ignored
};

// One end's stored links: the pin's path and its peers in stored order.
struct TOWStoredPinLinks {
  std::string pin;
  std::vector<TOWStoredPeer> peers;
};

// The pin `path` names below `root` (whose own name is the path's first part;
// names compare without regard to case). Throws EOWException when the path
// names no pin.
TOWBasicPin& FindPinByPath(runtime::TComponent& root, std::string_view path);

// Makes every stored link (after the components of `root` are created): first
// the links stored on source pins, each source's in its stored order, which is
// its delivery order; then those stored only on their sink's end. A link made
// already is left as it is. Throws EOWException for a path that names no pin
// and for two pins that cannot be linked (two sources, two sinks, no common
// stream type).
void LinkStoredPins(runtime::TComponent& root, std::span<const TOWStoredPinLinks> ends);

}  // namespace vx
