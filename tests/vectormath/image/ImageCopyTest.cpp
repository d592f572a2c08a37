/*
 * Tests the pixel fill and copy entries of ImageCopy.h on small buffers whose untouched bytes hold
 * a marker value, so each check can tell what a call wrote from what it left alone. Every call
 * takes a base pointer, a row step in bytes and a width-by-height region. Each call is checked for
 * its status code, and rejected calls must leave the buffer as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

#include "vectormath/image/ImageCopy.h"

namespace vx::vm {
namespace {

TEST(ImageCopy, PictureFillTouchesOnlyTheRegion) {
  const std::uint8_t value[4] = {10, 20, 30, 0};
  std::array<std::uint8_t, 32> picture;
  picture.fill(0xEE);
  ASSERT_EQ(ippiSet_8u_C4R(value, picture.data(), 16, {3, 2}), kStsOk);
  for (int i = 0; i < 32; ++i) {
    // With a step of 16 and three four-byte pixels per row, row 0 covers bytes 0 to 11 and row 1
    // covers bytes 16 to 27. Bytes 12 to 15 and 28 to 31 keep 0xEE.
    const bool inside = i < 12 || (i >= 16 && i < 28);
    EXPECT_EQ(picture[i], inside ? value[i % 4] : 0xEE) << i;
  }
  picture.fill(0xEE);
  // Together these calls fix the order of checks: a null pointer is reported before a zero size,
  // and a zero size before a step of 0.
  EXPECT_EQ(ippiSet_8u_C4R(value, picture.data(), 0, {3, 2}), kStsStepErr);
  EXPECT_EQ(ippiSet_8u_C4R(value, picture.data(), 0, {0, 2}), kStsSizeErr);
  EXPECT_EQ(ippiSet_8u_C4R(value, picture.data(), 16, {3, 0}), kStsSizeErr);
  EXPECT_EQ(ippiSet_8u_C4R(nullptr, nullptr, 16, {0, 0}), kStsNullPtrErr);
  EXPECT_EQ(ippiSet_8u_C4R(nullptr, picture.data(), 16, {3, 2}), kStsNullPtrErr);
  // None of the rejected calls wrote anything.
  for (std::uint8_t b : picture) EXPECT_EQ(b, 0xEE);

  // Rows may overlap (step below 4 x width): they are filled one after another.
  picture.fill(0);
  const std::uint8_t rowValue[4] = {7, 8, 9, 6};
  // Row 0 writes bytes 0 to 7 and row 1, starting at byte 4, writes bytes 4 to 11. Both rows hold
  // the same value, so bytes 0 to 11 repeat it.
  ASSERT_EQ(ippiSet_8u_C4R(rowValue, picture.data(), 4, {2, 2}), kStsOk);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(picture[i], rowValue[i % 4]);
}
TEST(ImageCopy, CopiesOneChannelOfInterleavedFrames) {
  // Three frames of 2 channels into three frames of 3 channels, channel 1 to 2.
  const std::int32_t source[6] = {10, 11, 20, 21, 30, 31};
  std::array<std::int32_t, 9> target;
  target.fill(-1);
  // Steps are in bytes: 8 skips one two-channel int32 frame and 12 skips one three-channel frame.
  // The values 11, 21 and 31 therefore land at indices 2, 5 and 8.
  ASSERT_EQ(ippiCopy_32s_C1R(source + 1, 8, target.data() + 2, 12, {1, 3}), kStsOk);
  EXPECT_EQ(target, (std::array<std::int32_t, 9>{-1, -1, 11, -1, -1, 21, -1, -1, 31}));
}

TEST(ImageCopy, PixelCopyUsesTheStepsAsGiven) {
  std::vector<std::uint8_t> source(24);
  std::iota(source.begin(), source.end(), 0);
  // Rows of 2 pixels with padding: the padding of the destination stays.
  std::vector<std::uint8_t> target(30, 0xEE);
  // Each row copies 8 bytes. Source rows start every 12 bytes and destination rows every 10, so
  // bytes 8 and 9 of each destination row and the whole third row keep 0xEE.
  ASSERT_EQ(ippiCopy_8u_C4R(source.data(), 12, target.data(), 10, {2, 2}), kStsOk);
  for (int i = 0; i < 30; ++i) {
    const int row = i / 10, column = i % 10;
    const bool inside = row < 2 && column < 8;
    EXPECT_EQ(target[i], inside ? source[row * 12 + column] : 0xEE) << i;
  }
  // A step of 0 repeats one source row; a negative step walks upward.
  std::fill(target.begin(), target.end(), 0);
  // Starting at the second source row with step -12, destination row 0 takes source bytes 12 to 19
  // and row 1 takes source bytes 0 to 7.
  ASSERT_EQ(ippiCopy_8u_C4R(source.data() + 12, -12, target.data(), 8, {2, 2}), kStsOk);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(target[i], source[12 + i]);
    EXPECT_EQ(target[8 + i], source[i]);
  }
  // With step 0, destination row 1 reads source bytes 0 to 7 again.
  ASSERT_EQ(ippiCopy_8u_C4R(source.data(), 0, target.data(), 8, {2, 2}), kStsOk);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(target[8 + i], source[i]);
}

TEST(ImageCopy, CopyChecks) {
  std::int32_t a[2] = {1, 2}, b[2] = {0, 0};
  // A zero width or height gives a size error, and a null pointer is reported even when the size
  // is also zero.
  EXPECT_EQ(ippiCopy_32s_C1R(a, 4, b, 4, {0, 2}), kStsSizeErr);
  EXPECT_EQ(ippiCopy_32s_C1R(a, 4, b, 4, {1, 0}), kStsSizeErr);
  EXPECT_EQ(ippiCopy_32s_C1R(nullptr, 4, b, 4, {0, 0}), kStsNullPtrErr);
  EXPECT_EQ(ippiCopy_8u_C4R(nullptr, 4, nullptr, 4, {1, 1}), kStsNullPtrErr);
  // b is unchanged after every rejected call.
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[1], 0);
}

}  // namespace
}  // namespace vx::vm
