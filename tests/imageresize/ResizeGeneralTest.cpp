/*
 * Tests ResizeGeneral, the resize shared by every element type and channel count, which samples a
 * region with per-axis factors and sub-pixel shifts. Nearest and linear results are compared,
 * padding included, with reference formulas over a sweep of factors, regions and row orders.
 * ExpectedAfter builds each expected picture from the untouched destination, the written size and
 * a per-pixel function. Further tests cover the fallback to a smaller kind on small pictures, the
 * order of argument checks, the size written, flat pictures, planes, cubic overshoot and the
 * allocations each kind makes.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "imageresize/AllocationFailures.h"
#include "imageresize/ResizeGeneral.h"
#include "imageresize/ResizePixels.h"
#include "imageresize/TestPicture.h"

namespace vx::vm {
namespace {

using test::ExpectedAfter;
using test::FailEachAllocation;
using test::TestPicture;

// The element tag comes from T through kElementOf, and the channel count from the picture.
template <class T>
VectorStatus Resize(const TestPicture<T>& source, RegionRect roi, TestPicture<T>& destination,
                    double xFactor, double yFactor, std::int32_t kind, double xShift = 0.0,
                    double yShift = 0.0) {
  return ResizeGeneral(source.First(), source.Size(), source.Step(), roi, destination.First(),
                       destination.Step(), destination.Size(), xFactor, yFactor, xShift, yShift,
                       source.Channels(), kElementOf<T>, kind);
}

// A picture of scattered values that use the element's whole range.
template <class T>
TestPicture<T> Scattered(int width, int height, int channels, bool bottomUp = false) {
  TestPicture<T> picture(width, height, channels, 3, bottomUp);
  picture.Fill([](int r, int c, int k) {
    // Integer types take the top 8·sizeof(T) bits of a multiplicative hash. Floats take its top 16
    // bits, centred on zero in steps of 1/64, which gives −512 up to just under 512.
    const std::uint32_t h = (r * 7919u + c * 104729u + k * 1299709u) * 2654435761u;
    if constexpr (std::is_floating_point_v<T>)
      return static_cast<T>(static_cast<int>(h >> 16) - 32768) / 64.0f;
    else
      return static_cast<T>(h >> (32 - 8 * sizeof(T)));
  });
  return picture;
}

template <class T>
void ExpectPicture(const TestPicture<T>& actual, const TestPicture<T>& expected, double tolerance) {
  ASSERT_EQ(actual.Memory().size(), expected.Memory().size());
  for (std::size_t i = 0; i < actual.Memory().size(); ++i)
    ASSERT_NEAR(actual.Memory()[i], expected.Memory()[i], tolerance) << "element " << i;
}

TEST(ResizeGeneral, KindForSmallPictures) {
  struct Case {
    std::int32_t kind;
    RegionSize size;
    std::int32_t used;
  } cases[] = {
      {kResizeLanczos, {8, 8}, kResizeLanczos},  {kResizeLanczos, {7, 100}, kResizeCubic},
      {kResizeLanczos, {100, 3}, kResizeLinear}, {kResizeCubic, {4, 4}, kResizeCubic},
      {kResizeCubic, {3, 100}, kResizeLinear},   {kResizeLinear, {2, 2}, kResizeLinear},
      {kResizeCubic, {1, 100}, kResizeNearest},  {kResizeLanczos, {100, 1}, kResizeNearest},
      {kResizeNearest, {1, 1}, kResizeNearest},
  };
  // In these cases the kind steps down by the picture's shorter side. Lanczos needs 8 pixels,
  // cubic 4 and linear 2, and anything smaller uses nearest, so 100 × 3 gives linear and 1 × 100
  // gives nearest.
  for (const Case& c : cases)
    EXPECT_EQ(KindForPicture(c.kind, c.size), c.used)
        << c.kind << " " << c.size.width << "x" << c.size.height;
}

TEST(ResizeGeneral, SmallPictureIsResampledWithTheSmallerKind) {
  // The kind is decided on the whole picture, whatever the region.
  const auto source = Scattered<std::uint8_t>(7, 12, 1);
  TestPicture<std::uint8_t> lanczos(11, 9, 1), cubic(11, 9, 1);
  ASSERT_EQ(Resize(source, {1, 2, 5, 6}, lanczos, 1.7, 1.4, kResizeLanczos), kStsOk);
  ASSERT_EQ(Resize(source, {1, 2, 5, 6}, cubic, 1.7, 1.4, kResizeCubic), kStsOk);
  // The picture is 7 wide, under Lanczos's 8, so the Lanczos call must give the cubic output byte
  // for byte.
  EXPECT_EQ(lanczos.Memory(), cubic.Memory());
}

TEST(ResizeGeneral, ChecksInOrder) {
  const auto source = Scattered<std::uint8_t>(4, 4, 1);
  TestPicture<std::uint8_t> destination(8, 8, 1);
  const std::uint8_t* s = source.First();
  std::uint8_t* d = destination.First();
  struct Case {
    const void* src;
    RegionRect roi;
    void* dst;
    RegionSize dstSize;
    double factor;
    std::int32_t kind;
    VectorStatus expected;
  } cases[] = {
      {nullptr, {-1, 0, 0, 0}, d, {0, 0}, 0, 3, kStsNullPtrErr},
      {s, {0, 0, 4, 4}, nullptr, {8, 8}, 2, 1, kStsNullPtrErr},
      {s, {-1, 0, 4, 4}, d, {0, 0}, 0, 3, kStsSizeErr},
      {s, {0, 0, 4, -4}, d, {0, 0}, 0, 3, kStsSizeErr},
      {s, {0, 4, 4, 4}, d, {0, 0}, 0, 3, kStsWarnNoIntersection},
      {s, {0, 0, 4, 4}, d, {0, 8}, 0, 3, kStsSizeErr},
      {s, {0, 0, 4, 4}, d, {8, 8}, -2, 3, kStsResizeFactorErr},
      {s, {0, 0, 4, 4}, d, {8, 8}, 1e-9, 3, kStsInterpolationErr},
      {s, {0, 0, 4, 4}, d, {8, 8}, 2, kResizeSuperSample, kStsInterpolationErr},
      {s, {0, 0, 4, 4}, d, {8, 8}, 1e-9, kResizeLinear, kStsResizeTooSmallErr},
      {s,
       {0, 0, 4, 4},
       d,
       {8, 8},
       std::numeric_limits<double>::quiet_NaN(),
       kResizeLinear,
       kStsResizeTooSmallErr},
  };
  const std::vector<std::uint8_t> before = destination.Memory();
  for (const Case& c : cases) {
    // The checks run in this order: null source, region origin and size, whether the region meets
    // the picture, destination size, factor sign, kind, and last an image too small to fill a
    // pixel. A factor of 1e-9 with a bad kind gives the kind error, and a NaN factor counts as too
    // small here.
    EXPECT_EQ(ResizeGeneral(c.src, source.Size(), source.Step(), c.roi, c.dst, destination.Step(),
                            c.dstSize, c.factor, 1.0, 0, 0, 1, ResizeElement::k8u, c.kind),
              c.expected)
        << c.roi.x << " " << c.factor << " " << c.kind;
    EXPECT_EQ(destination.Memory(), before);
  }
}

TEST(ResizeGeneral, WritesWhatTheClippedRegionFills) {
  struct Case {
    RegionSize src;
    RegionRect roi;
    RegionSize dst;
    double xFactor, yFactor;
    // Written sizes are the cut region times the factor, capped by the destination. For example,
    // 10 × 2 = 20 and 4 × 2 = 8 fit a 100 × 9 destination, and 12 × 12 at factor 1 writes only 5 ×
    // 6. A 0.6-pixel-wide image still writes one column, while 0.3 is refused.
    RegionSize written;  // 0 x 0: refused as too small
  } cases[] = {
      {{12, 12}, {5, 5, 10, 10}, {20, 20}, 1.0, 1.0, {7, 7}},
      {{12, 12}, {0, 0, 10, 4}, {100, 9}, 2.0, 2.0, {20, 8}},
      {{12, 12}, {0, 0, 3, 4}, {10, 10}, 0.2, 1.0, {1, 4}},
      {{12, 12}, {0, 0, 3, 4}, {10, 10}, 0.1, 1.0, {0, 0}},
      {{12, 12}, {0, 0, 4, 3}, {10, 10}, 1.0, 0.1, {0, 0}},
      {{12, 12}, {0, 0, 12, 12}, {5, 6}, 1.0, 1.0, {5, 6}},
  };
  for (const Case& c : cases) {
    for (const std::int32_t kind : {kResizeNearest, kResizeLinear, kResizeCubic, kResizeLanczos}) {
      SCOPED_TRACE(testing::Message() << c.roi.x << "," << c.roi.width << " f " << c.xFactor << ","
                                      << c.yFactor << " kind " << kind);
      TestPicture<std::uint8_t> source(c.src.width, c.src.height, 1);
      // Every kind must give exactly 200 from a constant picture, so only the extent written is
      // under test.
      source.Fill([](int, int, int) { return std::uint8_t{200}; });
      TestPicture<std::uint8_t> destination(c.dst.width, c.dst.height, 1);
      const TestPicture<std::uint8_t> before = destination;
      const VectorStatus status = Resize(source, c.roi, destination, c.xFactor, c.yFactor, kind);
      EXPECT_EQ(status, c.written.width == 0 ? kStsResizeTooSmallErr : kStsOk);
      const auto expected = ExpectedAfter<std::uint8_t>(
          before, c.written, [](int, int, int) { return std::uint8_t{200}; });
      EXPECT_EQ(destination.Memory(), expected.Memory());
    }
  }
}

// Nearest sample k along an axis: the source pixel under the destination
// pixel's centre, at most the region's last one.
int NearestTap(int k, int regionLength, double factor, double shift) {
  // The centre of destination pixel k, in region coordinates, is nudged by 1e-7, truncated and
  // held at the region's last pixel. For example, factor 0.3 at k = 2 gives 2.5 / 0.3 = 8.33,
  // which is pixel 8.
  const long double position = shift + (k + 0.5L) / factor;
  return std::min(static_cast<int>(position + 1e-7L), regionLength - 1);
}

// One case of the reference sweeps: a region of a 9 x 7 source (source and
// destination stored in opposite row orders), the factors and shifts, and the
// destination pixels that the resize writes.
template <class T>
struct SweepCase {
  TestPicture<T> source;
  TestPicture<T> before;  // the destination before the resize
  RegionRect roi;
  double xFactor, yFactor, xShift, yShift;
  int width, height;  // the region cut to the picture
  RegionSize written;
};

// Resizes every case with `kind` and compares the destination, padding
// included, with expected(case), within `tolerance`.
template <class T, class Expected>
void Sweep(int channels, std::int32_t kind, double tolerance, Expected expected) {
  int call = 0;
  for (const double xFactor : {0.3, 0.6, 1.0, 1.25, 2.0, 3.5})
    for (const double yFactor : {0.75, 1.0, 2.5})
      for (const RegionRect roi : {RegionRect{0, 0, 9, 7}, RegionRect{2, 1, 5, 9}}) {
        SCOPED_TRACE(testing::Message() << xFactor << " " << yFactor << " roi " << roi.x);
        const bool bottomUp = ++call % 2 == 0;
        // The inner region {2, 1, 5, 9} is cut to 5 × 6 in the 9 × 7 picture, and only it gets the
        // shifts 0.375 and 0.25.
        const int width = std::min(roi.width, 9 - roi.x), height = std::min(roi.height, 7 - roi.y);
        // The written size is truncated with the same nudge and capped at 33 × 18. For example, 9
        // × 3.5 = 31.5 gives 31 columns and 7 × 2.5 = 17.5 gives 17 rows.
        const SweepCase<T> c{Scattered<T>(9, 7, channels, bottomUp),
                             TestPicture<T>(33, 18, channels, 3, !bottomUp),
                             roi,
                             xFactor,
                             yFactor,
                             roi.x == 0 ? 0.0 : 0.375,
                             roi.y == 0 ? 0.0 : 0.25,
                             width,
                             height,
                             {std::min(33, static_cast<int>(width * xFactor + 1e-7)),
                              std::min(18, static_cast<int>(height * yFactor + 1e-7))}};
        TestPicture<T> destination = c.before;
        ASSERT_EQ(Resize(c.source, roi, destination, xFactor, yFactor, kind, c.xShift, c.yShift),
                  kStsOk);
        ExpectPicture(destination, expected(c), tolerance);
      }
}

template <class T>
void CheckNearest(int channels) {
  Sweep<T>(channels, kResizeNearest, 0.0, [](const SweepCase<T>& c) {
    return ExpectedAfter<T>(c.before, c.written, [&](int r, int col, int k) {
      return c.source.At(c.roi.y + NearestTap(r, c.height, c.yFactor, c.yShift),
                         c.roi.x + NearestTap(col, c.width, c.xFactor, c.xShift), k);
    });
  });
}

TEST(ResizeGeneral, NearestTakesThePixelUnderEachCentre) {
  for (const int channels : {1, 3, 4}) {
    SCOPED_TRACE(channels);
    CheckNearest<std::uint8_t>(channels);
    CheckNearest<std::uint16_t>(channels);
    CheckNearest<float>(channels);
  }
}

TEST(ResizeGeneral, NearestCopiesFloatBitsUnchanged) {
  TestPicture<float> source(2, 1, 1);
  source.At(0, 0, 0) = std::bit_cast<float>(0x7FA00001u);  // a signalling NaN with a payload
  source.At(0, 1, 0) = -0.0f;
  TestPicture<float> destination(4, 1, 1);
  ASSERT_EQ(Resize(source, source.Whole(), destination, 2.0, 1.0, kResizeNearest), kStsOk);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(destination.At(0, 1, 0)), 0x7FA00001u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(destination.At(0, 3, 0)), 0x80000000u);
}

// Linear sample k along an axis, computed from the position as a product.
struct LinearTap {
  int index;        // the first of the two pixels
  double fraction;  // the way to the second
};

LinearTap LinearAt(int k, int regionLength, double factor, double shift, int origin, int picture) {
  const double image = regionLength * factor;
  // The step maps the first and last destination samples onto the region's first and last pixels.
  // For example, length 4 at factor 2 gives 3/7. An image of at most one pixel gets step 0 and
  // samples only the shift.
  const long double step = image > 1.0 ? (regionLength - 1.0L) / (image - 1.0L) : 0.0L;
  const long double position = shift + k * step;
  const int i = static_cast<int>(position + 1e-7L);
  // Where the index reaches the picture's last pixel, the pair moves back one and takes its second
  // pixel wholly, so index + 1 never leaves the picture. The test uses picture − origin, so a
  // region inside the picture still reads one pixel on.
  if (i == picture - origin - 1) return {i - 1, 1.0};
  return {i, static_cast<double>(position - i)};
}

// The linear rule of the integer pictures, one pixel at a time.
template <class T>
T IntegerLinear(T p00, T p01, T p10, T p11, double across, double down) {
  // Both fractions become 14-bit weights, nudged and truncated.
  const int w = static_cast<int>(16384 * across + 1e-7), a = static_cast<int>(16384 * down + 1e-7);
  if constexpr (sizeof(T) == 1) {
    // Bytes keep six fraction bits between passes: (p·16384 + 128) >> 8 is 64 times the value. The
    // second pass then rounds by adding 2^19 and shifting out 20 bits.
    const int upper = (p00 * (16384 - w) + p01 * w + 128) >> 8;
    const int lower = (p10 * (16384 - w) + p11 * w + 128) >> 8;
    return static_cast<T>((upper * (16384 - a) + lower * a + 524288) >> 20);
  } else {
    // 16-bit pictures round to a whole value after each pass. The largest product, 65535 · 16384,
    // still fits in int.
    const int upper = (p00 * (16384 - w) + p01 * w + 8192) >> 14;
    const int lower = (p10 * (16384 - w) + p11 * w + 8192) >> 14;
    return static_cast<T>((upper * (16384 - a) + lower * a + 8192) >> 14);
  }
}

template <class T>
void CheckLinear(int channels) {
  // This is the largest distance between the integer rule and the real-valued ideal over the whole
  // sweep.
  double worst = 0.0;
  // Floats must be within 1e-3 of the ideal, while integer pictures must match the rule exactly.
  Sweep<T>(channels, kResizeLinear, std::is_floating_point_v<T> ? 1e-3 : 0.0,
           [&](const SweepCase<T>& c) {
             return ExpectedAfter<T>(c.before, c.written, [&](int r, int col, int k) {
               // The picture sizes 9 and 7 are passed, so the edge rule uses the picture rather
               // than the cut region.
               const LinearTap x = LinearAt(col, c.width, c.xFactor, c.xShift, c.roi.x, 9);
               const LinearTap y = LinearAt(r, c.height, c.yFactor, c.yShift, c.roi.y, 7);
               const auto p = [&](int dy, int dx) {
                 return c.source.At(c.roi.y + y.index + dy, c.roi.x + x.index + dx, k);
               };
               const double ideal =
                   (1 - y.fraction) * ((1 - x.fraction) * p(0, 0) + x.fraction * p(0, 1)) +
                   y.fraction * ((1 - x.fraction) * p(1, 0) + x.fraction * p(1, 1));
               if constexpr (std::is_floating_point_v<T>) {
                 return static_cast<T>(ideal);
               } else {
                 const T rule =
                     IntegerLinear<T>(p(0, 0), p(0, 1), p(1, 0), p(1, 1), x.fraction, y.fraction);
                 worst = std::max(worst, std::fabs(rule - ideal));
                 return rule;
               }
             });
           });
  // Weights in 1/16384 steps stray by at most 65535 / 16384 per pass on 16-bit
  // pictures; bytes keep six fraction bits between the passes.
  EXPECT_LT(worst, sizeof(T) == 1 ? 0.6 : 9.0) << "the rule strays from the ideal";
}

TEST(ResizeGeneral, LinearFollowsTheRuleAndStaysNearTheIdeal) {
  for (const int channels : {1, 3, 4}) {
    SCOPED_TRACE(channels);
    CheckLinear<std::uint8_t>(channels);
    CheckLinear<std::uint16_t>(channels);
    CheckLinear<float>(channels);
  }
}

// A constant picture stays constant; the first pixel comes through exactly,
// and so does the last where the region's image fills whole pixels.
template <class T>
void CheckFlat(std::int32_t kind, int channels) {
  // A constant close to the element's maximum must come back exactly, since weights that sum to
  // one leave no room above it.
  const T constant = std::is_floating_point_v<T> ? T(3.5f) : T(std::numeric_limits<T>::max() - 3);
  TestPicture<T> flat(11, 9, channels);
  flat.Fill([&](int, int, int) { return constant; });
  const auto scattered = Scattered<T>(11, 9, channels, true);
  for (const double factor : {0.7, 1.0, 1.6, 3.0}) {
    SCOPED_TRACE(factor);
    TestPicture<T> out(40, 30, channels);
    const TestPicture<T> before = out;
    const RegionSize written{static_cast<int>(11 * factor + 1e-7),
                             static_cast<int>(9 * factor + 1e-7)};
    ASSERT_EQ(Resize(flat, flat.Whole(), out, factor, factor, kind), kStsOk);
    ExpectPicture(out, ExpectedAfter<T>(before, written, [&](int, int, int) { return constant; }),
                  std::is_floating_point_v<T> ? 1e-5 : 0.0);

    ASSERT_EQ(Resize(scattered, scattered.Whole(), out, factor, factor, kind), kStsOk);
    // At factors 1 and 3 the image 11·f × 9·f is whole, so the last destination sample lands on
    // the picture's last pixel. At 0.7 or 1.6 the written size is truncated and the last sample
    // stops short of it.
    const bool fillsWholePixels = factor == 1.0 || factor == 3.0;
    for (int k = 0; k < channels; ++k) {
      EXPECT_NEAR(out.At(0, 0, k), scattered.At(0, 0, k), 1e-3);
      if (fillsWholePixels) {
        EXPECT_NEAR(out.At(written.height - 1, written.width - 1, k), scattered.At(8, 10, k), 1e-3);
      }
    }
  }
}

// The cubic through four samples of a plane is the plane.
template <class T>
void CheckPlane(int channels) {
  TestPicture<T> plane(11, 9, channels, 3, true);
  plane.Fill([](int r, int c, int k) { return static_cast<T>(10 + 12 * c + 7 * r + k); });
  for (const double factor : {0.7, 1.6, 3.0}) {
    SCOPED_TRACE(factor);
    TestPicture<T> out(40, 30, channels, 2);
    const TestPicture<T> before = out;
    ASSERT_EQ(Resize(plane, plane.Whole(), out, factor, factor, kResizeCubic), kStsOk);
    const RegionSize written{static_cast<int>(11 * factor + 1e-7),
                             static_cast<int>(9 * factor + 1e-7)};
    // This is the same step as the linear reference, (L − 1)/(L·f − 1), so at factor 3 the x step
    // is 10/32. Integer pictures may differ by one from rounding.
    const double xStep = 10.0 / (11 * factor - 1), yStep = 8.0 / (9 * factor - 1);
    const auto expected = ExpectedAfter<T>(before, written, [&](int r, int c, int k) {
      const double value = 10 + 12 * c * xStep + 7 * r * yStep + k;
      return static_cast<T>(std::is_floating_point_v<T> ? value : std::round(value));
    });
    ExpectPicture(out, expected, std::is_floating_point_v<T> ? 1e-3 : 1.0);
  }
}

TEST(ResizeGeneral, InterpolatingKindsKeepFlatPicturesAndCorners) {
  for (const std::int32_t kind : {kResizeLinear, kResizeCubic, kResizeLanczos})
    for (const int channels : {1, 3, 4}) {
      SCOPED_TRACE(testing::Message() << kind << " " << channels);
      CheckFlat<std::uint8_t>(kind, channels);
      CheckFlat<std::uint16_t>(kind, channels);
      CheckFlat<float>(kind, channels);
    }
}

TEST(ResizeGeneral, CubicReproducesAPlane) {
  for (const int channels : {1, 3, 4}) {
    SCOPED_TRACE(channels);
    CheckPlane<std::uint8_t>(channels);
    CheckPlane<std::uint16_t>(channels);
    CheckPlane<float>(channels);
  }
}

TEST(ResizeGeneral, CubicClampsOvershoot) {
  // Columns 0, 255, 255, 0: between the two bright columns the cubic rises
  // above 255 and is held there; below 0 near the dark ones and held at 0.
  TestPicture<std::uint8_t> source(4, 4, 1);
  source.Fill([](int, int c, int) { return std::uint8_t(c == 1 || c == 2 ? 255 : 0); });
  TestPicture<std::uint8_t> destination(31, 4, 1);
  // Four columns at 7.75 give 31 columns with step 3/30. Column 15 lands at 1.5, midway between
  // the bright columns, while columns 0 and 30 land on the dark edge pixels.
  ASSERT_EQ(Resize(source, source.Whole(), destination, 7.75, 1.0, kResizeCubic), kStsOk);
  EXPECT_EQ(destination.At(0, 15, 0), 255);
  EXPECT_EQ(destination.At(0, 0, 0), 0);
  EXPECT_EQ(destination.At(0, 30, 0), 0);
}

TEST(ResizeGeneral, FailedAllocationsWriteNothing) {
  const auto source = Scattered<std::uint16_t>(12, 12, 1);
  for (const std::int32_t kind : {kResizeNearest, kResizeLinear, kResizeCubic, kResizeLanczos}) {
    TestPicture<std::uint16_t> destination(20, 20, 1);
    const std::vector<std::uint16_t> before = destination.Memory();
    // The same call is repeated with each allocation failing in turn, and the destination must
    // keep its snapshot.
    const int allocations = FailEachAllocation(before, destination.Memory(), [&] {
      return Resize(source, source.Whole(), destination, 1.5, 0.75, kind);
    });
    // Nearest must make exactly two allocations and every interpolating kind exactly five.
    EXPECT_EQ(allocations, kind == kResizeNearest ? 2 : 5) << kind;
  }
}

}  // namespace
}  // namespace vx::vm
