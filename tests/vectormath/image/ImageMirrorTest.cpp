/*
 * Tests the mirror entries of ImageMirror.h for three- and four-byte pixels against a reference
 * built by the Picture helper. Picture numbers each row's pixel bytes with distinct running values
 * and puts two padding bytes after every row, so a misplaced pixel or a write into the padding
 * changes the compared buffers. Flip 0 reverses the rows, 1 reverses the columns and 2 does both,
 * as Mirrored encodes. Each flip runs through the in-place entry, the out-of-place entries, and
 * the out-of-place entries given one buffer as both source and destination. The status codes of
 * bad arguments are checked as well.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "vectormath/image/ImageMirror.h"

namespace vx::vm {
namespace {

constexpr std::uint8_t kPadding = 0xEE;

// A picture of w x h pixels of kBytes bytes with two padding bytes after each
// row; every pixel byte differs from the others.
struct Picture {
  // step is the row length in bytes plus two padding bytes.
  int bytes, width, height, step;
  std::vector<std::uint8_t> data;

  Picture(int pixelBytes, int w, int h)
      : bytes(pixelBytes), width(w), height(h), step(w * pixelBytes + 2), data(step * h, kPadding) {
    // Bytes are numbered in row order and cast to uint8. For the sizes used, at most 4 x 4 x 5 =
    // 80 bytes, no two values coincide.
    int next = 0;
    for (int r = 0; r < h; ++r)
      for (int i = 0; i < w * pixelBytes; ++i)
        data[r * step + i] = static_cast<std::uint8_t>(next++);
  }
  const std::uint8_t* Pixel(int r, int c) const { return data.data() + r * step + c * bytes; }

  // The picture as the mirror should leave it.
  Picture Mirrored(int flip) const {
    // Starting from a full copy keeps the padding bytes in the reference too.
    Picture out = *this;
    for (int r = 0; r < height; ++r)
      for (int c = 0; c < width; ++c) {
        const int fromRow = flip == 1 ? r : height - 1 - r;
        const int fromColumn = flip == 0 ? c : width - 1 - c;
        std::copy_n(Pixel(fromRow, fromColumn), bytes, out.data.data() + r * step + c * bytes);
      }
    return out;
  }
};

TEST(ImageMirror, EveryFlipInPlaceAndOutOfPlace) {
  for (int w : {1, 2, 3, 4}) {
    for (int h : {1, 2, 3, 5}) {
      for (int flip : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " flip " << flip);
        const RegionSize roi{w, h};
        const Picture three(3, w, h), four(4, w, h);

        Picture inPlace = three;
        ASSERT_EQ(ippiMirror_8u_C3IR(inPlace.data.data(), inPlace.step, roi, flip), kStsOk);
        EXPECT_EQ(inPlace.data, three.Mirrored(flip).data);

        // The destinations get the same layout and are then filled entirely with padding, so a
        // correct result must also leave their padding at 0xEE.
        Picture copy3(3, w, h), copy4(4, w, h);
        std::fill(copy3.data.begin(), copy3.data.end(), kPadding);
        std::fill(copy4.data.begin(), copy4.data.end(), kPadding);
        ASSERT_EQ(ippiMirror_8u_C3R(three.data.data(), three.step, copy3.data.data(), copy3.step,
                                    roi, flip),
                  kStsOk);
        ASSERT_EQ(ippiMirror_8u_C4R(four.data.data(), four.step, copy4.data.data(), copy4.step, roi,
                                    flip),
                  kStsOk);
        Picture padded3 = three.Mirrored(flip), padded4 = four.Mirrored(flip);
        EXPECT_EQ(copy3.data, padded3.data);
        EXPECT_EQ(copy4.data, padded4.data);

        // The out-of-place entries given one region as source and destination.
        Picture same3 = three, same4 = four;
        // With source and destination the same buffer, the result must still match the reference.
        ASSERT_EQ(ippiMirror_8u_C3R(same3.data.data(), same3.step, same3.data.data(), same3.step,
                                    roi, flip),
                  kStsOk);
        ASSERT_EQ(ippiMirror_8u_C4R(same4.data.data(), same4.step, same4.data.data(), same4.step,
                                    roi, flip),
                  kStsOk);
        EXPECT_EQ(same3.data, three.Mirrored(flip).data);
        EXPECT_EQ(same4.data, four.Mirrored(flip).data);
      }
    }
  }
}

// A half turn of a 3 x 3 picture moves the top-left pixel to the bottom-right and leaves the
// centre where it is.
TEST(ImageMirror, HalfTurnOfThreeByThree) {
  Picture picture(3, 3, 3);
  const Picture before = picture;
  ASSERT_EQ(ippiMirror_8u_C3IR(picture.data.data(), picture.step, {3, 3}, 2), kStsOk);
  EXPECT_TRUE(std::equal(before.Pixel(0, 0), before.Pixel(0, 0) + 3, picture.Pixel(2, 2)));
  EXPECT_TRUE(std::equal(before.Pixel(1, 1), before.Pixel(1, 1) + 3, picture.Pixel(1, 1)));
}

TEST(ImageMirror, ChecksInOrder) {
  Picture picture(3, 2, 2);
  const Picture before = picture;
  std::uint8_t* p = picture.data.data();
  EXPECT_EQ(ippiMirror_8u_C3IR(p, picture.step, {2, 2}, 3), kStsMirrorAxisErr);
  EXPECT_EQ(ippiMirror_8u_C3IR(p, picture.step, {2, 2}, -1), kStsMirrorAxisErr);
  // A zero width is reported before the invalid flip, and the calls below report a null pointer
  // before a zero size.
  EXPECT_EQ(ippiMirror_8u_C3IR(p, picture.step, {0, 2}, 3), kStsSizeErr);
  EXPECT_EQ(ippiMirror_8u_C3R(p, picture.step, p, picture.step, {2, 0}, 3), kStsSizeErr);
  EXPECT_EQ(ippiMirror_8u_C4R(nullptr, 4, p, 4, {0, 0}, 3), kStsNullPtrErr);
  EXPECT_EQ(ippiMirror_8u_C4R(p, 4, nullptr, 4, {1, 1}, 0), kStsNullPtrErr);
  EXPECT_EQ(ippiMirror_8u_C3IR(nullptr, 4, {1, 1}, 0), kStsNullPtrErr);
  // The picture is unchanged after every rejected call.
  EXPECT_EQ(picture.data, before.data);
}

}  // namespace
}  // namespace vx::vm
