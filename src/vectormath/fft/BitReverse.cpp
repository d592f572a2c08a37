#include "vectormath/fft/BitReverse.h"

#include <utility>

namespace vx::fft {

namespace {

// Walks the table: `pair` for each listed pair (i, r), then `self` for index 0
// and every self-reversed index. Entries hold 4i, the position of element 2i
// counted in doubles.
template <class Pair, class Self>
void ForEachTableEntry(const std::int32_t* table, Pair pair, Self self) {
  const std::int32_t* entry = table;
  for (; *entry != 0; entry += 2) pair(entry[0] / 4, entry[1] / 4);
  self(0);
  for (++entry; *entry != 0; ++entry) self(*entry / 4);
}

// From this many values on, the copy goes tile by tile.
constexpr std::int64_t kTiledFrom = std::int64_t{1} << 12;

// The copy for M = 2^m values in tiles of 8 x 8. With n = hi * 2^(m-3) +
// mid * 8 + lo, rev(n) = rev3(lo) * 2^(m-3) + rev(mid) * 8 + rev3(hi): a
// tile reads eight runs of eight values (hi fixed) and writes eight runs of
// eight (lo fixed), each value straight to its place. The output runs go in
// the order of lo, so that the first cache line of every input run is done
// with before its second is read: each line is used whole while it stays in
// the first-level cache, where the table walk touches a line per value.
void TiledBitReverseCopy(const Complex64f* src, Complex64f* dst, std::int64_t M) {
  constexpr int kReversed3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const std::int64_t far = M / 8;  // the distance between two values of hi
  const std::int64_t mids = far / 8;
  std::int64_t reversedMid = 0;  // rev(mid) over log2(mids) bits
  for (std::int64_t mid = 0; mid < mids; ++mid) {
    for (int lo = 0; lo < 8; ++lo) {
      // Output run rev3(lo); its value k has hi = rev3(k).
      const Complex64f* from = src + mid * 8 + lo;
      Complex64f* to = dst + kReversed3[lo] * far + reversedMid * 8;
      for (int k = 0; k < 8; ++k) to[k] = from[kReversed3[k] * far];
    }
    // The next reversal: a counter whose carry runs from the top bit down.
    std::int64_t bit = mids / 2;
    while ((reversedMid & bit) != 0) {
      reversedMid ^= bit;
      bit >>= 1;
    }
    reversedMid |= bit;
  }
}

}  // namespace

void BitReverseCopy(const Complex64f* src, Complex64f* dst, std::int64_t M,
                    const std::int32_t* table) {
  if (M >= kTiledFrom) {
    TiledBitReverseCopy(src, dst, M);
    return;
  }
  if (M < 8) {
    dst[0] = src[0];
    dst[M - 1] = src[M - 1];
    if (M == 4) {
      dst[1] = src[2];
      dst[2] = src[1];
    }
    return;
  }
  const std::int64_t H = M / 2;
  ForEachTableEntry(
      table,
      [=](std::int64_t i, std::int64_t r) {
        i *= 2;
        r *= 2;
        dst[r] = src[i];
        dst[r + 1] = src[H + i];
        dst[i] = src[r];
        dst[i + 1] = src[H + r];
        dst[H + r] = src[i + 1];
        dst[H + r + 1] = src[H + i + 1];
        dst[H + i] = src[r + 1];
        dst[H + i + 1] = src[H + r + 1];
      },
      [=](std::int64_t i) {
        i *= 2;
        dst[i] = src[i];
        dst[i + 1] = src[H + i];
        dst[H + i] = src[i + 1];
        dst[H + i + 1] = src[H + i + 1];
      });
}

void BitReverseInPlace(Complex64f* data, std::int64_t M, const std::int32_t* table) {
  if (M < 4) return;
  const std::int64_t H = M / 2;
  ForEachTableEntry(
      table,
      [=](std::int64_t i, std::int64_t r) {
        i *= 2;
        r *= 2;
        std::swap(data[i], data[r]);
        std::swap(data[i + 1], data[H + r]);
        std::swap(data[H + i], data[r + 1]);
        std::swap(data[H + i + 1], data[H + r + 1]);
      },
      [=](std::int64_t i) { std::swap(data[2 * i + 1], data[H + 2 * i]); });
}

}  // namespace vx::fft
