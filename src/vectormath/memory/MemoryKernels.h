#pragma once
// Copies, moves, fills and zero fills of plain arrays, aligned allocation and
// the 32-bit division and 64-bit conversion helpers of the data buffers.
// Every entry tests its pointers in argument order (-8), then len (-6), and
// writes nothing when a test fails.

#include <cstdint>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx::vm {

// pDst[i] = pSrc[i]; the arrays must not overlap (use the moves for that).
VectorStatus ippsCopy_8u(const std::uint8_t* pSrc, std::uint8_t* pDst, std::int32_t len);
VectorStatus ippsCopy_32f(const float* pSrc, float* pDst, std::int32_t len);
VectorStatus ippsCopy_64f(const double* pSrc, double* pDst, std::int32_t len);
// pDst[i] = old pSrc[i]; the arrays may overlap in either direction.
VectorStatus ippsMove_64f(const double* pSrc, double* pDst, std::int32_t len);

// Every element of pDst = val.
VectorStatus ippsSet_8u(std::uint8_t val, std::uint8_t* pDst, std::int32_t len);
VectorStatus ippsSet_32s(std::int32_t val, std::int32_t* pDst, std::int32_t len);
VectorStatus ippsSet_32f(float val, float* pDst, std::int32_t len);
VectorStatus ippsSet_64f(double val, double* pDst, std::int32_t len);
VectorStatus ippsSet_64fc(Complex64f val, Complex64f* pDst, std::int32_t len);

// Every byte of the len elements of pDst = 0.
VectorStatus ippsZero_8u(std::uint8_t* pDst, std::int32_t len);
VectorStatus ippsZero_16s(std::int16_t* pDst, std::int32_t len);
VectorStatus ippsZero_32s(std::int32_t* pDst, std::int32_t len);
VectorStatus ippsZero_32f(float* pDst, std::int32_t len);
VectorStatus ippsZero_64f(double* pDst, std::int32_t len);
VectorStatus ippsZero_64fc(Complex64f* pDst, std::int32_t len);

}  // namespace vx::vm

namespace vx {

// A 32-byte aligned block of `size` bytes, not cleared; nullptr when size < 1
// or the heap is exhausted. Released by AlignedFree.
void* AlignedAlloc(std::int32_t size);
// Releases a block of AlignedAlloc; nullptr is ignored.
void AlignedFree(void* p);

// data[i] /= divisor, truncated toward zero. A divisor of 0 leaves the element
// as it is; -2147483648 / -1 gives 2147483647. `unused` is not read.
void DivideInt32InPlace(std::int32_t divisor, std::int32_t* data, std::int32_t count,
                        std::int32_t unused);
// dst[i] = src[i] / divisor, with the same rules.
void DivideInt32(const std::int32_t* src, std::int32_t divisor, std::int32_t* dst,
                 std::int32_t count, std::int32_t unused);

// dst[i] = src[i] rounded once to the nearest double, ties to even.
void ConvertInt64ToDouble(const std::int64_t* src, double* dst, std::int32_t count);
void ConvertUInt64ToDouble(const std::uint64_t* src, double* dst, std::int32_t count);

}  // namespace vx
