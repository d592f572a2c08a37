/*
 * Steps the generator declared in UniformSource.h. The constructor spreads one seed word over
 * three words with the congruential step. Each Next advances the congruential word, forms one
 * subtract-with-borrow word and returns their sum modulo 2^32.
 */
#include "vectormath/float/UniformSource.h"

namespace vx::vm {

namespace {

constexpr std::uint32_t kMultiplier = 69069;
constexpr std::uint32_t kIncrement = 1013904243;
constexpr std::uint32_t kCongruentialStart = 1131199209;
constexpr std::uint32_t kBorrowCorrection = 18;

constexpr std::uint32_t CongruentialStep(std::uint32_t word) {
  return word * kMultiplier + kIncrement;
}

}  // namespace

UniformSource::UniformSource(std::uint32_t seedWord) {
  const std::uint32_t x2 = CongruentialStep(seedWord);
  state_ = {seedWord, x2, CongruentialStep(x2), 1, kCongruentialStart};
}

std::int32_t UniformSource::Next() {
  State& s = state_;
  s.congruential = CongruentialStep(s.congruential);
  // Unsigned arithmetic wraps, so the difference is taken modulo 2^32 and its sign bit marks a
  // borrow.
  std::uint32_t difference = s.x2 - s.x3 - s.borrow;
  const bool negative = static_cast<std::int32_t>(difference) < 0;
  s.borrow = negative ? 1 : 0;
  if (negative) difference -= kBorrowCorrection;
  s.x3 = s.x2;
  s.x2 = s.x1;
  s.x1 = difference;
  return static_cast<std::int32_t>(difference + s.congruential);
}

}  // namespace vx::vm
