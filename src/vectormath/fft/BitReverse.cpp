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

}  // namespace

void BitReverseCopy(const Complex64f* src, Complex64f* dst, std::int64_t M,
                    const std::int32_t* table) {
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
