#include "vectormath/image/AlphaComposition.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "vectormath/image/Region.h"

namespace vx::vm {

namespace {

enum class Operator { Over, In, Out, Atop, Xor, Plus };
constexpr std::int32_t kOperators = 6;
constexpr int kPixelBytes = 4;
constexpr int kAlpha = 3;

// floor(x / 255) for x from 0 to 65534, which covers every product of two bytes.
constexpr std::uint32_t DivideBy255(std::uint32_t x) {
  return (x + (x >> 8) + 1) >> 8;
}

// The colour result of an operator from the weighted colours a and b of A and
// B and their alphas.
std::uint32_t Colour(Operator op, std::uint32_t a, std::uint32_t b, std::uint32_t alphaA,
                     std::uint32_t alphaB) {
  switch (op) {
    case Operator::Over:
      return a + DivideBy255(b * (255 - alphaA));
    case Operator::In:
      return DivideBy255(a * alphaB);
    case Operator::Out:
      return DivideBy255(a * (255 - alphaB));
    case Operator::Atop:
      return DivideBy255(a * alphaB) + DivideBy255(b * (255 - alphaA));
    case Operator::Xor:
      return DivideBy255(a * (255 - alphaB)) + DivideBy255(b * (255 - alphaA));
    case Operator::Plus:
      return a + b;
  }
  return 0;
}

// The alpha result is the colour result of the alphas themselves, except for
// atop, which keeps B's alpha.
std::uint32_t Alpha(Operator op, std::uint32_t alphaA, std::uint32_t alphaB) {
  return op == Operator::Atop ? alphaB : Colour(op, alphaA, alphaB, alphaA, alphaB);
}

void CompositePixel(Operator op, bool premultiplied, const std::uint8_t* pixelA,
                    const std::uint8_t* pixelB, std::uint8_t* out) {
  std::array<std::uint8_t, kPixelBytes> a, b, result;
  std::memcpy(a.data(), pixelA, kPixelBytes);
  std::memcpy(b.data(), pixelB, kPixelBytes);
  const std::uint32_t alphaA = a[kAlpha], alphaB = b[kAlpha];
  for (int c = 0; c < kAlpha; ++c) {
    const std::uint32_t weightedA = premultiplied ? a[c] : DivideBy255(a[c] * alphaA);
    const std::uint32_t weightedB = premultiplied ? b[c] : DivideBy255(b[c] * alphaB);
    // Only premultiplied colours larger than their alpha and plus can pass 255.
    result[c] = static_cast<std::uint8_t>(
        std::min<std::uint32_t>(255, Colour(op, weightedA, weightedB, alphaA, alphaB)));
  }
  result[kAlpha] =
      static_cast<std::uint8_t>(std::min<std::uint32_t>(255, Alpha(op, alphaA, alphaB)));
  std::memcpy(out, result.data(), kPixelBytes);
}

}  // namespace

VectorStatus ippiAlphaComp_8u_AC4R(const std::uint8_t* pSrc1, std::int32_t src1Step,
                                   const std::uint8_t* pSrc2, std::int32_t src2Step,
                                   std::uint8_t* pDst, std::int32_t dstStep, RegionSize roiSize,
                                   std::int32_t alphaType) {
  if (pSrc1 == nullptr || pSrc2 == nullptr || pDst == nullptr) return kStsNullPtrErr;
  if (IsEmpty(roiSize)) return kStsSizeErr;
  if (alphaType < 0 || alphaType >= 2 * kOperators) return kStsAlphaTypeErr;
  const auto op = static_cast<Operator>(alphaType % kOperators);
  const bool premultiplied = alphaType >= kOperators;
  ForEachRow(
      roiSize.height, std::int64_t{roiSize.width} * kPixelBytes,
      [=](const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::int64_t length) {
        for (std::int64_t i = 0; i < length; i += kPixelBytes)
          CompositePixel(op, premultiplied, a + i, b + i, out + i);
      },
      Plane<const std::uint8_t>{pSrc1, src1Step}, Plane<const std::uint8_t>{pSrc2, src2Step},
      Plane<std::uint8_t>{pDst, dstStep});
  return kStsOk;
}

}  // namespace vx::vm
