/*
 * Implements saturating add, subtract and multiply with a power-of-two scale factor for 8-bit
 * unsigned and 16-bit signed samples, over vectors and one-channel regions. Every entry only fixes
 * the element type and the operation as template arguments. It then forwards its arguments
 * unchanged to one of the shared families in detail, chosen by the shape: image or vector, with a
 * second operand or a constant, in place or not. Those families do the checks, the exact
 * operation, the rounding and the saturation, and return the status.
 */
#include "vectormath/integer/SaturatingKernels.h"

#include "vectormath/integer/ScaledFamily.h"

namespace vx::vm {

using detail::Op;

// pSrcDst[i] becomes saturate(roundEven((pSrcDst[i] + pSrc[i]) * 2^-scaleFactor)). Example with
// scaleFactor 1: 200 + 101 = 301, 301 / 2 = 150.5, rounded to even 150. With scaleFactor 0, 200 +
// 100 = 300 saturates to 255.
VectorStatus ippiAdd_8u_C1IRSfs(const std::uint8_t* pSrc, std::int32_t srcStep,
                                std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t scaleFactor) {
  return detail::ImageWithImageInPlace<std::uint8_t, Op::Add>(pSrc, srcStep, pSrcDst, srcDstStep,
                                                              roiSize, scaleFactor);
}

// The constant is added to every element in place. A negative scaleFactor doubles instead of
// halving: value 50 on an element of 100 with scaleFactor -1 gives 300, saturated to 255.
VectorStatus ippiAddC_8u_C1IRSfs(std::uint8_t value, std::uint8_t* pSrcDst, std::int32_t srcDstStep,
                                 RegionSize roiSize, std::int32_t scaleFactor) {
  return detail::ConstantImageInPlace<std::uint8_t, Op::Add>(value, pSrcDst, srcDstStep, roiSize,
                                                             scaleFactor);
}

// Out of place, pDst gets pSrc + value. pDst may be pSrc itself with equal steps, which then
// behaves like the in-place form.
VectorStatus ippiAddC_8u_C1RSfs(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t value,
                                std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                std::int32_t scaleFactor) {
  return detail::ConstantImage<std::uint8_t, Op::Add>(pSrc, srcStep, value, pDst, dstStep, roiSize,
                                                      scaleFactor);
}

// Vector form over len elements of pSrcDst, with no step. Example with scaleFactor 2: element 10
// plus val 8 gives 18 / 4 = 4.5, rounded to even 4.
VectorStatus ippsAddC_8u_ISfs(std::uint8_t val, std::uint8_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::uint8_t, Op::Add>(val, pSrcDst, len, scaleFactor);
}

VectorStatus ippsAddC_8u_Sfs(const std::uint8_t* pSrc, std::uint8_t val, std::uint8_t* pDst,
                             std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::uint8_t, Op::Add>(pSrc, val, pDst, len, scaleFactor);
}

// The 16-bit sum is taken exactly before scaling. With scaleFactor 1, 30000 + 30000 = 60000 stores
// 30000 rather than a wrapped value; with scaleFactor 0 it saturates to 32767.
VectorStatus ippiAdd_16s_C1IRSfs(const std::int16_t* pSrc, std::int32_t srcStep,
                                 std::int16_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor) {
  return detail::ImageWithImageInPlace<std::int16_t, Op::Add>(pSrc, srcStep, pSrcDst, srcDstStep,
                                                              roiSize, scaleFactor);
}

VectorStatus ippiAddC_16s_C1IRSfs(std::int16_t value, std::int16_t* pSrcDst,
                                  std::int32_t srcDstStep, RegionSize roiSize,
                                  std::int32_t scaleFactor) {
  return detail::ConstantImageInPlace<std::int16_t, Op::Add>(value, pSrcDst, srcDstStep, roiSize,
                                                             scaleFactor);
}

VectorStatus ippiAddC_16s_C1RSfs(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t value,
                                 std::int16_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor) {
  return detail::ConstantImage<std::int16_t, Op::Add>(pSrc, srcStep, value, pDst, dstStep, roiSize,
                                                      scaleFactor);
}

VectorStatus ippsAddC_16s_ISfs(std::int16_t val, std::int16_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::int16_t, Op::Add>(val, pSrcDst, len, scaleFactor);
}

VectorStatus ippsAddC_16s_Sfs(const std::int16_t* pSrc, std::int16_t val, std::int16_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::int16_t, Op::Add>(pSrc, val, pDst, len, scaleFactor);
}

// Subtraction takes pSrcDst as the first operand, pSrcDst[i] - pSrc[i]. For 8-bit unsigned samples
// a negative difference saturates to 0, so 10 - 20 stores 0.
VectorStatus ippiSub_8u_C1IRSfs(const std::uint8_t* pSrc, std::int32_t srcStep,
                                std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t scaleFactor) {
  return detail::ImageWithImageInPlace<std::uint8_t, Op::Sub>(pSrc, srcStep, pSrcDst, srcDstStep,
                                                              roiSize, scaleFactor);
}

// Element minus value, not value minus element. 5 - 7 stores 0, and 200 - 50 with scaleFactor 1
// stores 75.
VectorStatus ippiSubC_8u_C1IRSfs(std::uint8_t value, std::uint8_t* pSrcDst, std::int32_t srcDstStep,
                                 RegionSize roiSize, std::int32_t scaleFactor) {
  return detail::ConstantImageInPlace<std::uint8_t, Op::Sub>(value, pSrcDst, srcDstStep, roiSize,
                                                             scaleFactor);
}

VectorStatus ippiSubC_8u_C1RSfs(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t value,
                                std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                std::int32_t scaleFactor) {
  return detail::ConstantImage<std::uint8_t, Op::Sub>(pSrc, srcStep, value, pDst, dstStep, roiSize,
                                                      scaleFactor);
}

VectorStatus ippsSubC_8u_ISfs(std::uint8_t val, std::uint8_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::uint8_t, Op::Sub>(val, pSrcDst, len, scaleFactor);
}

VectorStatus ippsSubC_8u_Sfs(const std::uint8_t* pSrc, std::uint8_t val, std::uint8_t* pDst,
                             std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::uint8_t, Op::Sub>(pSrc, val, pDst, len, scaleFactor);
}

// 16-bit signed difference: -32768 - 1 = -32769 saturates to -32768, and 100 - (-30) = 130 is
// stored as 65 with scaleFactor 1.
VectorStatus ippiSub_16s_C1IRSfs(const std::int16_t* pSrc, std::int32_t srcStep,
                                 std::int16_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor) {
  return detail::ImageWithImageInPlace<std::int16_t, Op::Sub>(pSrc, srcStep, pSrcDst, srcDstStep,
                                                              roiSize, scaleFactor);
}

VectorStatus ippiSubC_16s_C1IRSfs(std::int16_t value, std::int16_t* pSrcDst,
                                  std::int32_t srcDstStep, RegionSize roiSize,
                                  std::int32_t scaleFactor) {
  return detail::ConstantImageInPlace<std::int16_t, Op::Sub>(value, pSrcDst, srcDstStep, roiSize,
                                                             scaleFactor);
}

VectorStatus ippiSubC_16s_C1RSfs(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t value,
                                 std::int16_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor) {
  return detail::ConstantImage<std::int16_t, Op::Sub>(pSrc, srcStep, value, pDst, dstStep, roiSize,
                                                      scaleFactor);
}

VectorStatus ippsSubC_16s_ISfs(std::int16_t val, std::int16_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::int16_t, Op::Sub>(val, pSrcDst, len, scaleFactor);
}

VectorStatus ippsSubC_16s_Sfs(const std::int16_t* pSrc, std::int16_t val, std::int16_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::int16_t, Op::Sub>(pSrc, val, pDst, len, scaleFactor);
}

// The product is exact before scaling: 16 x 20 = 320 stores 255 with scaleFactor 0 and 160 with
// scaleFactor 1.
VectorStatus ippiMul_8u_C1IRSfs(const std::uint8_t* pSrc, std::int32_t srcStep,
                                std::uint8_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                std::int32_t scaleFactor) {
  return detail::ImageWithImageInPlace<std::uint8_t, Op::Mul>(pSrc, srcStep, pSrcDst, srcDstStep,
                                                              roiSize, scaleFactor);
}

VectorStatus ippiMulC_8u_C1IRSfs(std::uint8_t value, std::uint8_t* pSrcDst, std::int32_t srcDstStep,
                                 RegionSize roiSize, std::int32_t scaleFactor) {
  return detail::ConstantImageInPlace<std::uint8_t, Op::Mul>(value, pSrcDst, srcDstStep, roiSize,
                                                             scaleFactor);
}

VectorStatus ippiMulC_8u_C1RSfs(const std::uint8_t* pSrc, std::int32_t srcStep, std::uint8_t value,
                                std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                std::int32_t scaleFactor) {
  return detail::ConstantImage<std::uint8_t, Op::Mul>(pSrc, srcStep, value, pDst, dstStep, roiSize,
                                                      scaleFactor);
}

// Halves round to even. 6 x 3 = 18 with scaleFactor 2 is 4.5 and stores 4, while 10 x 3 = 30 is
// 7.5 and stores 8.
VectorStatus ippsMulC_8u_ISfs(std::uint8_t val, std::uint8_t* pSrcDst, std::int32_t len,
                              std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::uint8_t, Op::Mul>(val, pSrcDst, len, scaleFactor);
}

VectorStatus ippsMulC_8u_Sfs(const std::uint8_t* pSrc, std::uint8_t val, std::uint8_t* pDst,
                             std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::uint8_t, Op::Mul>(pSrc, val, pDst, len, scaleFactor);
}

// 300 x 300 = 90000 does not fit in 16 bits. With scaleFactor 2 it stores 22500; with scaleFactor
// 0 it saturates to 32767.
VectorStatus ippiMul_16s_C1IRSfs(const std::int16_t* pSrc, std::int32_t srcStep,
                                 std::int16_t* pSrcDst, std::int32_t srcDstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor) {
  return detail::ImageWithImageInPlace<std::int16_t, Op::Mul>(pSrc, srcStep, pSrcDst, srcDstStep,
                                                              roiSize, scaleFactor);
}

// Signs multiply as usual: element -200 times value -3 gives 600, and with scaleFactor 3 that is
// 75.
VectorStatus ippiMulC_16s_C1IRSfs(std::int16_t value, std::int16_t* pSrcDst,
                                  std::int32_t srcDstStep, RegionSize roiSize,
                                  std::int32_t scaleFactor) {
  return detail::ConstantImageInPlace<std::int16_t, Op::Mul>(value, pSrcDst, srcDstStep, roiSize,
                                                             scaleFactor);
}

VectorStatus ippiMulC_16s_C1RSfs(const std::int16_t* pSrc, std::int32_t srcStep, std::int16_t value,
                                 std::int16_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                 std::int32_t scaleFactor) {
  return detail::ConstantImage<std::int16_t, Op::Mul>(pSrc, srcStep, value, pDst, dstStep, roiSize,
                                                      scaleFactor);
}

VectorStatus ippsMulC_16s_ISfs(std::int16_t val, std::int16_t* pSrcDst, std::int32_t len,
                               std::int32_t scaleFactor) {
  return detail::ConstantInPlace<std::int16_t, Op::Mul>(val, pSrcDst, len, scaleFactor);
}

// Out-of-place vector form; pSrc supplies the first factor and pDst receives the scaled, saturated
// product.
VectorStatus ippsMulC_16s_Sfs(const std::int16_t* pSrc, std::int16_t val, std::int16_t* pDst,
                              std::int32_t len, std::int32_t scaleFactor) {
  return detail::ConstantToVector<std::int16_t, Op::Mul>(pSrc, val, pDst, len, scaleFactor);
}

// Passes scaleFactor 0 to the shared family, so each sum is left unscaled and only saturation
// applies: 20000 + 20000 stores 32767.
VectorStatus ippsAdd_16s_I(const std::int16_t* pSrc, std::int16_t* pSrcDst, std::int32_t len) {
  return detail::VectorWithVectorInPlace<std::int16_t, Op::Add>(pSrc, pSrcDst, len, 0);
}

}  // namespace vx::vm
