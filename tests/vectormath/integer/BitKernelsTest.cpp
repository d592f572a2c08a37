/*
 * Tests the 32-bit logic and shift kernels of BitKernels.h against hand-worked values. It covers
 * AND, OR and XOR of two vectors or of a vector and a constant, in place and out of place. It also
 * covers left and right shifts of signed values by counts from 0 up past the word width. A final
 * test fixes the order in which invalid shift counts, zero lengths and null pointers are reported,
 * and checks that rejected calls leave the data as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vectormath/integer/BitKernels.h"

namespace vx::vm {
namespace {

using Words = std::vector<std::uint32_t>;
using Ints = std::vector<std::int32_t>;

TEST(BitKernels, LogicOfVectorsAndConstants) {
  const Words a = {0xF0F0F0F0u, 0x12345678u, 0u};
  const Words b = {0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
  Words x = a;
  ASSERT_EQ(ippsAnd_32u_I(b.data(), x.data(), 3), kStsOk);
  EXPECT_EQ(x, (Words{0xF000F000u, 0x12340000u, 0u}));
  x = a;
  ASSERT_EQ(ippsOr_32u_I(b.data(), x.data(), 3), kStsOk);
  EXPECT_EQ(x, (Words{0xFFF0FFF0u, 0xFFFF5678u, 0xFFFFFFFFu}));
  x = a;
  ASSERT_EQ(ippsXor_32u_I(b.data(), x.data(), 3), kStsOk);
  EXPECT_EQ(x, (Words{0x0FF00FF0u, 0xEDCB5678u, 0xFFFFFFFFu}));

  x = a;
  ASSERT_EQ(ippsAndC_32u_I(0x0000FFFFu, x.data(), 3), kStsOk);
  EXPECT_EQ(x, (Words{0x0000F0F0u, 0x00005678u, 0u}));
  x = a;
  ASSERT_EQ(ippsOrC_32u_I(0x1u, x.data(), 3), kStsOk);
  EXPECT_EQ(x, (Words{0xF0F0F0F1u, 0x12345679u, 1u}));
  x = a;
  ASSERT_EQ(ippsXorC_32u_I(0xFFFFFFFFu, x.data(), 3), kStsOk);
  EXPECT_EQ(x, (Words{0x0F0F0F0Fu, 0xEDCBA987u, 0xFFFFFFFFu}));

  Words out(3, 0xAAAAAAAAu);
  // AND with 0 clears every word and OR with 0 copies, so out ends equal to a.
  ASSERT_EQ(ippsAndC_32u(a.data(), 0u, out.data(), 3), kStsOk);
  EXPECT_EQ(out, Words(3, 0u));
  ASSERT_EQ(ippsOrC_32u(a.data(), 0u, out.data(), 3), kStsOk);
  EXPECT_EQ(out, a);
  ASSERT_EQ(ippsXorC_32u(a.data(), 0x0F0F0F0Fu, out.data(), 3), kStsOk);
  EXPECT_EQ(out, (Words{0xFFFFFFFFu, 0x1D3B5977u, 0x0F0F0F0Fu}));
  ASSERT_EQ(ippsOrC_32u(out.data(), 0x10u, out.data(), 3), kStsOk) << "pDst may be pSrc";
  EXPECT_EQ(out, (Words{0xFFFFFFFFu, 0x1D3B5977u, 0x0F0F0F1Fu}));
}

TEST(BitKernels, ShiftsBySmallAndLargeCounts) {
  const Ints source = {-5, 5, -2147483647 - 1, 0x40000001};
  struct Case {
    std::int32_t count;
    Ints left, right;
  };
  // Right shifts are arithmetic, so -5 shifted by 1 gives -3. Left shifts drop high bits, so
  // 0x40000001 shifted by 1 becomes -2147483646. Counts of 32 and above give 0 on the left and the
  // sign fill, -1 or 0, on the right, the same as a count of 31.
  const Case cases[] = {
      {0, source, source},
      {1, {-10, 10, 0, -2147483646}, {-3, 2, -1073741824, 0x20000000}},
      {31, {-2147483647 - 1, -2147483647 - 1, 0, -2147483647 - 1}, {-1, 0, -1, 0}},
      {32, {0, 0, 0, 0}, {-1, 0, -1, 0}},
      {40, {0, 0, 0, 0}, {-1, 0, -1, 0}},
  };
  for (const Case& c : cases) {
    // Outputs start at 99 so that any element left unwritten shows.
    Ints left(4, 99), right(4, 99);
    ASSERT_EQ(ippsLShiftC_32s(source.data(), c.count, left.data(), 4), kStsOk);
    ASSERT_EQ(ippsRShiftC_32s(source.data(), c.count, right.data(), 4), kStsOk);
    EXPECT_EQ(left, c.left) << c.count;
    EXPECT_EQ(right, c.right) << c.count;
    Ints inPlace = source;
    ASSERT_EQ(ippsLShiftC_32s_I(c.count, inPlace.data(), 4), kStsOk);
    EXPECT_EQ(inPlace, c.left) << c.count;
    inPlace = source;
    ASSERT_EQ(ippsRShiftC_32s_I(c.count, inPlace.data(), 4), kStsOk);
    EXPECT_EQ(inPlace, c.right) << c.count;
  }
}

TEST(BitKernels, ChecksInOrder) {
  Ints x = {-5, 5};
  // Together these calls fix the order: a null pointer is reported before a zero length, and a
  // zero length before a negative count.
  EXPECT_EQ(ippsRShiftC_32s_I(-1, x.data(), 2), kStsShiftErr);
  EXPECT_EQ(ippsRShiftC_32s_I(-1, x.data(), 0), kStsSizeErr);
  EXPECT_EQ(ippsLShiftC_32s(nullptr, -1, x.data(), 0), kStsNullPtrErr);
  EXPECT_EQ(x, (Ints{-5, 5}));
  Words w = {1, 2};
  EXPECT_EQ(ippsAndC_32u_I(0, w.data(), 0), kStsSizeErr);
  EXPECT_EQ(ippsXor_32u_I(nullptr, w.data(), 2), kStsNullPtrErr);
  EXPECT_EQ(ippsOrC_32u(w.data(), 1, nullptr, 2), kStsNullPtrErr);
  // The rejected calls left w unchanged.
  EXPECT_EQ(w, (Words{1, 2}));
}

}  // namespace
}  // namespace vx::vm
