/*
 * Turns property text into bool, integer, floating point and enumeration values, throwing
 * EConvertError through ThrowNotA for any text that names no value, and writes a double back as
 * text. The number parsers share ParseWhole, which insists that the whole text is consumed, while
 * bool and enumeration names are compared ignoring case.
 */
#include "platform/runtime/PropertyText.h"

#include <strings.h>

#include <charconv>

#include "platform/rtl/Exceptions.h"

namespace vx::runtime::detail {

namespace {

// The size test comes first, so strncasecmp only ever compares equal lengths: "true" matches
// "True", but "Tru" does not.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

[[noreturn]] void ThrowNotA(const char* kind, std::string_view text) {
  throw EConvertError(
      Format("'%.*s' is not a valid %s value", static_cast<int>(text.size()), text.data(), kind));
}

// Parses all of `text` into `value` with from_chars.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and takes no '+', so " 12", "+5" and "12x" all fail, as does a
  // value out of the type's range.
  return error == std::errc() && ptr == end;
}

}  // namespace

bool BoolFromText(std::string_view text) {
  if (SameIgnoringCase(text, "True")) return true;
  if (SameIgnoringCase(text, "False")) return false;
  ThrowNotA("boolean", text);
}

std::int64_t SignedFromText(std::string_view text, std::int64_t min, std::int64_t max) {
  std::int64_t value = 0;
  // The text is parsed as int64 and then bounded, so for int8_t the text "200" parses but exceeds
  // 127 and throws.
  if (!ParseWhole(text, value) || value < min || value > max) ThrowNotA("integer", text);
  return value;
}

std::uint64_t UnsignedFromText(std::string_view text, std::uint64_t max) {
  std::uint64_t value = 0;
  if (!ParseWhole(text, value) || value > max) ThrowNotA("integer", text);
  return value;
}

double DoubleFromText(std::string_view text) {
  double value = 0;
  if (!ParseWhole(text, value)) ThrowNotA("floating point", text);
  return value;
}

std::string DoubleToText(double value) {
  // The shortest text that reads back as the same double.
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  // A failed conversion gives an empty string.
  return std::string(text, error == std::errc() ? end : text);
}

std::size_t EnumIndexFromText(std::string_view text, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first name that matches wins, and its position is the enumerator's index.
    if (SameIgnoringCase(text, names[i])) return i;
  }
  ThrowNotA("enumeration", text);
}

}  // namespace vx::runtime::detail
