/*
 * Tests ippiAlphaComp_8u_AC4R on four-channel 8-bit pixels whose fourth byte is alpha. Types 0 to
 * 5 take straight colours and first scale each by its own alpha; types 6 to 11 take colours
 * already premultiplied. The test rebuilds each operator's result from integer formulas using
 * floor division by 255 and clamping at 255, and also checks that the destination may alias a
 * source and the order of error reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "vectormath/image/AlphaComposition.h"

namespace vx::vm {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// One pixel of four bytes, so each row step is 4.
Pixel Composite(Pixel a, Pixel b, std::int32_t type) {
  Pixel out{};
  EXPECT_EQ(ippiAlphaComp_8u_AC4R(a.data(), 4, b.data(), 4, out.data(), 4, {1, 1}, type), kStsOk);
  return out;
}

// floor(x / 255), the weighting the operators use.
int W(int x) {
  return x / 255;
}

TEST(AlphaComposition, KnownPixels) {
  // Type 0: red x = W(255 * 128) = 128; blue y = 255 gives W(255 * 127) = 127; alpha 128 + W(255 *
  // 127) = 255.
  EXPECT_EQ(Composite({255, 0, 0, 128}, {0, 0, 255, 255}, 0), (Pixel{128, 0, 127, 255}));
  // Type 6 takes colours as given: 200 + W(255 * 155) = 355, clamped to 255; the other channels
  // get 0 + 155.
  EXPECT_EQ(Composite({200, 0, 0, 100}, {255, 255, 255, 255}, 6), (Pixel{255, 155, 155, 255}));
}

TEST(AlphaComposition, EveryOperatorAgainstItsFormula) {
  const Pixel a = {200, 90, 17, 180}, b = {60, 250, 140, 70};
  const int aA = a[3], aB = b[3];
  for (bool premultiplied : {false, true}) {
    for (int op = 0; op < 6; ++op) {
      const int type = op + (premultiplied ? 6 : 0);
      Pixel expected;
      for (int c = 0; c < 3; ++c) {
        const int x = premultiplied ? a[c] : W(a[c] * aA);
        const int y = premultiplied ? b[c] : W(b[c] * aB);
        const int colour[6] = {x + W(y * (255 - aA)),
                               W(x * aB),
                               W(x * (255 - aB)),
                               W(x * aB) + W(y * (255 - aA)),
                               W(x * (255 - aB)) + W(y * (255 - aA)),
                               x + y};
        // Sums such as x + y can exceed 255, so colour and alpha are clamped.
        expected[c] = static_cast<std::uint8_t>(std::min(255, colour[op]));
      }
      const int alpha[6] = {aA + W(aB * (255 - aA)),
                            W(aA * aB),
                            W(aA * (255 - aB)),
                            aB,
                            W(aA * (255 - aB)) + W(aB * (255 - aA)),
                            aA + aB};
      expected[3] = static_cast<std::uint8_t>(std::min(255, alpha[op]));
      EXPECT_EQ(Composite(a, b, type), expected) << "type " << type;
    }
  }
}

TEST(AlphaComposition, DestinationMayBeASource) {
  std::vector<std::uint8_t> a = {255, 0, 0, 128, 10, 20, 30, 255};
  const std::vector<std::uint8_t> b = {0, 0, 255, 255, 1, 2, 3, 4};
  // Rows of two pixels are 8 bytes; the second pixel of a has alpha 255, so b adds W(y * 0) = 0
  // and it stays unchanged.
  ASSERT_EQ(ippiAlphaComp_8u_AC4R(a.data(), 8, b.data(), 8, a.data(), 8, {2, 1}, 0), kStsOk);
  EXPECT_EQ(a, (std::vector<std::uint8_t>{128, 0, 127, 255, 10, 20, 30, 255}));
}

TEST(AlphaComposition, ChecksInOrder) {
  Pixel a = {1, 2, 3, 4}, out = {9, 9, 9, 9};
  EXPECT_EQ(ippiAlphaComp_8u_AC4R(a.data(), 4, a.data(), 4, out.data(), 4, {1, 1}, 12),
            kStsAlphaTypeErr);
  EXPECT_EQ(ippiAlphaComp_8u_AC4R(a.data(), 4, a.data(), 4, out.data(), 4, {1, 1}, -1),
            kStsAlphaTypeErr);
  // With a zero height, the size error is reported before the bad type 12.
  EXPECT_EQ(ippiAlphaComp_8u_AC4R(a.data(), 4, a.data(), 4, out.data(), 4, {1, 0}, 12),
            kStsSizeErr);
  // A null source is reported before both the zero size and the bad type.
  EXPECT_EQ(ippiAlphaComp_8u_AC4R(a.data(), 4, nullptr, 4, out.data(), 4, {0, 0}, 12),
            kStsNullPtrErr);
  EXPECT_EQ(out, (Pixel{9, 9, 9, 9}));
}

}  // namespace
}  // namespace vx::vm
