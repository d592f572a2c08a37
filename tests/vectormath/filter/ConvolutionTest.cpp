/*
 * Tests ippsConv_64f, which writes the len1 + len2 - 1 entries of the full linear convolution of
 * two real sources. It checks the argument checks and then a small exact example in both source
 * orders. A table of sizes is compared against the long-double direct sum from
 * CorrelationReference.h. ScopedHeapFailure makes allocations fail, which shows whether the direct
 * sum (no allocation) or an FFT path ran, and that a failed allocation returns kStsMemAllocErr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/filter/Convolution.h"
#include "vectormath/filter/CorrelationReference.h"

namespace vx::vm {
namespace {

TEST(Convolution, ChecksPointersThenLengths) {
  std::vector<double> x(4, 1.0), dst(8, 7.0);
  // The first call has both a null source and a zero length yet reports the null pointer, so
  // pointers are checked before lengths.
  EXPECT_EQ(ippsConv_64f(nullptr, 0, x.data(), 4, dst.data()), kStsNullPtrErr);
  EXPECT_EQ(ippsConv_64f(x.data(), 4, nullptr, 4, dst.data()), kStsNullPtrErr);
  EXPECT_EQ(ippsConv_64f(x.data(), 4, x.data(), 4, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsConv_64f(x.data(), 0, x.data(), 4, dst.data()), kStsSizeErr);
  EXPECT_EQ(ippsConv_64f(x.data(), 4, x.data(), -1, dst.data()), kStsSizeErr);
  // None of the refused calls wrote to dst, which still holds its 7.0 fill.
  for (double v : dst) EXPECT_EQ(v, 7.0);
}

TEST(Convolution, ShortExampleInEitherOrder) {
  const std::vector<double> a = {1, 2}, b = {1, 0, -1};
  std::vector<double> y(5, 9.0);
  ASSERT_EQ(ippsConv_64f(a.data(), 2, b.data(), 3, y.data()), kStsOk);
  // Worked through: y0 = 1*1 = 1, y1 = 2*1 + 1*0 = 2, y2 = 1*(-1) + 2*0 = -1, y3 = 2*(-1) = -2.
  // Only 2 + 3 - 1 = 4 entries are written, so y[4] keeps its 9.
  EXPECT_EQ(y, (std::vector<double>{1, 2, -1, -2, 9}));
  // Exchanging the sources must give the same result.
  ASSERT_EQ(ippsConv_64f(b.data(), 3, a.data(), 2, y.data()), kStsOk);
  EXPECT_EQ(y, (std::vector<double>{1, 2, -1, -2, 9}));
}

// One table of sizes through every path, against the long-double sum.
TEST(Convolution, EveryPathMatchesTheDirectSum) {
  struct Case {
    int len1, len2;
    const char* path;
  };
  // The path strings are labels for failure messages only; the sizes alone decide which path runs.
  const Case cases[] = {
      {1, 1, "direct"},
      {118, 32, "direct: 149 outputs"},
      {200, 31, "direct: kernel below 32"},
      {31, 200, "direct, sources exchanged"},
      {5000, 20, "direct, longer source in blocks of 4096"},
      {9000, 7, "direct, three blocks"},
      {100, 60, "one transform"},
      {3000, 1500, "one transform of 8192 points, with work memory"},
      {119, 32, "overlap-save: 150 outputs"},
      {32, 119, "overlap-save, sources exchanged"},
      {4100, 40, "overlap-save"},
      {20000, 300, "overlap-save, many blocks"},
      {50000, 1100, "overlap-save, 8192-point blocks with work memory"},
  };
  for (const Case& c : cases) {
    // The length doubles as the seed, and the second source uses length + 1, so each case is
    // repeatable and its two sources differ.
    const std::vector<double> a = test::RandomDoubles(c.len1, c.len1);
    const std::vector<double> b = test::RandomDoubles(c.len2, c.len2 + 1);
    // One slot beyond the len1 + len2 - 1 outputs holds 1234.5, to catch a write past the result.
    std::vector<double> y(c.len1 + c.len2, 1234.5);
    ASSERT_EQ(ippsConv_64f(a.data(), c.len1, b.data(), c.len2, y.data()), kStsOk) << c.path;
    EXPECT_EQ(y.back(), 1234.5) << c.path << ": wrote past the result";
    y.pop_back();
    // The tolerance scales with |a| * |b|, the Cauchy-Schwarz bound of any single output.
    test::ExpectWithinTolerance(
        y, test::ReferenceConvolution(a, b), test::Norm(a) * test::Norm(b),
        std::string(c.path) + " " + std::to_string(c.len1) + "x" + std::to_string(c.len2));
  }
}

// The direct sum allocates nothing; the FFT paths do, so an injected failure
// shows which path the sizes chose.
TEST(Convolution, ThresholdsChooseThePath) {
  struct Case {
    int len1, len2;
    bool fft;
  };
  // Each pair straddles a threshold: 118x32 stays direct and 119x32 transforms, and 75x75 stays
  // direct while 76x75 transforms.
  const Case cases[] = {{118, 32, false}, {119, 32, true}, {200, 31, false},
                        {75, 75, false},  {76, 75, true},  {4100, 40, true}};
  for (const Case& c : cases) {
    const std::vector<double> a(c.len1, 1.0), b(c.len2, 1.0);
    std::vector<double> y(c.len1 + c.len2 - 1);
    // With failure index 0 in place, a path that allocates returns kStsMemAllocErr and the direct
    // sum still succeeds.
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(ippsConv_64f(a.data(), c.len1, b.data(), c.len2, y.data()),
              c.fft ? kStsMemAllocErr : kStsOk)
        << c.len1 << "x" << c.len2;
  }
}

// A failure at any allocation gives -9 and leaves nothing allocated (the
// sanitizer build's leak check sees any block left behind).
TEST(Convolution, AllocationFailureAtAnyStepLeavesNothingBehind) {
  for (const auto& [len1, len2] : {std::pair{3000, 1500}, std::pair{50000, 1100}}) {
    const std::vector<double> a = test::RandomDoubles(len1, 1), b = test::RandomDoubles(len2, 2);
    std::vector<double> y(len1 + len2 - 1);
    VectorStatus status = kStsMemAllocErr;
    // failAt moves the injected failure one allocation later on each pass, until the call
    // allocates everything it needs and succeeds.
    for (int failAt = 0; status != kStsOk; ++failAt) {
      // The cap keeps the loop finite if no failure index ever lets the call succeed.
      ASSERT_LT(failAt, 20);
      ScopedHeapFailure failure(failAt);
      status = ippsConv_64f(a.data(), len1, b.data(), len2, y.data());
      // Only success or the allocation status is acceptable at any failure point.
      ASSERT_TRUE(status == kStsOk || status == kStsMemAllocErr) << status;
    }
  }
}

}  // namespace
}  // namespace vx::vm
