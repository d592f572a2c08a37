#pragma once
// The bit-reversal permutation of 2^m complex values, driven by the record's
// BitReverseTable: every table entry moves eight (or four) values, so the
// table has only M/4 + 1 entries.

#include <cstdint>

#include "vectormath/binding/VectorTypes.h"

namespace vx::fft {

// dst[rev_m(n)] = src[n] for M = 2^m values; src and dst must not overlap.
// The table is unused for M < 8.
void BitReverseCopy(const Complex64f* src, Complex64f* dst, std::int64_t M,
                    const std::int32_t* table);

// The same permutation in place, by swaps. Nothing to do for M < 4.
void BitReverseInPlace(Complex64f* data, std::int64_t M, const std::int32_t* table);

}  // namespace vx::fft
