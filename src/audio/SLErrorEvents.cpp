/*
 * Raises the error and warning events. An error goes to its handler first and becomes an
 * ESLException only when no handler marks it handled. A thread's failure becomes such an error
 * with its message and code 0, unless it already is an ESLException.
 */
#include "audio/SLErrorEvents.h"

#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

void RaiseComponentError(const TSLErrorEvent& onError, runtime::TComponent& sender,
                         const std::string& text, std::uint32_t code) {
  bool handled = false;
  // Handled starts false, so with no handler set every error throws.
  if (onError) onError(sender, text, code, handled);
  if (!handled) throw ESLException(text, code);
}

void RaiseThreadFailure(const TSLErrorEvent& onError, runtime::TComponent& sender,
                        std::exception_ptr failure) {
  std::string text;
  try {
    std::rethrow_exception(failure);
  } catch (const ESLException&) {
    throw;
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {  // not given up: reported below, under the channel's text for it
    text = CurrentExceptionText();
  }
  RaiseComponentError(onError, sender, text, 0);
}

void RaiseComponentWarning(const TSLWarningEvent& onWarning, runtime::TComponent& sender,
                           const std::string& text, std::uint32_t code) {
  if (onWarning) onWarning(sender, text, code);
}

}  // namespace vx
