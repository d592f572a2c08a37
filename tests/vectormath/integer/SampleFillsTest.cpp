/*
 * Checks the vector fill and the one-channel region fill and copy for bytes, shorts and 32-bit
 * integers. Region calls take a byte step between rows and a {width, height} size, so width 1 with
 * a step of several elements reaches one channel of interleaved frames. Bad arguments return an
 * error before anything is written.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vectormath/integer/SampleFills.h"

namespace vx::vm {
namespace {

TEST(SampleFills, VectorFill) {
  std::vector<std::int16_t> v(37, 0);
  // Filling 35 elements from offset 1 must leave the first and last of the 37 untouched, so
  // nothing is written past the count.
  ASSERT_EQ(ippsSet_16s(-1234, v.data() + 1, 35), kStsOk);
  EXPECT_EQ(v.front(), 0);
  EXPECT_EQ(v.back(), 0);
  for (int i = 1; i <= 35; ++i) EXPECT_EQ(v[i], -1234);
  EXPECT_EQ(ippsSet_16s(1, v.data(), 0), kStsSizeErr);
  EXPECT_EQ(ippsSet_16s(1, nullptr, 0), kStsNullPtrErr);
}

TEST(SampleFills, OneChannelOfInterleavedFrames) {
  // Channel 1 of 4 frames of 3 channels.
  std::vector<std::int32_t> frames(12, 0);
  // A 12-byte step is three int32 values, so height 4 writes indices 1, 4, 7 and 10.
  ASSERT_EQ(ippiSet_32s_C1R(-7, frames.data() + 1, 12, {1, 4}), kStsOk);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(frames[i], i % 3 == 1 ? -7 : 0) << i;
  std::vector<std::int16_t> shorts(8, 0);
  ASSERT_EQ(ippiSet_16s_C1R(300, shorts.data(), 4, {1, 4}), kStsOk);
  EXPECT_EQ(shorts, (std::vector<std::int16_t>{300, 0, 300, 0, 300, 0, 300, 0}));
  std::vector<std::uint8_t> bytes(6, 0);
  ASSERT_EQ(ippiSet_8u_C1R(9, bytes.data() + 2, 3, {1, 2}), kStsOk);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 9, 0, 0, 9}));

  std::vector<std::int16_t> copied(4, -1);
  // The 4-byte source step reads every other short, while the 2-byte destination step writes
  // consecutive shorts from copied[1].
  ASSERT_EQ(ippiCopy_16s_C1R(shorts.data(), 4, copied.data() + 1, 2, {1, 3}), kStsOk);
  EXPECT_EQ(copied, (std::vector<std::int16_t>{-1, 300, 300, 300}));
  std::vector<std::uint8_t> copiedBytes(4, 0);
  ASSERT_EQ(ippiCopy_8u_C1R(bytes.data() + 2, 3, copiedBytes.data(), 1, {1, 2}), kStsOk);
  EXPECT_EQ(copiedBytes, (std::vector<std::uint8_t>{9, 9, 0, 0}));
}

TEST(SampleFills, ChecksInOrder) {
  std::uint8_t b[2] = {1, 1};
  // With both a zero width and a zero step the size error wins.
  EXPECT_EQ(ippiSet_8u_C1R(5, b, 0, {0, 1}), kStsSizeErr) << "size before step";
  EXPECT_EQ(ippiSet_8u_C1R(5, b, 0, {1, 1}), kStsStepErr);
  EXPECT_EQ(ippiSet_16s_C1R(5, nullptr, 0, {0, 0}), kStsNullPtrErr);
  EXPECT_EQ(ippiCopy_8u_C1R(b, 0, nullptr, 0, {1, 1}), kStsNullPtrErr);
  EXPECT_EQ(ippiCopy_16s_C1R(nullptr, 0, nullptr, 0, {1, 1}), kStsNullPtrErr);
  // Height 0 gives a size error even with both steps 0.
  EXPECT_EQ(ippiCopy_8u_C1R(b, 0, b + 1, 0, {1, 0}), kStsSizeErr);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 1);
}

}  // namespace
}  // namespace vx::vm
