#pragma once
// The scaled integer families, generated over element type x operation x form.
// Every element stores the scale rule of v = a op b, where a is the element
// being processed and b the constant or the other operand's element. Where
// every result is known in advance, a fill or a copy replaces the arithmetic;
// which one is decided before any element is touched, in this order:
//   1. multiplication by the constant 0: zeros, whatever the scale factor;
//   2. scale factor 0: the constant that changes nothing leaves the data as it
//      is (in place) or copies it; otherwise saturating arithmetic;
//   3. positive scale factor from the family's zero limit on: zeros;
//   4. unsigned addition of a positive constant with a scale factor of minus the
//      type's width or less: every result is the maximum.
// Fills and copies of image forms go through the region fill and copy, with
// their checks and statuses.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <type_traits>

#include "vectormath/binding/VectorStatus.h"
#include "vectormath/image/RegionCopy.h"
#include "vectormath/integer/ScaleRule.h"

namespace vx::vm::detail {

enum class Op { Add, Sub, SubRev, Mul };

// a op b in the integer type I.
template <Op op, class I>
constexpr I CombineIn(I a, I b) {
  if constexpr (op == Op::Add) return a + b;
  if constexpr (op == Op::Sub) return a - b;
  if constexpr (op == Op::SubRev) return b - a;
  if constexpr (op == Op::Mul) return a * b;
}

template <Op op>
constexpr Wide Combine(Wide a, Wide b) {
  return CombineIn<op, Wide>(a, b);
}

// The smallest positive scale factor from which every result of the family is
// 0: no exact v exceeds 2^(s-1) in magnitude (halves go to the even 0). For an
// unsigned type negative v saturate to 0 anyway and do not count. The extremes
// of v lie at the corners of the operands' range.
template <class T, Op op>
constexpr std::int32_t ZeroFrom() {
  constexpr Wide lo = std::numeric_limits<T>::min();
  constexpr Wide hi = std::numeric_limits<T>::max();
  Wide largest = 0;
  for (Wide a : {lo, hi}) {
    for (Wide b : {lo, hi}) {
      const Wide v = Combine<op>(a, b);
      largest = std::max(largest, std::is_signed_v<T> ? std::max(v, -v) : v);
    }
  }
  return 1 + std::bit_width(static_cast<std::uint64_t>(largest - 1));
}

enum class Plan { Compute, FillZero, FillMax, KeepSource };

template <class T, Op op>
constexpr Plan Choose(std::optional<T> constant, std::int32_t s) {
  if (op == Op::Mul && constant == T{0}) return Plan::FillZero;
  if (s == 0) {
    const bool unchanged =
        constant && (op == Op::Mul ? *constant == T{1} : op != Op::SubRev && *constant == T{0});
    return unchanged ? Plan::KeepSource : Plan::Compute;
  }
  if (s >= ZeroFrom<T, op>()) return Plan::FillZero;
  if (std::is_unsigned_v<T> && op == Op::Add && constant > T{0} &&
      s <= -std::numeric_limits<T>::digits)
    return Plan::FillMax;
  return Plan::Compute;
}

// Carries out the plan: fill(value) and keep() return the status of the
// routine that does the work; compute() does the arithmetic.
template <class T, Op op, class Fill, class Keep, class Compute>
VectorStatus Run(std::optional<T> constant, std::int32_t s, Fill fill, Keep keep, Compute compute) {
  switch (Choose<T, op>(constant, s)) {
    case Plan::FillZero:
      return fill(T{0});
    case Plan::FillMax:
      return fill(std::numeric_limits<T>::max());
    case Plan::KeepSource:
      return keep();
    case Plan::Compute:
      break;
  }
  compute();
  return kStsOk;
}

// A constant operand, indexed like an array.
template <class T>
struct Repeated {
  T value;
  T operator[](std::int64_t) const { return value; }
};

// The largest scale factor the 32-bit form of the rule below takes.
inline constexpr std::int32_t kNarrowScaleLimit = 16;

// The rule for 8- and 16-bit operands and a scale factor s of 0..16, in 32-bit
// arithmetic that the compiler vectorises: every exact v lies within 2^30, so
// v plus the rounding term cannot wrap. Rounding half to even: with q the floor
// of v / 2^s, v + 2^(s-1) - 1 + (q & 1) carries into q + 1 exactly when the
// remainder is above the half, or equal to it with q odd.
template <class T, Op op, class Second>
void NarrowScaleRow(const T* a, Second b, T* dst, std::int64_t length, std::int32_t s) {
  constexpr std::int32_t lo = std::numeric_limits<T>::min();
  constexpr std::int32_t hi = std::numeric_limits<T>::max();
  const auto combine = [](std::int32_t x, std::int32_t y) { return CombineIn<op>(x, y); };
  if (s == 0) {
    for (std::int64_t i = 0; i < length; ++i)
      dst[i] = static_cast<T>(std::clamp(combine(a[i], b[i]), lo, hi));
    return;
  }
  const std::int32_t below = (std::int32_t{1} << (s - 1)) - 1;
  for (std::int64_t i = 0; i < length; ++i) {
    const std::int32_t v = combine(a[i], b[i]);
    dst[i] = static_cast<T>(std::clamp((v + below + ((v >> s) & 1)) >> s, lo, hi));
  }
}

// dst[i] = rule(a[i] op b[i]); a[i] and b[i] are read before dst[i] is written.
template <class T, Op op, class Second>
void ScaleRow(const T* a, Second b, T* dst, std::int64_t length, std::int32_t s) {
  if constexpr (sizeof(T) <= 2) {
    if (s >= 0 && s <= kNarrowScaleLimit) {
      NarrowScaleRow<T, op>(a, b, dst, length, s);
      return;
    }
  }
  for (std::int64_t i = 0; i < length; ++i) dst[i] = ScaleToType<T>(Combine<op>(a[i], b[i]), s);
}

template <class T>
VectorStatus FillVector(T value, T* pDst, std::int32_t len) {
  std::fill_n(pDst, len, value);
  return kStsOk;
}

template <class T>
VectorStatus CopyVector(const T* pSrc, T* pDst, std::int32_t len) {
  std::memmove(pDst, pSrc, sizeof(T) * static_cast<std::size_t>(len));
  return kStsOk;
}

inline VectorStatus Unchanged() {
  return kStsOk;
}

// pSrcDst[i] = rule(pSrcDst[i] op pSrc[i]). Checks: pSrc or pSrcDst null (-8);
// len < 1 (-6).
template <class T, Op op>
VectorStatus VectorWithVectorInPlace(const T* pSrc, T* pSrcDst, std::int32_t len, std::int32_t s) {
  if (pSrc == nullptr || pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  return Run<T, op>(
      std::nullopt, s, [=](T value) { return FillVector(value, pSrcDst, len); }, Unchanged,
      [=] { ScaleRow<T, op>(pSrcDst, pSrc, pSrcDst, len, s); });
}

// pSrcDst[i] = rule(pSrcDst[i] op val). Checks: pSrcDst null (-8); len < 1 (-6).
template <class T, Op op>
VectorStatus ConstantInPlace(T val, T* pSrcDst, std::int32_t len, std::int32_t s) {
  if (pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  return Run<T, op>(
      val, s, [=](T value) { return FillVector(value, pSrcDst, len); }, Unchanged,
      [=] { ScaleRow<T, op>(pSrcDst, Repeated<T>{val}, pSrcDst, len, s); });
}

// pDst[i] = rule(pSrc[i] op val). Checks: pSrc or pDst null (-8); len < 1 (-6).
template <class T, Op op>
VectorStatus ConstantToVector(const T* pSrc, T val, T* pDst, std::int32_t len, std::int32_t s) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  return Run<T, op>(
      val, s, [=](T value) { return FillVector(value, pDst, len); },
      [=] { return CopyVector(pSrc, pDst, len); },
      [=] { ScaleRow<T, op>(pSrc, Repeated<T>{val}, pDst, len, s); });
}

// Each element of the pSrcDst region = rule(element op the same element of the
// pSrc region). Checks: either pointer null (-8); height or width below 1 (-6).
template <class T, Op op>
VectorStatus ImageWithImageInPlace(const T* pSrc, std::int32_t srcStep, T* pSrcDst,
                                   std::int32_t srcDstStep, RegionSize roi, std::int32_t s) {
  if (pSrc == nullptr || pSrcDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  return Run<T, op>(
      std::nullopt, s, [=](T value) { return FillRegion<1>(&value, pSrcDst, srcDstStep, roi); },
      Unchanged,
      [=] {
        ForEachRow(
            roi.height, roi.width,
            [s](const T* src, T* dst, std::int64_t length) {
              ScaleRow<T, op>(dst, src, dst, length, s);
            },
            Plane<const T>{pSrc, srcStep}, Plane<T>{pSrcDst, srcDstStep});
      });
}

// Each element of the region = rule(element op value). Checks: pSrcDst null
// (-8); height or width below 1 (-6).
template <class T, Op op>
VectorStatus ConstantImageInPlace(T value, T* pSrcDst, std::int32_t srcDstStep, RegionSize roi,
                                  std::int32_t s) {
  if (pSrcDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  return Run<T, op>(
      value, s, [=](T fill) { return FillRegion<1>(&fill, pSrcDst, srcDstStep, roi); }, Unchanged,
      [=] {
        ForEachRow(
            roi.height, roi.width,
            [=](T* row, std::int64_t length) {
              ScaleRow<T, op>(row, Repeated<T>{value}, row, length, s);
            },
            Plane<T>{pSrcDst, srcDstStep});
      });
}

// Each element of the pDst region = rule(the same element of pSrc op value).
// Checks: either pointer null (-8); height or width below 1 (-6).
template <class T, Op op>
VectorStatus ConstantImage(const T* pSrc, std::int32_t srcStep, T value, T* pDst,
                           std::int32_t dstStep, RegionSize roi, std::int32_t s) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roi)) return kStsSizeErr;
  return Run<T, op>(
      value, s, [=](T fill) { return FillRegion<1>(&fill, pDst, dstStep, roi); },
      [=] { return CopyRegion<1>(pSrc, srcStep, pDst, dstStep, roi); },
      [=] {
        ForEachRow(
            roi.height, roi.width,
            [=](const T* src, T* dst, std::int64_t length) {
              ScaleRow<T, op>(src, Repeated<T>{value}, dst, length, s);
            },
            Plane<const T>{pSrc, srcStep}, Plane<T>{pDst, dstStep});
      });
}

// dst[i] = rule(dividends[i] / divisors[i]); a zero divisor stores the
// dividend's sign saturated (0 for 0). Both operands of an element are read
// before it is written. Returns whether a zero divisor was met.
template <class T>
bool DivideRow(const T* divisors, const T* dividends, T* dst, std::int64_t length, std::int32_t s) {
  bool zeroDivisor = false;
  for (std::int64_t i = 0; i < length; ++i) {
    const T d = divisors[i];
    const T n = dividends[i];
    if (d == 0) {
      zeroDivisor = true;
      dst[i] = n > 0 ? std::numeric_limits<T>::max() : n < 0 ? std::numeric_limits<T>::min() : 0;
    } else {
      dst[i] = ScaledQuotientToType<T>(n, d, s);
    }
  }
  return zeroDivisor;
}

}  // namespace vx::vm::detail
