#pragma once
// The random choices of a stress run. Each thread has a generator of its own,
// seeded from the run's seed, so a seed gives each thread the same choices
// (not the same run: the threads meet at other times).

#include <cstdint>
#include <random>
#include <vector>

namespace vx::stress {

using Random = std::mt19937_64;

inline bool Chance(Random& random, double probability) {
  return std::bernoulli_distribution(probability)(random);
}

template <class T>
T Between(Random& random, T low, T high) {
  return std::uniform_int_distribution<T>(low, high)(random);
}

template <class T, std::size_t N>
const T& Pick(Random& random, const T (&choices)[N]) {
  return choices[Between<std::size_t>(random, 0, N - 1)];
}

// `choices` is not empty.
template <class T>
const T& Pick(Random& random, const std::vector<T>& choices) {
  return choices[Between<std::size_t>(random, 0, choices.size() - 1)];
}

}  // namespace vx::stress
