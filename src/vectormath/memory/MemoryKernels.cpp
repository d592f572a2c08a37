/*
 * Implements the copy, move, set and zero kernels through small templates that test pointers, then
 * len, before a single memmove, fill_n or memset. In namespace vx it also provides aligned heap
 * blocks and loops for 32-bit division and 64-bit conversion. AlignedAlloc stores the heap's own
 * address just below each block it returns, and AlignedFree reads it back from there, so the two
 * must be used as a pair.
 */
#include "vectormath/memory/MemoryKernels.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "vectormath/binding/MathShims.h"

namespace vx::vm {

namespace {

// Copies len elements with memmove semantics: overlapping arrays end with the
// source's old contents.
template <class T>
VectorStatus MoveElements(const T* pSrc, T* pDst, std::int32_t len) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  std::memmove(pDst, pSrc, sizeof(T) * static_cast<std::size_t>(len));
  return kStsOk;
}

template <class T>
VectorStatus Fill(T val, T* pDst, std::int32_t len) {
  if (pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  std::fill_n(pDst, len, val);
  return kStsOk;
}

template <class T>
VectorStatus ZeroBytes(T* pDst, std::int32_t len) {
  if (pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  // All-zero bytes read as 0 for the integer types and as +0.0 for IEEE 754 float and double, so
  // one memset covers the whole array.
  std::memset(pDst, 0, sizeof(T) * static_cast<std::size_t>(len));
  return kStsOk;
}

}  // namespace

VectorStatus ippsCopy_8u(const std::uint8_t* pSrc, std::uint8_t* pDst, std::int32_t len) {
  return MoveElements(pSrc, pDst, len);
}
VectorStatus ippsCopy_32f(const float* pSrc, float* pDst, std::int32_t len) {
  return MoveElements(pSrc, pDst, len);
}
VectorStatus ippsCopy_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return MoveElements(pSrc, pDst, len);
}
VectorStatus ippsMove_64f(const double* pSrc, double* pDst, std::int32_t len) {
  return MoveElements(pSrc, pDst, len);
}

VectorStatus ippsSet_8u(std::uint8_t val, std::uint8_t* pDst, std::int32_t len) {
  if (pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  // memset fills bytes, and each element here is one byte; len is already known to be positive, so
  // the cast cannot wrap.
  std::memset(pDst, val, static_cast<std::size_t>(len));
  return kStsOk;
}
VectorStatus ippsSet_32s(std::int32_t val, std::int32_t* pDst, std::int32_t len) {
  return Fill(val, pDst, len);
}
VectorStatus ippsSet_32f(float val, float* pDst, std::int32_t len) { return Fill(val, pDst, len); }
VectorStatus ippsSet_64f(double val, double* pDst, std::int32_t len) {
  return Fill(val, pDst, len);
}
VectorStatus ippsSet_64fc(Complex64f val, Complex64f* pDst, std::int32_t len) {
  return Fill(val, pDst, len);
}

VectorStatus ippsZero_8u(std::uint8_t* pDst, std::int32_t len) { return ZeroBytes(pDst, len); }
VectorStatus ippsZero_16s(std::int16_t* pDst, std::int32_t len) { return ZeroBytes(pDst, len); }
VectorStatus ippsZero_32s(std::int32_t* pDst, std::int32_t len) { return ZeroBytes(pDst, len); }
VectorStatus ippsZero_32f(float* pDst, std::int32_t len) { return ZeroBytes(pDst, len); }
VectorStatus ippsZero_64f(double* pDst, std::int32_t len) { return ZeroBytes(pDst, len); }
VectorStatus ippsZero_64fc(Complex64f* pDst, std::int32_t len) { return ZeroBytes(pDst, len); }

}  // namespace vx::vm

namespace vx {

namespace {

constexpr std::size_t kAlignment = 32;
// Room below the aligned block for the heap's own address, plus the slack that
// aligning may need.
constexpr std::size_t kOverhead = sizeof(void*) + kAlignment - 1;

std::int32_t DivideTruncated(std::int32_t value, std::int32_t divisor) {
  if (divisor == 0) return value;
  // -2147483648 / -1 would be 2147483648, which int32 cannot hold and which C++ leaves undefined,
  // so the result saturates to 2147483647.
  if (divisor == -1 && value == std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::max();
  return value / divisor;
}

}  // namespace

void* AlignedAlloc(std::int32_t size) {
  if (size < 1) return nullptr;
  auto* raw = static_cast<std::uint8_t*>(ProcessHeapAlloc(static_cast<std::size_t>(size) + kOverhead));
  if (raw == nullptr) return nullptr;
  const auto address = reinterpret_cast<std::uintptr_t>(raw + sizeof(void*));
  // Rounds up from the first address that leaves room for the stored pointer. With 8-byte pointers
  // and raw = 0x1000: address 0x1008, 0x1008 % 32 = 8, padding 24, block 0x1020, and raw goes to
  // 0x1018. An already aligned address gets padding 0 from the outer modulo. At most 31 bytes of
  // padding keep block + size inside the request.
  auto* block = raw + sizeof(void*) + ((kAlignment - address % kAlignment) % kAlignment);
  std::memcpy(block - sizeof(void*), &raw, sizeof(void*));
  return block;
}

void AlignedFree(void* p) {
  if (p == nullptr) return;
  void* raw;
  // The heap address that AlignedAlloc stored sits in the pointer-sized bytes just below p.
  std::memcpy(&raw, static_cast<std::uint8_t*>(p) - sizeof(void*), sizeof(void*));
  ProcessHeapFree(raw);
}

void DivideInt32InPlace(std::int32_t divisor, std::int32_t* data, std::int32_t count,
                        std::int32_t /*unused*/) {
  // Nothing is tested here: a count below 1 runs no iteration, and the last argument is never
  // read.
  for (std::int32_t i = 0; i < count; ++i) data[i] = DivideTruncated(data[i], divisor);
}

void DivideInt32(const std::int32_t* src, std::int32_t divisor, std::int32_t* dst,
                 std::int32_t count, std::int32_t /*unused*/) {
  for (std::int32_t i = 0; i < count; ++i) dst[i] = DivideTruncated(src[i], divisor);
}

void ConvertInt64ToDouble(const std::int64_t* src, double* dst, std::int32_t count) {
  // Going through long double keeps a single rounding where long double holds 64 significant bits.
  // For example, 9007199254740993 (2^53 + 1) lies halfway between two doubles and becomes
  // 9007199254740992, the even one.
  for (std::int32_t i = 0; i < count; ++i)
    dst[i] = static_cast<double>(static_cast<long double>(src[i]));
}

void ConvertUInt64ToDouble(const std::uint64_t* src, double* dst, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i)
    dst[i] = static_cast<double>(static_cast<long double>(src[i]));
}

}  // namespace vx
