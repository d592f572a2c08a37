/*
 * Names for the real input's phases and events, looked up by enumerator value, so each list must
 * follow its enumeration's declaration order.
 */
#include "audio/SLInputStreamState.h"

#include <array>

namespace vx {

std::string_view TSLInputStream::Name(Phase phase) {
  static constexpr std::array<std::string_view, static_cast<std::size_t>(Phase::kCount)> kNames = {
      "Idle", "Streaming", "Ending", "Stopped"};
  // at() throws std::out_of_range for kCount or any larger value.
  return kNames.at(static_cast<std::size_t>(phase));
}

std::string_view TSLInputStream::Name(Event event) {
  static constexpr std::array<std::string_view, static_cast<std::size_t>(Event::kCount)> kNames = {
      "Start", "EndOfStream", "Stop",  "StopFull", "ClearStopping",
      "Pause", "Resume",      "Delay", "Undelay"};
  return kNames.at(static_cast<std::size_t>(event));
}

}  // namespace vx
