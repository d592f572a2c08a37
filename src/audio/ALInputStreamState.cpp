/*
 * Maps each phase and event of an audio input's stream state to its name, through fixed tables
 * kept in the enums' declaration order.
 */
#include "audio/ALInputStreamState.h"

#include <array>

namespace vx {

std::string_view TALInputStream::Name(Phase phase) {
  static constexpr std::array<std::string_view, static_cast<std::size_t>(Phase::kCount)> kNames = {
      "Idle", "Delayed", "Streaming", "Ending", "Stopped"};
  // at() throws std::out_of_range for kCount or any larger value instead of reading past the
  // table.
  return kNames.at(static_cast<std::size_t>(phase));
}

std::string_view TALInputStream::Name(Event event) {
  // Sized by kCount: an extra name fails to compile, a missing one leaves an empty name at the
  // end.
  static constexpr std::array<std::string_view, static_cast<std::size_t>(Event::kCount)> kNames = {
      "Start",    "StartPaused", "Join",        "JoinPaused", "BufferQueued",
      "Enough",   "Silent",      "EndOfStream", "PlayedOut",  "Stop",
      "StopFull", "Pause",       "Resume",      "Unlink",     "Link"};
  return kNames.at(static_cast<std::size_t>(event));
}

}  // namespace vx
