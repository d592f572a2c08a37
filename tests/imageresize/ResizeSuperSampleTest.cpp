/*
 * Checks the super-sampling shrink through Shrink, which passes a TestPicture's first pixel, size,
 * step and channel count together with the element kind for T. Unit factors must copy, larger
 * factors average whole source pixels and count cut ones by their share, constant pictures stay
 * constant, large sums neither lose precision nor wrap, and a destination pixel reaching past the
 * region repeats its edge. Bad arguments return statuses in a fixed order, and failed allocations,
 * like every failing check, leave the destination memory as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "imageresize/AllocationFailures.h"
#include "imageresize/ResizePixels.h"
#include "imageresize/ResizeSuperSample.h"
#include "imageresize/TestPicture.h"

namespace vx::vm {
namespace {

using test::ExpectedAfter;
using test::FailEachAllocation;
using test::TestPicture;

template <class T>
VectorStatus Shrink(const TestPicture<T>& source, RegionRect roi, TestPicture<T>& destination,
                    double xFactor, double yFactor) {
  return ResizeSuperSample(source.First(), source.Size(), source.Step(), roi, destination.First(),
                           destination.Step(), destination.Size(), xFactor, yFactor,
                           source.Channels(), kElementOf<T>);
}

template <class T>
void CheckUnitFactors(int channels) {
  TestPicture<T> source(5, 4, channels, 2, true);
  // 31 r + 7 c + k gives every sampled element a distinct value, so a shifted or swapped copy
  // shows.
  source.Fill([](int r, int c, int k) { return static_cast<T>(31 * r + 7 * c + k); });
  TestPicture<T> destination(6, 6, channels);
  const TestPicture<T> before = destination;
  ASSERT_EQ(Shrink(source, {1, 1, 4, 3}, destination, 1.0, 1.0), kStsOk);
  const auto expected = ExpectedAfter<T>(
      before, {4, 3}, [&](int r, int c, int k) { return source.At(r + 1, c + 1, k); });
  // The whole destination memory is compared, so writes outside the 4 by 3 block fail as well as
  // wrong values.
  EXPECT_EQ(destination.Memory(), expected.Memory());
}

TEST(ResizeSuperSample, UnitFactorsCopy) {
  for (const int channels : {1, 3, 4}) {
    CheckUnitFactors<std::uint8_t>(channels);
    CheckUnitFactors<std::uint16_t>(channels);
    CheckUnitFactors<float>(channels);
  }
}

TEST(ResizeSuperSample, HalvingAveragesFourPixels) {
  TestPicture<std::uint8_t> source(2, 2, 1);
  source.Fill([](int r, int c, int) { return static_cast<std::uint8_t>(10 + 2 * r + c); });
  TestPicture<std::uint8_t> destination(1, 1, 1);
  ASSERT_EQ(Shrink(source, source.Whole(), destination, 0.5, 0.5), kStsOk);
  EXPECT_EQ(destination.At(0, 0, 0), 12);  // trunc(0.5 + 46 / 4)
}

TEST(ResizeSuperSample, CutPixelsCountWithTheirShare) {
  // Two and a half columns per destination pixel.
  TestPicture<std::uint8_t> bytes(8, 1, 1);
  bytes.Fill([](int, int c, int) { return static_cast<std::uint8_t>(10 * (c + 1)); });
  TestPicture<std::uint8_t> out(4, 1, 1);
  ASSERT_EQ(Shrink(bytes, bytes.Whole(), out, 0.4, 1.0), kStsOk);
  EXPECT_EQ(out.At(0, 0, 0), 18);  // (10 + 20 + 15) x 0.4
  EXPECT_EQ(out.At(0, 1, 0), 42);  // (15 + 40 + 50) x 0.4
  EXPECT_EQ(out.At(0, 2, 0), 68);  // (60 + 70 + 40) x 0.4
  // 8 × 0.4 = 3.2 leaves three written pixels; the fourth keeps the sentinel the picture started
  // with.
  EXPECT_EQ(out.At(0, 3, 0), test::kSentinel<std::uint8_t>);

  TestPicture<float> floats(1, 8, 1);
  floats.Fill([](int r, int, int) { return 0.5f * (r + 1); });
  TestPicture<float> column(1, 3, 1);
  ASSERT_EQ(Shrink(floats, floats.Whole(), column, 1.0, 0.4), kStsOk);
  // The same split runs down a column: (0.5 + 1.0 + half of 1.5) × 0.4 = 0.9.
  EXPECT_FLOAT_EQ(column.At(0, 0, 0), 0.9f);
  EXPECT_FLOAT_EQ(column.At(1, 0, 0), 2.1f);
  EXPECT_FLOAT_EQ(column.At(2, 0, 0), 3.4f);
}

TEST(ResizeSuperSample, FactorWhoseInverseIsAHairBelowWholeCoversWholePixels) {
  TestPicture<std::uint16_t> source(10, 2, 1);
  source.Fill([](int, int c, int) { return static_cast<std::uint16_t>(1000 * (c + 1)); });
  TestPicture<std::uint16_t> destination(2, 2, 1);
  // The inverse of this factor is a hair below 5, yet each pixel averages five whole columns, 1000
  // to 5000 giving 3000 and 6000 to 10000 giving 8000, with no sliver of the next column.
  ASSERT_EQ(Shrink(source, source.Whole(), destination, std::nextafter(0.2, 1.0), 1.0), kStsOk);
  EXPECT_EQ(destination.At(0, 0, 0), 3000);
  EXPECT_EQ(destination.At(0, 1, 0), 8000);
  EXPECT_EQ(destination.At(1, 1, 0), 8000);
}

template <class T>
void CheckConstant(T value) {
  TestPicture<T> source(37, 23, 3);
  source.Fill([&](int, int, int) { return value; });
  for (const double xFactor : {1.0, 0.9, 0.5, 1.0 / 3.0, 0.3, 0.125, 0.07, 0.03})
    for (const double yFactor : {1.0, 0.75, 0.2, 0.1, 0.044}) {
      TestPicture<T> destination(40, 25, 3);
      const TestPicture<T> before = destination;
      ASSERT_EQ(Shrink(source, source.Whole(), destination, xFactor, yFactor), kStsOk);
      // The written size truncates size times factor, at least one pixel, with 1e-7 so a product
      // just under a whole number is not cut: 23 × 0.2 = 4.6 gives 4 rows and 37 × 0.03 = 1.11
      // gives 1 column.
      const RegionSize written{std::max(1, static_cast<int>(37 * xFactor + 1e-7)),
                               std::max(1, static_cast<int>(23 * yFactor + 1e-7))};
      const auto expected = ExpectedAfter<T>(before, written, [&](int, int, int) { return value; });
      for (std::size_t i = 0; i < expected.Memory().size(); ++i)
        ASSERT_NEAR(destination.Memory()[i], expected.Memory()[i], std::is_integral_v<T> ? 0 : 1e-4)
            << xFactor << " " << yFactor << " element " << i;
    }
}

TEST(ResizeSuperSample, ConstantPicturesStayConstant) {
  for (const std::uint8_t value : {0, 1, 128, 254, 255}) CheckConstant<std::uint8_t>(value);
  for (const std::uint16_t value : {0, 40000, 65535}) CheckConstant<std::uint16_t>(value);
  CheckConstant<float>(7.25f);
}

TEST(ResizeSuperSample, WholeSpansSumExactlyOverLargeAreas) {
  // 512 x 512 pixels of 65535 into one: a sum of 2^34 - 2^18, beyond 32 bits.
  TestPicture<std::uint16_t> source(512, 512, 1, 0);
  source.Fill([](int, int, int) { return std::uint16_t{65535}; });
  TestPicture<std::uint16_t> destination(1, 1, 1);
  ASSERT_EQ(Shrink(source, source.Whole(), destination, 1.0 / 512, 1.0 / 512), kStsOk);
  // Divided by 512 × 512 = 2^18 pixels, that sum is exactly 65535.
  EXPECT_EQ(destination.At(0, 0, 0), 65535);
}

TEST(ResizeSuperSample, RoundingOverLargeAreasStaysInRange) {
  // With cut pixels the sums are floats; over 400 x 400 white pixels they
  // come out a little above white, which must not wrap around to black.
  TestPicture<std::uint16_t> words(400, 400, 1, 0);
  words.Fill([](int, int, int) { return std::uint16_t{65535}; });
  TestPicture<std::uint16_t> pixel(1, 1, 1);
  // Each destination pixel spans 399.5 source rows and columns, so the 400th counts by half and
  // the result must clamp to 65535.
  ASSERT_EQ(Shrink(words, words.Whole(), pixel, 1 / 399.5, 1 / 399.5), kStsOk);
  EXPECT_EQ(pixel.At(0, 0, 0), 65535);

  TestPicture<std::uint8_t> bytes(200000, 1, 1, 0);
  bytes.Fill([](int, int, int) { return std::uint8_t{255}; });
  TestPicture<std::uint8_t> column(1, 1, 1);
  // One destination pixel spans about 133333 columns; 200000 × 1.5 / 200000 = 1.5 still writes a
  // single pixel.
  ASSERT_EQ(Shrink(bytes, bytes.Whole(), column, 1.5 / 200000, 1.0), kStsOk);
  EXPECT_EQ(column.At(0, 0, 0), 255);
}

TEST(ResizeSuperSample, DestinationPixelBeyondTheRegionRepeatsItsEdge) {
  // Three columns at a factor of 0.2 make one destination pixel five columns
  // wide; the region ends at the picture's edge (no padding after it).
  TestPicture<float> source(5, 2, 1, 0);
  source.Fill([](int r, int c, int) { return static_cast<float>(10 * r + c); });
  TestPicture<float> destination(1, 1, 1);
  // Both 3 × 0.2 = 0.6 and 1 × 0.5 = 0.5 are below one, yet one destination pixel is written.
  ASSERT_EQ(Shrink(source, {2, 1, 3, 1}, destination, 0.2, 0.5), kStsOk);
  // Columns 2, 3, 4, 4, 4 of row 1, each twice.
  EXPECT_FLOAT_EQ(destination.At(0, 0, 0), (12 + 13 + 14 + 14 + 14) / 5.0f);
}

TEST(ResizeSuperSample, ChecksInOrder) {
  TestPicture<std::uint8_t> source(4, 4, 1);
  TestPicture<std::uint8_t> destination(4, 4, 1);
  const std::uint8_t* s = source.First();
  std::uint8_t* d = destination.First();
  struct Case {
    const void* src;
    void* dst;
    RegionRect roi;
    RegionSize dstSize;
    double xFactor;
    VectorStatus expected;
  } cases[] = {
      {s, nullptr, {-1, 0, 0, 0}, {0, 0}, 0, kStsNullPtrErr},
      {s, d, {0, 0, 0, 4}, {0, 0}, 0, kStsSizeErr},
      {s, d, {4, 0, 4, 4}, {0, 0}, 0, kStsWarnNoIntersection},
      {s, d, {0, 0, 4, 4}, {4, 0}, 0, kStsSizeErr},
      {s, d, {0, 0, 4, 4}, {4, 4}, 0, kStsResizeFactorErr},
      {s, d, {0, 0, 3, 4}, {4, 4}, 0.1, kStsResizeTooSmallErr},
  };
  const std::vector<std::uint8_t> before = destination.Memory();
  for (const Case& c : cases) {
    EXPECT_EQ(
        ResizeSuperSample(c.src, source.Size(), source.Step(), c.roi, c.dst, destination.Step(),
                          c.dstSize, c.xFactor, 1.0, 1, ResizeElement::k8u),
        c.expected)
        << c.roi.x << " " << c.xFactor;
    // Every failing case, the no-intersection warning included, must leave the destination
    // untouched.
    EXPECT_EQ(destination.Memory(), before);
  }
  // Three columns at 0.2 give 0.6 of a pixel, enough to write one where 0.3 was too small.
  EXPECT_EQ(ResizeSuperSample(s, source.Size(), source.Step(), {0, 0, 3, 4}, d, destination.Step(),
                              {4, 4}, 0.2, 1.0, 1, ResizeElement::k8u),
            kStsOk);
}

TEST(ResizeSuperSample, FailedAllocationWritesNothing) {
  TestPicture<std::uint8_t> source(9, 9, 4);
  // At 0.5 every source pixel is whole, while 0.4 cuts them, so both ways through are run with
  // allocations made to fail.
  for (const double factor : {0.5, 0.4}) {
    TestPicture<std::uint8_t> destination(5, 5, 4);
    const std::vector<std::uint8_t> before = destination.Memory();
    EXPECT_EQ(FailEachAllocation(
                  before, destination.Memory(),
                  [&] { return Shrink(source, source.Whole(), destination, factor, factor); }),
              1);
  }
}

}  // namespace
}  // namespace vx::vm
