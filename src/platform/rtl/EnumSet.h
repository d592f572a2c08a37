/*
 * Stores a set of enumerators in one 64-bit word, where the enumerator of value n is bit n.
 * Operator + is union, - is difference, * is intersection, and <= tests for a subset. Every
 * operation is plain bit arithmetic, and the whole class is constexpr.
 */
#pragma once
// A small set over an enumeration (enumerators 0 … 63), the run time's set type.

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace vx {

template <class E>
requires std::is_enum_v<E>
class EnumSet {
 public:
  constexpr EnumSet() = default;
  constexpr EnumSet(std::initializer_list<E> items) {
    for (E item : items) Include(item);
  }
  // Takes the raw word without checking it; the operators build their results through it.
  static constexpr EnumSet FromBits(std::uint64_t bits) {
    EnumSet set;
    set.bits_ = bits;
    return set;
  }

  constexpr bool Contains(E item) const { return (bits_ & Bit(item)) != 0; }
  constexpr void Include(E item) { bits_ |= Bit(item); }
  constexpr void Exclude(E item) { bits_ &= ~Bit(item); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr std::uint64_t Bits() const { return bits_; }

  friend constexpr EnumSet operator+(EnumSet a, EnumSet b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr EnumSet operator-(EnumSet a, EnumSet b) { return FromBits(a.bits_ & ~b.bits_); }
  friend constexpr EnumSet operator*(EnumSet a, EnumSet b) { return FromBits(a.bits_ & b.bits_); }
  // Defaulted equality compares only bits_, so two sets are equal exactly when they hold the same
  // items.
  friend constexpr bool operator==(EnumSet a, EnumSet b) = default;
  // a <= b: every item of a is in b.
  friend constexpr bool operator<=(EnumSet a, EnumSet b) { return (a.bits_ & ~b.bits_) == 0; }

 private:
  static constexpr std::uint64_t Bit(E item) {
    // An enumerator of value 3 gives the mask 0b1000.
    return std::uint64_t{1} << static_cast<std::underlying_type_t<E>>(item);
  }
  std::uint64_t bits_ = 0;
};

}  // namespace vx
