#include "audio/SLErrorEvents.h"

#include "platform/rtl/Exceptions.h"

namespace vx {

void RaiseComponentError(const TSLErrorEvent& onError, runtime::TComponent& sender,
                         const std::string& text, std::uint32_t code) {
  bool handled = false;
  if (onError) onError(sender, text, code, handled);
  if (!handled) throw ESLException(text, code);
}

void RaiseComponentWarning(const TSLWarningEvent& onWarning, runtime::TComponent& sender,
                           const std::string& text, std::uint32_t code) {
  if (onWarning) onWarning(sender, text, code);
}

}  // namespace vx
