/*
 * Tests the public 8-bit resize entries, mostly the centred four-channel one, through TestPicture
 * buffers. Each source pixel carries its own row and column in channels 0 and 1, so TakenFrom can
 * read back which source row and column every destination row and column took. Pixels left alone
 * keep kSentinel. The tests cover nearest results at fixed centres, reads confined to the region,
 * and a sweep checked against an oracle built from the definition. They also cover the order of
 * argument checks, too-small images, super-sampling, each entry's element type, failed allocations
 * and random geometry that must stay inside both pictures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "imageresize/AllocationFailures.h"
#include "imageresize/ResizeCenterGeometry.h"
#include "imageresize/ResizeEntries.h"
#include "imageresize/TestPicture.h"

namespace vx::vm {
namespace {

using test::FailEachAllocation;
using test::kSentinel;
using test::TestPicture;
using Picture = TestPicture<std::uint8_t>;

// A 4-channel source whose pixel (r, c) holds r, c, 0x5A and 0xC3.
Picture Source(int width, int height, bool bottomUp = false) {
  // The fourth argument is the row padding, zero elsewhere for pictures whose overreads must be
  // caught; bottomUp reverses the stored row order.
  Picture picture(width, height, 4, 3, bottomUp);
  picture.Fill([](int r, int c, int k) {
    // Channels 2 and 3 are fixed markers, so a written pixel can be told from an untouched one.
    // Rows and columns stay below 256, so channels 0 and 1 fit in a byte.
    const int bytes[4] = {r, c, 0x5A, 0xC3};
    return static_cast<std::uint8_t>(bytes[k]);
  });
  return picture;
}

// Defaults to nearest, the kind whose output names single source pixels.
VectorStatus Centred(const Picture& source, RegionRect roi, Picture& destination, double xFactor,
                     double yFactor, double xCenter, double yCenter,
                     std::int32_t kind = kResizeNearest) {
  return ippiResizeCenter_8u_C4R(source.First(), source.Size(), source.Step(), roi,
                                 destination.First(), destination.Step(), destination.Size(),
                                 xFactor, yFactor, xCenter, yCenter, kind);
}

// Columns (or rows) of the source that the destination's columns (rows) took,
// -1 where the destination pixel was left alone. Checks that whole rows and
// columns were written and that every written pixel is a source pixel.
struct Taken {
  std::vector<int> columns, rows;
};

// The first pass records the source row and column last seen in each destination row and column.
// The second requires that written pixels form a full grid, written exactly where both row and
// column were taken, and that each agrees with those values. This way a destination column never
// mixes source columns.
Taken TakenFrom(const Picture& destination) {
  Taken taken{std::vector<int>(destination.Width(), -1),
              std::vector<int>(destination.Height(), -1)};
  for (int r = 0; r < destination.Height(); ++r)
    for (int c = 0; c < destination.Width(); ++c) {
      if (destination.At(r, c, 2) == kSentinel<std::uint8_t>) continue;
      EXPECT_EQ(destination.At(r, c, 2), 0x5A);
      EXPECT_EQ(destination.At(r, c, 3), 0xC3);
      taken.rows[r] = destination.At(r, c, 0);
      taken.columns[c] = destination.At(r, c, 1);
    }
  for (int r = 0; r < destination.Height(); ++r)
    for (int c = 0; c < destination.Width(); ++c) {
      const bool written = destination.At(r, c, 2) != kSentinel<std::uint8_t>;
      EXPECT_EQ(written, taken.rows[r] >= 0 && taken.columns[c] >= 0) << r << "," << c;
      if (written) {
        EXPECT_EQ(destination.At(r, c, 0), taken.rows[r]) << r << "," << c;
        EXPECT_EQ(destination.At(r, c, 1), taken.columns[c]) << r << "," << c;
      }
    }
  return taken;
}

// "Half a pixel right": destination column k takes floor(4.5 + (k + 0.5 − 8) / 2). Column 0 gives
// floor(0.75) = 0, while column 15 would need source column 8 and lies past the image's right edge
// at 15. "Halved": column 0 gives 4 + (0.5 − 2) / 0.5 = 1.
TEST(ResizeCenter, EightByFourPictureAtTheWaterfallsKind) {
  struct Case {
    const char* what;
    RegionSize dst;
    double factor, xCenter;
    std::vector<int> columns, rows;
  } cases[] = {
      {"centred, doubled",
       {16, 8},
       2.0,
       4.0,
       {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7},
       {0, 0, 1, 1, 2, 2, 3, 3}},
      {"half a pixel right",
       {16, 8},
       2.0,
       4.5,
       {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, -1},
       {0, 0, 1, 1, 2, 2, 3, 3}},
      {"halved", {4, 2}, 0.5, 4.0, {1, 3, 5, 7}, {1, 3}},
      {"far right centre",
       {16, 8},
       2.0,
       10.0,
       {6, 6, 7, 7, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
       {0, 0, 1, 1, 2, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture source = Source(8, 4);
    Picture destination(c.dst.width, c.dst.height, 4);
    ASSERT_EQ(Centred(source, source.Whole(), destination, c.factor, c.factor, c.xCenter, 2.0),
              kStsOk);
    const Taken taken = TakenFrom(destination);
    EXPECT_EQ(taken.columns, c.columns);
    EXPECT_EQ(taken.rows, c.rows);
  }
}

TEST(ResizeCenter, PictureOutsideTheDestinationWritesNothing) {
  const Picture source = Source(8, 4);
  // With factor 2 the picture's image spans 16 − 2·centre to 32 − 2·centre. Centres −6 and 14 put
  // it at 20..36 and −12..4, wholly beside a 16-wide destination.
  for (const double xCenter : {-6.0, -100.0, 14.0, 1e9}) {
    Picture destination(16, 8, 4);
    const std::vector<std::uint8_t> before = destination.Memory();
    const VectorStatus status = Centred(source, source.Whole(), destination, 2, 2, xCenter, 2);
    EXPECT_TRUE(status == kStsSizeErr || status == kStsWarnNoIntersection) << xCenter;
    // The whole buffer is compared, padding included, so a refused call must not touch a single
    // byte.
    EXPECT_EQ(destination.Memory(), before) << xCenter;
  }
}

TEST(ResizeCenter, ReadsOnlyTheRegion) {
  // The last column alone, and a region inside the picture: only their pixels
  // may reach the destination.
  struct Case {
    RegionRect roi;
    double xCenter;
    std::vector<int> columns;
  } cases[] = {
      {{7, 0, 1, 4}, 7.5, {-1, -1, -1, -1, -1, -1, -1, 7, 7, -1, -1, -1, -1, -1, -1, -1}},
      {{7, 0, 5, 4}, 7.25, {-1, -1, -1, -1, -1, -1, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1}},
      {{2, 0, 3, 4}, 4.0, {-1, -1, -1, -1, 2, 2, 3, 3, 4, 4, -1, -1, -1, -1, -1, -1}},
      {{2, 0, 3, 4}, 5.0, {-1, -1, 2, 2, 3, 3, 4, 4, -1, -1, -1, -1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    const Picture source = Source(8, 4);
    Picture destination(16, 8, 4);
    ASSERT_EQ(Centred(source, c.roi, destination, 2, 2, c.xCenter, 2), kStsOk) << c.roi.x;
    EXPECT_EQ(TakenFrom(destination).columns, c.columns) << c.roi.x << " " << c.xCenter;
  }
}

// The nearest resize worked out from its definition: a destination pixel is
// written when the region's image covers it wholly, and takes the source pixel
// under its centre's preimage. The sweep's factors and centres are binary
// fractions, so every position is exact.
struct AxisOracle {
  int first = 0;
  std::vector<int> taken;  // per destination pixel; -1 where not written
};

// The region, cut to the picture, spans [left, right) in destination pixels, with left =
// destination/2 + factor·(start − centre). Pixel k is written only if [k, k + 1] lies inside that
// span, and it takes the floor of its centre's preimage, in picture coordinates. Example: start 0,
// length 8, destination 16, factor 2, centre 4 gives 0..16, and pixel 3 maps to 4 + (3.5 − 8)/2 =
// 1.75, so source 1.
AxisOracle Oracle(int start, int length, int picture, int destination, double factor,
                  double centre) {
  const long double region = std::min(length, picture - start);
  const long double left = destination * 0.5L + factor * (start - centre);
  const long double right = left + factor * region;
  AxisOracle oracle;
  oracle.taken.assign(destination, -1);
  for (int k = 0; k < destination; ++k) {
    if (k < left || k + 1 > right) continue;
    const long double preimage = centre + (k + 0.5L - destination * 0.5L) / factor;
    oracle.taken[k] = static_cast<int>(std::floor(preimage));
  }
  return oracle;
}

TEST(ResizeCenter, NearestMatchesItsDefinitionOverASweep) {
  const double factors[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.25};
  constexpr int kFactors = 7;
  // calls counts every attempt, and its parity also alternates the row order of both pictures.
  int calls = 0, written = 0;
  for (const RegionSize size :
       {RegionSize{1, 1}, RegionSize{2, 3}, RegionSize{5, 4}, RegionSize{8, 2}}) {
    for (const RegionRect roi : {RegionRect{0, 0, size.width, size.height},
                                 RegionRect{1, 1, size.width - 2, size.height}}) {
      // The inner region, one pixel in from the corner and two narrower, is skipped where it would
      // be empty, as for the 1 × 1 and 2 × 3 pictures.
      if (roi.width < 1 || roi.x >= size.width || roi.y >= size.height) continue;
      for (const RegionSize dst : {RegionSize{1, 1}, RegionSize{3, 7}, RegionSize{16, 5}}) {
        for (int f = 0; f < kFactors; ++f) {
          const double fx = factors[f];
          // The y factor is taken three places further on in the list, so the two axes rarely
          // share a factor.
          const double fy = factors[(f + 3) % kFactors];
          for (const double cx : {-1.0, 0.0, 0.5, size.width * 0.5, size.width - 0.375}) {
            // The y centre follows the x centre, so the sweep stays small yet still reaches
            // centres beyond the picture: cx = −1 gives cy = height + 0.5.
            const double cy = size.height - cx * 0.5;
            const bool bottomUp = (calls++ % 2) == 1;
            const Picture source = Source(size.width, size.height, bottomUp);
            // The destination is stored in the opposite row order to the source, so each picture's
            // step is exercised on its own.
            Picture destination(dst.width, dst.height, 4, 3, !bottomUp);
            const VectorStatus status = Centred(source, roi, destination, fx, fy, cx, cy);
            const AxisOracle x = Oracle(roi.x, roi.width, size.width, dst.width, fx, cx);
            const AxisOracle y = Oracle(roi.y, roi.height, size.height, dst.height, fy, cy);
            // A call should write only if both axes have at least one covered pixel. Otherwise
            // either refusal status is accepted and the destination must stay untouched.
            const bool any = std::count(x.taken.begin(), x.taken.end(), -1) < dst.width &&
                             std::count(y.taken.begin(), y.taken.end(), -1) < dst.height;
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << " roi " << roi.x
                                            << " dst " << dst.width << "x" << dst.height << " f "
                                            << fx << "," << fy << " c " << cx << "," << cy);
            if (any) {
              ASSERT_EQ(status, kStsOk);
              ++written;
            } else {
              EXPECT_TRUE(status == kStsSizeErr || status == kStsWarnNoIntersection) << status;
            }
            const Taken taken = TakenFrom(destination);
            EXPECT_EQ(taken.columns, any ? x.taken : std::vector<int>(dst.width, -1));
            EXPECT_EQ(taken.rows, any ? y.taken : std::vector<int>(dst.height, -1));
          }
        }
      }
    }
  }
  // This keeps the sweep from passing on refusals alone: more than a quarter of the calls must
  // write.
  EXPECT_GT(written, calls / 4);
}

// Every case also leaves the destination unchanged. A null destination is reported first, before
// any sizes. Source and region sizes come before a null source, and so do the region meeting the
// picture, the destination size and the factor. A missed destination comes before a bad kind. The
// geometry itself accepts a NaN factor, but this entry returns kStsSizeErr for a NaN factor or
// centre.
TEST(ResizeCenter, ChecksInOrder) {
  const Picture source = Source(8, 4);
  const std::uint8_t* s = source.First();
  const std::int32_t step = source.Step();
  Picture destination(16, 8, 4);
  std::uint8_t* d = destination.First();
  const std::int32_t dStep = destination.Step();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    const std::uint8_t* src;
    RegionSize srcSize;
    RegionRect roi;
    std::uint8_t* dst;
    RegionSize dstSize;
    double factor, xCenter;
    std::int32_t kind;
    VectorStatus expected;
  } cases[] = {
      {"null destination first",
       nullptr,
       {0, 0},
       {-1, 0, 0, 0},
       nullptr,
       {0, 0},
       0,
       4,
       3,
       kStsNullPtrErr},
      {"source size", s, {0, 4}, {0, 0, 8, 4}, d, {16, 8}, 2, 4, 1, kStsSizeErr},
      {"sizes before a null source",
       nullptr,
       {8, 4},
       {0, 0, 0, 4},
       d,
       {16, 8},
       2,
       4,
       1,
       kStsSizeErr},
      {"origin beyond the picture",
       nullptr,
       {8, 4},
       {8, 0, 8, 4},
       d,
       {0, 8},
       0,
       4,
       3,
       kStsWarnNoIntersection},
      {"destination size", nullptr, {8, 4}, {0, 0, 8, 4}, d, {16, 0}, 0, 4, 3, kStsSizeErr},
      {"factor", nullptr, {8, 4}, {0, 0, 8, 4}, d, {16, 8}, 0, 4, 3, kStsResizeFactorErr},
      {"null source after the geometry",
       nullptr,
       {8, 4},
       {0, 0, 8, 4},
       d,
       {16, 8},
       2,
       4,
       3,
       kStsNullPtrErr},
      {"missed destination before the kind",
       s,
       {8, 4},
       {0, 0, 8, 4},
       d,
       {16, 8},
       2,
       -6,
       3,
       kStsSizeErr},
      {"kind", s, {8, 4}, {0, 0, 8, 4}, d, {16, 8}, 2, 4, 3, kStsInterpolationErr},
      {"super-sampling that enlarges",
       s,
       {8, 4},
       {0, 0, 8, 4},
       d,
       {16, 8},
       2,
       4,
       8,
       kStsInterpolationErr},
      {"factor not a number", s, {8, 4}, {0, 0, 8, 4}, d, {16, 8}, nan, 4, 1, kStsSizeErr},
      {"centre not a number", s, {8, 4}, {0, 0, 8, 4}, d, {16, 8}, 2, nan, 1, kStsSizeErr},
  };
  // A single snapshot serves all cases, since no case may write.
  const std::vector<std::uint8_t> before = destination.Memory();
  for (const Case& c : cases) {
    EXPECT_EQ(ippiResizeCenter_8u_C4R(c.src, c.srcSize, step, c.roi, c.dst, dStep, c.dstSize,
                                      c.factor, 2.0, c.xCenter, 2.0, c.kind),
              c.expected)
        << c.what;
    EXPECT_EQ(destination.Memory(), before) << c.what;
  }
}

TEST(ResizeCenter, TooSmallAnImageIsRefused) {
  // A one-pixel region at a factor of 0.25 covers a quarter of a pixel.
  const Picture source = Source(8, 4);
  Picture destination(16, 8, 4);
  const std::vector<std::uint8_t> before = destination.Memory();
  // Unlike the centred entry's refusals, this entry reports kStsResizeTooSmallErr when no
  // destination pixel can be filled.
  const VectorStatus status = ippiResize_8u_C4R(
      source.First(), source.Size(), source.Step(), {3, 1, 1, 1}, destination.First(),
      destination.Step(), destination.Size(), 0.25, 1.0, kResizeNearest);
  EXPECT_EQ(status, kStsResizeTooSmallErr);
  EXPECT_EQ(destination.Memory(), before);
}

TEST(ResizeEntries, SuperSamplingServesOnlyShrinking) {
  // 2 x 2 pixels 10, 11, 12, 13 halved: their mean, rounded.
  TestPicture<std::uint8_t> source(2, 2, 1);
  source.Fill([](int r, int c, int) { return static_cast<std::uint8_t>(10 + 2 * r + c); });
  TestPicture<std::uint8_t> destination(2, 2, 1);
  ASSERT_EQ(ippiResize_8u_C1R(source.First(), source.Size(), source.Step(), source.Whole(),
                              destination.First(), destination.Step(), destination.Size(), 0.5, 0.5,
                              kResizeSuperSample),
            kStsOk);
  // The mean of 10, 11, 12 and 13 is 11.5, which rounds to 12. At 0.5 the 2 × 2 region fills one
  // pixel, so pixel (0, 1) keeps the sentinel.
  EXPECT_EQ(destination.At(0, 0, 0), 12);
  EXPECT_EQ(destination.At(0, 1, 0), kSentinel<std::uint8_t>);
  // The y factor of 1.5 enlarges, so super-sampling is refused even though x is unchanged.
  EXPECT_EQ(ippiResize_8u_C1R(source.First(), source.Size(), source.Step(), source.Whole(),
                              destination.First(), destination.Step(), destination.Size(), 1.0, 1.5,
                              kResizeSuperSample),
            kStsInterpolationErr);
}

TEST(ResizeEntries, EveryEntryResizesItsPixels) {
  // Doubling with nearest neighbour: every pixel twice in both directions.
  auto check = [](auto entry, auto element, int channels) {
    using T = decltype(element);
    TestPicture<T> source(3, 2, channels);
    source.Fill([](int r, int c, int k) { return static_cast<T>(100 * k + 10 * r + c); });
    TestPicture<T> destination(6, 4, channels);
    ASSERT_EQ(
        entry(source.First(), source.Size(), source.Step(), source.Whole(), destination.First(),
              destination.Step(), destination.Size(), 2.0, 2.0, kResizeNearest),
        kStsOk);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 6; ++c)
        for (int k = 0; k < channels; ++k)
          EXPECT_EQ(destination.At(r, c, k), source.At(r / 2, c / 2, k)) << channels;
  };
  check(ippiResize_8u_C1R, std::uint8_t{}, 1);
  check(ippiResize_8u_C3R, std::uint8_t{}, 3);
  check(ippiResize_8u_C4R, std::uint8_t{}, 4);
  check(ippiResize_16u_C1R, std::uint16_t{}, 1);
}

TEST(ResizeEntries, FailedAllocationsWriteNothing) {
  const Picture source = Source(8, 8);
  for (const std::int32_t kind :
       {kResizeNearest, kResizeLinear, kResizeCubic, kResizeLanczos, kResizeSuperSample}) {
    Picture destination(16, 8, 4);
    const std::vector<std::uint8_t> before = destination.Memory();
    // Super-sampling only shrinks, so it gets 0.5 while the other kinds enlarge by 1.5.
    const double factor = kind == kResizeSuperSample ? 0.5 : 1.5;
    // FailEachAllocation gets the untouched snapshot and the destination memory, and returns how
    // many allocations the call made. Every kind must allocate at least once.
    const int allocations = FailEachAllocation(before, destination.Memory(), [&] {
      return Centred(source, source.Whole(), destination, factor, factor, 4, 4, kind);
    });
    EXPECT_GE(allocations, 1) << kind;
  }
}

TEST(ResizeEntries, DestinationPixelLargerThanTheRegionReadsInsideIt) {
  // A one-pixel region in the picture's last row and column, halved: the
  // single destination pixel's centre falls on the region's far corner. The
  // picture has no padding, so a read beyond it is caught.
  for (const std::int32_t kind : {kResizeNearest, kResizeSuperSample}) {
    Picture source(4, 3, 4, 0);
    source.Fill([](int r, int c, int k) { return static_cast<std::uint8_t>(16 * r + 4 * c + k); });
    Picture destination(1, 1, 4, 0);
    ASSERT_EQ(ippiResize_8u_C4R(source.First(), source.Size(), source.Step(), {3, 2, 1, 1},
                                destination.First(), destination.Step(), destination.Size(), 0.5,
                                0.5, kind),
              kStsOk);
    // The region's only pixel is (row 2, column 3), the picture's last row and column.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(destination.At(0, 0, k), source.At(2, 3, k)) << kind;
  }
}

TEST(ResizeEntries, HugeFactorReadsInsideTheRegion) {
  // At ten million destination pixels per source pixel the last centre lies
  // within the nudge of the region's edge.
  TestPicture<std::uint8_t> source(2, 1, 1, 0);
  source.Fill([](int, int c, int) { return static_cast<std::uint8_t>(40 + c); });
  const int width = 10'000'000;
  std::vector<std::uint8_t> destination(width, 0);
  // The destination's row step is its width in bytes, since it is one row of one channel.
  ASSERT_EQ(ippiResize_8u_C1R(source.First(), source.Size(), source.Step(), {1, 0, 1, 1},
                              destination.data(), width, {width, 1}, 1e7, 1.0, kResizeNearest),
            kStsOk);
  // The last centre maps to 0.99999995 of the region's width. Every byte must still be 41, the
  // value of the region's only pixel in column 1.
  EXPECT_EQ(std::count(destination.begin(), destination.end(), 41), width);
}

TEST(ResizeCenter, AnyGeometryStaysInsideBothPictures) {
  // Random sizes, regions, factors from 1/30 to 100 and centres in and
  // around the picture, with every kind: nothing is read outside the source
  // (which has no padding) and nothing written outside the rectangle that the
  // geometry gives.
  std::mt19937 random(20240611);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  auto uniform = [&](double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
  };
  const std::int32_t kinds[] = {kResizeNearest, kResizeLinear, kResizeCubic, kResizeSuperSample,
                                kResizeLanczos};
  int written = 0;
  for (int call = 0; call < 10000; ++call) {
    const RegionSize size{pick(1, 12), pick(1, 12)};
    const RegionRect roi{pick(0, size.width - 1), pick(0, size.height - 1), pick(1, 14),
                         pick(1, 14)};
    const RegionSize dst{pick(1, 24), pick(1, 24)};
    // The factors span 10^−1.5, about 0.032, up to 100, uniform in their logarithm.
    const double xFactor = std::pow(10.0, uniform(-1.5, 2)),
                 yFactor = std::pow(10.0, uniform(-1.5, 2));
    const double xCenter = uniform(-1, size.width + 1), yCenter = uniform(-1, size.height + 1);
    // Kinds cycle with the call index. The source row order alternates every call and the
    // destination's every third, so all four combinations occur.
    const std::int32_t kind = kinds[call % 5];
    SCOPED_TRACE(testing::Message()
                 << size.width << "x" << size.height << " roi " << roi.x << "," << roi.y << ","
                 << roi.width << "," << roi.height << " dst " << dst.width << "x" << dst.height
                 << " f " << xFactor << "," << yFactor << " c " << xCenter << "," << yCenter
                 << " kind " << kind);
    Picture source(size.width, size.height, 4, 0, call % 2 == 1);
    source.Fill([](int r, int c, int k) { return static_cast<std::uint8_t>(r * 16 + c + k); });
    Picture destination(dst.width, dst.height, 4, 2, call % 3 == 1);
    const Picture before = destination;
    const VectorStatus status =
        Centred(source, roi, destination, xFactor, yFactor, xCenter, yCenter, kind);
    CenteredRegions regions;
    // The geometry is computed separately to get the rectangle the call was allowed to write.
    ASSERT_EQ(
        ResizeCenterGeometry(source.Size(), roi, dst, xFactor, yFactor, xCenter, yCenter, regions),
        kStsOk);
    const RegionRect& target = regions.destination;
    for (int r = 0; r < dst.height; ++r)
      for (int c = 0; c < dst.width; ++c) {
        // When the call is refused, no pixel counts as inside, so the whole destination must match
        // the copy.
        const bool inside = status == kStsOk && r >= target.y && r < target.y + target.height &&
                            c >= target.x && c < target.x + target.width;
        if (inside) continue;
        for (int k = 0; k < 4; ++k) ASSERT_EQ(destination.At(r, c, k), before.At(r, c, k));
      }
    if (status == kStsOk) ++written;
  }
  // At least 800 of the 10000 calls must actually write, so the bounds are exercised on real
  // output.
  EXPECT_GT(written, 800);
}

}  // namespace
}  // namespace vx::vm
