/*
 * Format first measures its output with vsnprintf on a copy of the arguments, then writes into a
 * string of that size. The exception constructors build their messages with it.
 */
#include "platform/rtl/Exceptions.h"

#include <cstdarg>
#include <cstdio>

namespace vx {

std::string Format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list measure;
  // The copy is needed because the measuring call uses up its va_list.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, pattern, measure);
  va_end(measure);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // size()+1 covers the terminating NUL that vsnprintf writes. A length of zero or less yields an
  // empty string.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, args);
  va_end(args);
  return text;
}

EListError::EListError(std::int64_t index)
    : Exception(Format("List index out of bounds (%lld)", static_cast<long long>(index))) {}

void Assert(bool condition, const char* message) {
  if (condition) return;
  if (message == nullptr) throw EAssertionFailed();
  throw EAssertionFailed(message);
}

// The text "Open failed" with code 255 gives the message "Open failed - 255 - FF".
ESLException::ESLException(const std::string& text, std::uint32_t code)
    : Exception(Format("%s - %u - %X", text.c_str(), code, code)), text_(text), code_(code) {}

}  // namespace vx
