/*
 * Tests the math shims: floor and ceil on signed zeros, halves near 2^31 and 2^52, large values,
 * infinities and NaN; elementary functions checked against exact double results; and process-heap
 * allocation with one injected failure.
 */
#include "vectormath/binding/MathShims.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace vx {
namespace {

// Comparing bit patterns separates -0.0 from +0.0 and checks every last bit of a result.
std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(MathShims, FloorAndCeil) {
  struct Case {
    double x, floor, ceil;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Magnitude 4503599627370495.5 is 2^52 - 0.5, the largest in this set that still has a
  // fractional half. The -0.0 case expects +0.0 from both floor and ceil.
  const Case cases[] = {
      {-0.5, -1.0, 0.0},       {2.0, 2.0, 2.0},         {0.5, 0.0, 1.0},
      {-2.5, -3.0, -2.0},      {-0.0, 0.0, 0.0},        {2147483647.5, 2147483647.0, 2147483648.0},
      {-2147483648.5, -2147483649.0, -2147483648.0},    {1e20 + 0.0, 1e20, 1e20},
      {-4503599627370495.5, -4503599627370496.0, -4503599627370495.0},
      {inf, inf, inf},         {-inf, -inf, -inf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(CFloor(c.x)), Bits(c.floor)) << c.x;
    EXPECT_EQ(Bits(CCeil(c.x)), Bits(c.ceil)) << c.x;
  }
  EXPECT_EQ(Bits(CCeil(-0.5)), Bits(+0.0)) << "a zero result is +0.0";
  EXPECT_TRUE(std::isnan(CFloor(std::nan(""))));
  EXPECT_TRUE(std::isnan(CCeil(std::nan(""))));
}

TEST(MathShims, ElementaryFunctionsRoundOnceFromExtendedPrecision) {
  EXPECT_EQ(CSqrt(2435.0), 0x1.8ac40868f92c2p+5);
  EXPECT_NE(std::sqrt(2435.0), CSqrt(2435.0)) << "plain double rounds differently here";
  EXPECT_EQ(Bits(CLog(1.0)), Bits(0.0));
  EXPECT_EQ(CAtan2(1.0, -1.0), 3 * std::numbers::pi / 4);
  EXPECT_EQ(CAtan2(0.0, -1.0), std::numbers::pi);
  EXPECT_EQ(CAtan2(-1.0, 0.0), -std::numbers::pi / 2);
  EXPECT_EQ(CExp(0.0), 1.0);
  EXPECT_EQ(CExp(1.0), std::numbers::e);
  // Large negative and positive arguments must underflow to exactly 0 and overflow to infinity.
  EXPECT_EQ(CExp(-1000.0), 0.0);
  EXPECT_EQ(CExp(1000.0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(CSin(0.0), 0.0);
  EXPECT_EQ(CCos(0.0), 1.0);
  EXPECT_DOUBLE_EQ(CSin(std::numbers::pi / 6), 0.5);
}

TEST(MathShims, HeapFailureInjectionFailsExactlyOneAllocation) {
  void* blocks[3];
  {
    // With 2, the first two allocations succeed, the third returns null, and the one after it
    // succeeds again, all within this scope.
    ScopedHeapFailure failure(2);
    blocks[0] = ProcessHeapAlloc(16);
    blocks[1] = ProcessHeapAlloc(16);
    EXPECT_EQ(ProcessHeapAlloc(16), nullptr);
    blocks[2] = ProcessHeapAlloc(16);
  }
  // All three kept blocks are non-null and each is freed once.
  for (void* block : blocks) {
    EXPECT_NE(block, nullptr);
    ProcessHeapFree(block);
  }
}

}  // namespace
}  // namespace vx
