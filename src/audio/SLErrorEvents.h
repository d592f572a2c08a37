#pragma once
// The error and warning events of the device and file components, and the
// rule they share: an error goes to OnError first and, unless a handler sets
// Handled, is raised as ESLException "%s - %u - %x" (text, code, code); a
// warning goes to OnWarning only. The failure of a step of one of their
// threads (BasicThread.h) is such an error too, on the user-interface thread.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "platform/runtime/Component.h"

namespace vx {

using TSLErrorEvent = std::function<void(runtime::TComponent& sender, const std::string& errorText,
                                         std::uint32_t errorCode, bool& handled)>;
using TSLWarningEvent = std::function<void(runtime::TComponent& sender,
                                           const std::string& errorText, std::uint32_t errorCode)>;

// Calls `onError` (when set) with Handled false; throws ESLException unless it set Handled.
void RaiseComponentError(const TSLErrorEvent& onError, runtime::TComponent& sender,
                         const std::string& text, std::uint32_t code);
// The failure of a step of one of `sender`'s threads: its text (the
// exception's message) with code 0 through RaiseComponentError. An
// ESLException went through `onError` on the thread that raised it: it is
// raised again as it is.
void RaiseThreadFailure(const TSLErrorEvent& onError, runtime::TComponent& sender,
                        std::exception_ptr failure);
// Calls `onWarning` when set; nothing else.
void RaiseComponentWarning(const TSLWarningEvent& onWarning, runtime::TComponent& sender,
                           const std::string& text, std::uint32_t code);

}  // namespace vx
