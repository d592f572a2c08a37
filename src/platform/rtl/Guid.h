#pragma once
// GUIDs: the identities of interfaces and stream types, written as
// "{20ACBC6D-DA0D-4359-8C78-CE0067D009A0}".

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  // Parses the braced form; a malformed text is a compile-time error in a
  // constant expression and throws EConvertError otherwise.
  static constexpr Guid Parse(std::string_view text);

  std::string ToString() const;

  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

[[noreturn]] void ThrowBadGuid(std::string_view text);

namespace detail {

constexpr std::uint32_t HexDigit(char c, std::string_view text) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  ThrowBadGuid(text);
}

// The value of `digits` hex digits of text starting at `pos`.
constexpr std::uint32_t HexField(std::string_view text, std::size_t pos, std::size_t digits) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < digits; ++i) value = value * 16 + HexDigit(text[pos + i], text);
  return value;
}

}  // namespace detail

constexpr Guid Guid::Parse(std::string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' ||
      text[24] != '-' || text[37] != '}') {
    ThrowBadGuid(text);
  }
  Guid guid;
  guid.data1 = detail::HexField(text, 1, 8);
  guid.data2 = static_cast<std::uint16_t>(detail::HexField(text, 10, 4));
  guid.data3 = static_cast<std::uint16_t>(detail::HexField(text, 15, 4));
  guid.data4[0] = static_cast<std::uint8_t>(detail::HexField(text, 20, 2));
  guid.data4[1] = static_cast<std::uint8_t>(detail::HexField(text, 22, 2));
  for (std::size_t i = 0; i < 6; ++i) {
    guid.data4[2 + i] = static_cast<std::uint8_t>(detail::HexField(text, 25 + 2 * i, 2));
  }
  return guid;
}

}  // namespace vx
