/*
 * Checks the byte move, the scaled reverse subtraction val minus element on int32 and its float
 * and double forms, and the in-place clamps at a threshold, each with its argument checks.
 */
#include "vectormath/memory/ScopeKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <numeric>

namespace vx::vm {
namespace {

TEST(ScopeKernels, ByteMoveOverlappingBothWays) {
  struct Case {
    int src, dst;
    std::array<std::uint8_t, 10> expected;
  };
  // Moving 8 of 10 bytes from 2 to 0 leaves bytes 8 and 9 as they were. Moving from 0 to 2 puts
  // each byte two places later, as it read before the move.
  const Case cases[] = {
      {2, 0, {2, 3, 4, 5, 6, 7, 8, 9, 8, 9}},
      {0, 2, {0, 1, 0, 1, 2, 3, 4, 5, 6, 7}},
      {0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 10> buffer;
    std::iota(buffer.begin(), buffer.end(), 0);
    EXPECT_EQ(ippsMove_8u(buffer.data() + c.src, buffer.data() + c.dst, 8), kStsOk);
    EXPECT_EQ(buffer, c.expected) << c.src << "->" << c.dst;
  }
  std::array<std::uint8_t, 4> small{1, 2, 3, 4};
  // Null pointers are reported before the zero length, and no failing call changes small.
  EXPECT_EQ(ippsMove_8u(small.data(), small.data() + 1, 0), kStsSizeErr);
  EXPECT_EQ(ippsMove_8u(nullptr, small.data(), 0), kStsNullPtrErr);
  EXPECT_EQ(ippsMove_8u(small.data(), nullptr, 2), kStsNullPtrErr);
  EXPECT_EQ(small, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST(ScopeKernels, ReverseSubtractWithScaleFactor) {
  struct Case {
    std::int32_t val, element, scaleFactor, expected;
  };
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Each row is val - element scaled by sf with halves to even. 5 - 2 at sf 1 is 1.5, giving 2,
  // and 5 + 2 is 3.5, giving 4. kMax - kMin at sf 1 is 2^31 - 0.5, which goes even to 2^31 and
  // saturates. -3 at sf 2 is -0.75, giving -1, and 3 - 1 at sf -30 is 2^31, which saturates to
  // kMax.
  const Case cases[] = {
      {kMax, -1, 0, kMax}, {kMax, 1, 0, kMax - 1}, {5, 2, 1, 2},  {5, 0, 1, 2},
      {5, -2, 1, 4},       {kMax, kMin, 1, kMax},   {kMin, kMax, 1, kMin},
      {7, 1, 33, 0},       {kMin, kMax, 33, 0},     {0, -1, -31, kMax},
      {0, 0, -31, 0},      {0, 1, -31, kMin},       {3, 1, -30, kMax},
      {0, 1, -1, -2},      {kMin, 1, 0, kMin},      {-6, 0, 2, -2},
      {-10, 0, 2, -2},     {-2, 0, 2, 0},           {-3, 0, 2, -1},
      {kMin, kMax, 32, -1}, {kMax, kMin, 32, 1},
  };
  for (const Case& c : cases) {
    std::int32_t x = c.element;
    ASSERT_EQ(ippsSubCRev_32s_ISfs(c.val, &x, 1, c.scaleFactor), kStsOk);
    EXPECT_EQ(x, c.expected) << c.val << " - " << c.element << " sf " << c.scaleFactor;
  }
  EXPECT_EQ(ippsSubCRev_32s_ISfs(1, nullptr, 0, 0), kStsNullPtrErr);
}

TEST(ScopeKernels, ReverseSubtractOfReals) {
  double d[3] = {1.0, 0.25, -3.0};
  ASSERT_EQ(ippsSubCRev_64f_I(1.0, d, 3), kStsOk);
  EXPECT_EQ(d[0], 0.0);
  EXPECT_EQ(d[1], 0.75);
  EXPECT_EQ(d[2], 4.0);
  float f[2] = {1e-8f, 2.0f};
  // 1 - 1e-8 rounds to 1.0f in float.
  ASSERT_EQ(ippsSubCRev_32f_I(1.0f, f, 2), kStsOk);
  EXPECT_EQ(f[0], 1.0f);
  EXPECT_EQ(f[1], -1.0f);
  EXPECT_EQ(ippsSubCRev_64f_I(1.0, d, 0), kStsSizeErr);
  EXPECT_EQ(ippsSubCRev_32f_I(1.0f, nullptr, 1), kStsNullPtrErr);
}

TEST(ScopeKernels, Thresholds) {
  std::int32_t gt[3] = {5, 10, 11};
  // GT lowers values above the level to it and LT raises values below it, while elements equal to
  // 10 are kept.
  ASSERT_EQ(ippsThreshold_GT_32s_I(gt, 3, 10), kStsOk);
  EXPECT_EQ(std::to_array(gt), (std::array<std::int32_t, 3>{5, 10, 10}));
  std::int32_t lt[3] = {5, 10, 11};
  ASSERT_EQ(ippsThreshold_LT_32s_I(lt, 3, 10), kStsOk);
  EXPECT_EQ(std::to_array(lt), (std::array<std::int32_t, 3>{10, 10, 11}));
  EXPECT_EQ(ippsThreshold_LT_32s_I(lt, -1, 10), kStsSizeErr);
  EXPECT_EQ(ippsThreshold_GT_32s_I(nullptr, 3, 10), kStsNullPtrErr);
}

}  // namespace
}  // namespace vx::vm
