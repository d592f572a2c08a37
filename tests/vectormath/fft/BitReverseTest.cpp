/*
 * Checks the bit-reversal table builder, and the copy and in-place permutations that use it,
 * against a bit-by-bit reversal, then checks the layout of the table itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vectormath/fft/BitReverse.h"
#include "vectormath/fft/FFTSpec.h"

namespace vx::fft {
namespace {

// Moves bit b to bit bits-1-b; for example Reversed(1, 3) is 4 and Reversed(6, 3) is 3.
std::int64_t Reversed(std::int64_t n, int bits) {
  std::int64_t r = 0;
  for (int b = 0; b < bits; ++b) r |= ((n >> b) & 1) << (bits - 1 - b);
  return r;
}

// Values that name their own index.
std::vector<Complex64f> Tagged(std::int64_t M) {
  // Each value encodes its index as {n, -n}, so a misplaced value shows where it came from.
  std::vector<Complex64f> values(M);
  for (std::int64_t n = 0; n < M; ++n)
    values[n] = {static_cast<double>(n), -static_cast<double>(n)};
  return values;
}

TEST(BitReverse, CopyAndInPlaceEqualADirectBitReversalAtEveryOrder) {
  for (int m = 0; m <= 20; ++m) {
    const std::int64_t M = std::int64_t{1} << m;
    // Orders 2 and up need M/4 + 1 entries; orders 0 and 1 get one entry. The -1 fill exposes
    // entries the builder left unwritten.
    std::vector<std::int32_t> table(m >= 2 ? M / 4 + 1 : 1, -1);
    BuildBitReverseTable(m, table.data());
    const std::vector<Complex64f> src = Tagged(M);
    // The {-1, -1} fill shows any output slot the copy never wrote.
    std::vector<Complex64f> copied(M, {-1, -1});
    BitReverseCopy(src.data(), copied.data(), M, table.data());
    std::vector<Complex64f> inPlace = src;
    BitReverseInPlace(inPlace.data(), M, table.data());
    for (std::int64_t n = 0; n < M; ++n) {
      ASSERT_EQ(copied[Reversed(n, m)], src[n]) << "copy, m=" << m << " n=" << n;
      ASSERT_EQ(inPlace[Reversed(n, m)], src[n]) << "in place, m=" << m << " n=" << n;
    }
  }
}

// Pairs, their closing 0, the self-reversed indices and the final 0 fill the
// M/4 + 1 entries exactly.
TEST(BitReverse, TableHoldsPairsThenSelfReversedIndices) {
  // Each entry is 4 times an index of m-2 bits. Pairs (i, j) satisfy i < j and j/4 reversed in m-2
  // bits is i/4. A 0 closes the pairs.
  for (int m = 2; m <= 16; ++m) {
    const std::int32_t b = std::int32_t{1} << (m - 2);
    std::vector<std::int32_t> table(b + 1, -1);
    BuildBitReverseTable(m, table.data());
    int at = 0;
    // Pair scanning stops at the first 0 entry.
    for (; table[at] != 0; at += 2) {
      ASSERT_LT(table[at], table[at + 1]);
      ASSERT_EQ(Reversed(table[at] / 4, m - 2), table[at + 1] / 4);
    }
    // Read upward, the self-reversed indices run from the largest to the smallest.
    for (++at; at < b; ++at) {
      ASSERT_EQ(Reversed(table[at] / 4, m - 2), table[at] / 4) << m;
      if (at + 1 < b) {
        ASSERT_GT(table[at], table[at + 1]) << m;
      }
    }
    ASSERT_EQ(table[b], 0);
  }
  // For m = 3, b is 2: there are no pairs, so the first 0 comes at once; it is followed by 4
  // (index 1, which reverses to itself in one bit) and the final 0.
  std::vector<std::int32_t> table(3);
  BuildBitReverseTable(3, table.data());
  EXPECT_EQ(table, (std::vector<std::int32_t>{0, 4, 0}));
}

}  // namespace
}  // namespace vx::fft
