#include "audio/StreamStateWord.h"

#include <cstdio>
#include <cstdlib>

namespace vx::detail {

void IllegalStreamTransition(std::string_view machine, std::string_view phase,
                             std::string_view event) {
  std::fprintf(stderr, "%.*s: %.*s cannot happen while %.*s; the state is left as it was\n",
               static_cast<int>(machine.size()), machine.data(), static_cast<int>(event.size()),
               event.data(), static_cast<int>(phase.size()), phase.data());
#ifdef VX_CHECKED_BUILD
  std::abort();
#endif
}

}  // namespace vx::detail
