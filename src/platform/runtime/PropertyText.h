#pragma once
// Property values as the stored description writes them: numbers, True/False,
// strings and enumerator names. An enumeration takes part by declaring, next to
// it, `std::span<const std::string_view> EnumNames(E)` (the names in enumerator
// order), found by argument-dependent lookup.

#include <concepts>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace vx::runtime {

namespace detail {
bool BoolFromText(std::string_view text);
std::int64_t SignedFromText(std::string_view text, std::int64_t min, std::int64_t max);
std::uint64_t UnsignedFromText(std::string_view text, std::uint64_t max);
double DoubleFromText(std::string_view text);
std::string DoubleToText(double value);
std::size_t EnumIndexFromText(std::string_view text, std::span<const std::string_view> names);
}  // namespace detail

template <class T>
concept PropertyValue = std::same_as<T, bool> || std::integral<T> || std::floating_point<T> ||
    std::same_as<T, std::string> || std::is_enum_v<T>;

template <PropertyValue T>
std::string ToPropertyText(const T& value) {
  if constexpr (std::same_as<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::integral<T>) {
    return std::to_string(value);
  } else if constexpr (std::floating_point<T>) {
    return detail::DoubleToText(static_cast<double>(value));
  } else if constexpr (std::same_as<T, std::string>) {
    return value;
  } else {
    return std::string(EnumNames(T{})[static_cast<std::size_t>(value)]);
  }
}

// Throws EConvertError for a text that names no value of T.
template <PropertyValue T>
T FromPropertyText(std::string_view text) {
  if constexpr (std::same_as<T, bool>) {
    return detail::BoolFromText(text);
  } else if constexpr (std::signed_integral<T>) {
    return static_cast<T>(
        detail::SignedFromText(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  } else if constexpr (std::unsigned_integral<T>) {
    return static_cast<T>(detail::UnsignedFromText(text, std::numeric_limits<T>::max()));
  } else if constexpr (std::floating_point<T>) {
    return static_cast<T>(detail::DoubleFromText(text));
  } else if constexpr (std::same_as<T, std::string>) {
    return std::string(text);
  } else {
    return static_cast<T>(detail::EnumIndexFromText(text, EnumNames(T{})));
  }
}

}  // namespace vx::runtime
