/*
 * Writes a diagnostic naming the machine, the event and the phase; a checked build then aborts,
 * and otherwise the caller goes on with the state unchanged.
 */
#include "audio/StreamStateWord.h"

#include <cstdlib>
#include <string>

#include "platform/rtl/Diagnostics.h"

namespace vx::detail {

void IllegalStreamTransition(std::string_view machine, std::string_view phase,
                             std::string_view event) {
  WriteDiagnostic(std::string(machine) + ": " + std::string(event) + " cannot happen while " +
                  std::string(phase) + "; the state is left as it was");
#ifdef VX_CHECKED_BUILD
  std::abort();
#endif
}

}  // namespace vx::detail
