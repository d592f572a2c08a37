#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "vectormath/image/ImageNormDiff.h"

namespace vx::vm {
namespace {

TEST(ImageNormDiff, SumsAbsoluteDifferences) {
  const std::uint8_t a[4] = {0, 255, 10, 10}, b[4] = {255, 0, 0, 20};
  double value = -1;
  ASSERT_EQ(ippiNormDiff_L1_8u_C1R(a, 2, b, 2, {2, 2}, &value), kStsOk);
  EXPECT_EQ(value, 530.0);
  // Rows with padding in between, and a row step of its own per image.
  const std::uint8_t c[6] = {1, 2, 99, 3, 4, 99}, d[4] = {2, 4, 6, 8};
  ASSERT_EQ(ippiNormDiff_L1_8u_C1R(c, 3, d, 2, {2, 2}, &value), kStsOk);
  EXPECT_EQ(value, 1.0 + 2.0 + 3.0 + 4.0);
}

TEST(ImageNormDiff, LongRowsDoNotWrap) {
  // Rows of nearly 2^24 + 2^17 bytes of difference 255: each row's sum passes
  // 2^32. The second row starts one byte after the first.
  const std::int32_t width = (1 << 24) + (1 << 17);
  std::vector<std::uint8_t> zeros(width, 0), full(width, 255);
  double value = 0;
  ASSERT_EQ(ippiNormDiff_L1_8u_C1R(zeros.data(), 1, full.data(), 1, {width - 1, 2}, &value),
            kStsOk);
  EXPECT_EQ(value, 255.0 * (width - 1) * 2);
}

TEST(ImageNormDiff, ChecksInOrder) {
  const std::uint8_t a[1] = {1};
  double value = -1;
  EXPECT_EQ(ippiNormDiff_L1_8u_C1R(a, 0, a, 1, {1, 1}, &value), kStsStepErr);
  EXPECT_EQ(ippiNormDiff_L1_8u_C1R(a, 1, a, 0, {1, 1}, &value), kStsStepErr);
  EXPECT_EQ(ippiNormDiff_L1_8u_C1R(a, 0, a, 0, {0, 1}, &value), kStsSizeErr);
  EXPECT_EQ(ippiNormDiff_L1_8u_C1R(a, 1, a, 1, {1, 1}, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippiNormDiff_L1_8u_C1R(nullptr, 0, a, 0, {0, 0}, &value), kStsNullPtrErr);
  EXPECT_EQ(value, -1);
}

}  // namespace
}  // namespace vx::vm
