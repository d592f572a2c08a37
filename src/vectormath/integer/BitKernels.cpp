/*
 * Implements bitwise AND, OR and XOR of 32-bit words, against a second array in place or against a
 * constant. It also shifts signed 32-bit integers left or right by a constant count. Each public
 * entry forwards to one of three templates, and the in-place forms pass one pointer as both source
 * and destination. The templates check the pointers, then the length, then the shift count, before
 * writing anything. Constants that give zeros or an unchanged copy go to FillVector or CopyVector,
 * and their status is returned as it comes.
 */
#include "vectormath/integer/BitKernels.h"

#include <algorithm>

#include "vectormath/integer/ScaledFamily.h"

namespace vx::vm {

namespace {

using detail::CopyVector;
using detail::FillVector;

// Chooses the operation at compile time, so each instantiation of Apply keeps only one of its
// three branches.
enum class Logic { And, Or, Xor };

template <Logic op>
std::uint32_t Apply(std::uint32_t a, std::uint32_t b) {
  if constexpr (op == Logic::And) return a & b;
  if constexpr (op == Logic::Or) return a | b;
  if constexpr (op == Logic::Xor) return a ^ b;
}

template <Logic op>
VectorStatus LogicInPlace(const std::uint32_t* pSrc, std::uint32_t* pSrcDst, std::int32_t len) {
  if (pSrc == nullptr || pSrcDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  // The existing pSrcDst[i] is the left operand. All three operations are commutative, so the
  // order does not change the result.
  for (std::int32_t i = 0; i < len; ++i) pSrcDst[i] = Apply<op>(pSrcDst[i], pSrc[i]);
  return kStsOk;
}

// With a constant operand: AND with 0 gives zeros; OR and XOR with 0 change
// nothing, so the in-place form returns at once and the other copies.
template <Logic op>
VectorStatus LogicWithConstant(const std::uint32_t* pSrc, std::uint32_t val, std::uint32_t* pDst,
                               std::int32_t len) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  if (val == 0) {
    if (op == Logic::And) return FillVector(0u, pDst, len);
    // Every _I entry passes one pointer twice, so for OR or XOR with 0 it returns without touching
    // memory.
    return pSrc == pDst ? kStsOk : CopyVector(pSrc, pDst, len);
  }
  // For example, XOR with 0xFFFFFFFF inverts every bit of each word, while AND with 0x0000FFFF
  // keeps the low 16 bits.
  for (std::int32_t i = 0; i < len; ++i) pDst[i] = Apply<op>(pSrc[i], val);
  return kStsOk;
}

// A count of 0 changes nothing; a left shift by 32 or more gives zeros; a
// right shift by 31 already gives what every larger count gives.
template <bool kLeft>
VectorStatus ShiftByConstant(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                             std::int32_t len) {
  if (pSrc == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (len < 1) return kStsSizeErr;
  // A negative count is rejected before the zero-count shortcut, so a failing call writes nothing.
  if (val < 0) return kStsShiftErr;
  if (val == 0) return pSrc == pDst ? kStsOk : CopyVector(pSrc, pDst, len);
  // In C++, shifting a 32-bit value by 32 or more is undefined, so these counts become a fill
  // instead. For example, a count of 40 yields all zeros.
  if (kLeft && val >= 32) return FillVector(0, pDst, len);
  for (std::int32_t i = 0; i < len; ++i) {
    // The left shift works on the unsigned value, so bits that reach or pass the sign bit are
    // defined: 1 << 31 gives INT32_MIN. The right shift keeps the sign: with a count of 31, -5
    // becomes -1 and 5 becomes 0.
    if constexpr (kLeft)
      pDst[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(pSrc[i]) << val);
    else
      pDst[i] = pSrc[i] >> std::min(val, 31);
  }
  return kStsOk;
}

}  // namespace

// The array forms are in place only: pSrc supplies the second operand, and the result overwrites
// pSrcDst.
VectorStatus ippsAnd_32u_I(const std::uint32_t* pSrc, std::uint32_t* pSrcDst, std::int32_t len) {
  return LogicInPlace<Logic::And>(pSrc, pSrcDst, len);
}
VectorStatus ippsOr_32u_I(const std::uint32_t* pSrc, std::uint32_t* pSrcDst, std::int32_t len) {
  return LogicInPlace<Logic::Or>(pSrc, pSrcDst, len);
}
VectorStatus ippsXor_32u_I(const std::uint32_t* pSrc, std::uint32_t* pSrcDst, std::int32_t len) {
  return LogicInPlace<Logic::Xor>(pSrc, pSrcDst, len);
}

// The constant forms pass pSrcDst as both source and destination, which is how LogicWithConstant
// recognises them.
VectorStatus ippsAndC_32u_I(std::uint32_t val, std::uint32_t* pSrcDst, std::int32_t len) {
  return LogicWithConstant<Logic::And>(pSrcDst, val, pSrcDst, len);
}
VectorStatus ippsOrC_32u_I(std::uint32_t val, std::uint32_t* pSrcDst, std::int32_t len) {
  return LogicWithConstant<Logic::Or>(pSrcDst, val, pSrcDst, len);
}
VectorStatus ippsXorC_32u_I(std::uint32_t val, std::uint32_t* pSrcDst, std::int32_t len) {
  return LogicWithConstant<Logic::Xor>(pSrcDst, val, pSrcDst, len);
}

VectorStatus ippsAndC_32u(const std::uint32_t* pSrc, std::uint32_t val, std::uint32_t* pDst,
                          std::int32_t len) {
  return LogicWithConstant<Logic::And>(pSrc, val, pDst, len);
}
VectorStatus ippsOrC_32u(const std::uint32_t* pSrc, std::uint32_t val, std::uint32_t* pDst,
                         std::int32_t len) {
  return LogicWithConstant<Logic::Or>(pSrc, val, pDst, len);
}
VectorStatus ippsXorC_32u(const std::uint32_t* pSrc, std::uint32_t val, std::uint32_t* pDst,
                          std::int32_t len) {
  return LogicWithConstant<Logic::Xor>(pSrc, val, pDst, len);
}

// The template flag picks the direction: true shifts left and false shifts right. Both directions
// share the same checks and shortcuts.
VectorStatus ippsLShiftC_32s(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                             std::int32_t len) {
  return ShiftByConstant<true>(pSrc, val, pDst, len);
}
VectorStatus ippsRShiftC_32s(const std::int32_t* pSrc, std::int32_t val, std::int32_t* pDst,
                             std::int32_t len) {
  return ShiftByConstant<false>(pSrc, val, pDst, len);
}
VectorStatus ippsLShiftC_32s_I(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len) {
  return ShiftByConstant<true>(pSrcDst, val, pSrcDst, len);
}
VectorStatus ippsRShiftC_32s_I(std::int32_t val, std::int32_t* pSrcDst, std::int32_t len) {
  return ShiftByConstant<false>(pSrcDst, val, pSrcDst, len);
}

}  // namespace vx::vm
