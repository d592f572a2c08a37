#pragma once
// The uniform source of the random entries: a subtract-with-borrow sequence
// over three words combined with a congruential word, all modulo 2^32. Every
// call of a random entry starts a fresh source from the caller's seed word and
// hands back the newest subtract-with-borrow word as the next seed word.

#include <cstdint>

namespace vx::vm {

class UniformSource {
 public:
  struct State {
    std::uint32_t x1;            // newest subtract-with-borrow word
    std::uint32_t x2;            // middle word
    std::uint32_t x3;            // oldest word
    std::uint32_t borrow;        // 0 or 1
    std::uint32_t congruential;  // congruential word
  };

  // The state a call starts from: x1 = seedWord, x2 and x3 derived from it by
  // the congruential step, borrow 1, the congruential word at its start value.
  explicit UniformSource(std::uint32_t seedWord);
  // Any state, so that a test can reach rare outputs directly.
  explicit UniformSource(const State& state) : state_(state) {}

  // The next output, from -2^31 to 2^31 - 1.
  std::int32_t Next();

  // The word a call hands back to its caller.
  std::uint32_t SeedWord() const { return state_.x1; }
  const State& state() const { return state_; }

 private:
  State state_;
};

}  // namespace vx::vm
