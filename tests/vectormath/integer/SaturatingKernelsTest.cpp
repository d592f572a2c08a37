/*
 * Checks the saturating add, subtract and multiply kernels on unsigned bytes and signed shorts
 * against test::ScaledReference applied to the exact long double result at the same scale factor.
 * Family bundles the five entry points of one operation, so ExpectRule and
 * ExpectLongRowsFollowTheRule drive the vector, in-place, region and two-region forms alike. Known
 * values pin the rounding of halves to even and the saturation at extreme scale factors. Further
 * tests show which constant and scale factor combinations go through fills and copies, and that
 * argument checks come before any write.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "vectormath/integer/RuleReference.h"
#include "vectormath/integer/SaturatingKernels.h"

namespace vx::vm {
namespace {

// The five forms of one operation on element type T.
template <class T>
struct Family {
  using Exact = std::function<long double(long double, long double)>;
  // The two-region form overwrites its second region with the operation of that region's element
  // and the first region's element, so subtraction there is second minus first.
  VectorStatus (*images)(const T*, std::int32_t, T*, std::int32_t, RegionSize, std::int32_t);
  VectorStatus (*constantImageInPlace)(T, T*, std::int32_t, RegionSize, std::int32_t);
  VectorStatus (*constantImage)(const T*, std::int32_t, T, T*, std::int32_t, RegionSize,
                                std::int32_t);
  VectorStatus (*constantInPlace)(T, T*, std::int32_t, std::int32_t);
  VectorStatus (*constant)(const T*, T, T*, std::int32_t, std::int32_t);
  // The operation is evaluated in long double, so the reference sees the result before clamping or
  // rounding.
  Exact exact;
  const char* name;
};

// The entries follow Family's field order, so each row has to list its five entry points in
// exactly that order.
const Family<std::uint8_t> kByteFamilies[] = {
    {ippiAdd_8u_C1IRSfs, ippiAddC_8u_C1IRSfs, ippiAddC_8u_C1RSfs, ippsAddC_8u_ISfs, ippsAddC_8u_Sfs,
     std::plus<long double>(), "add"},
    {ippiSub_8u_C1IRSfs, ippiSubC_8u_C1IRSfs, ippiSubC_8u_C1RSfs, ippsSubC_8u_ISfs, ippsSubC_8u_Sfs,
     std::minus<long double>(), "sub"},
    {ippiMul_8u_C1IRSfs, ippiMulC_8u_C1IRSfs, ippiMulC_8u_C1RSfs, ippsMulC_8u_ISfs, ippsMulC_8u_Sfs,
     std::multiplies<long double>(), "mul"},
};

const Family<std::int16_t> kShortFamilies[] = {
    {ippiAdd_16s_C1IRSfs, ippiAddC_16s_C1IRSfs, ippiAddC_16s_C1RSfs, ippsAddC_16s_ISfs,
     ippsAddC_16s_Sfs, std::plus<long double>(), "add"},
    {ippiSub_16s_C1IRSfs, ippiSubC_16s_C1IRSfs, ippiSubC_16s_C1RSfs, ippsSubC_16s_ISfs,
     ippsSubC_16s_Sfs, std::minus<long double>(), "sub"},
    {ippiMul_16s_C1IRSfs, ippiMulC_16s_C1IRSfs, ippiMulC_16s_C1RSfs, ippsMulC_16s_ISfs,
     ippsMulC_16s_Sfs, std::multiplies<long double>(), "mul"},
};

// Runs every form of the family over all pairs of `values` at scale factor sf
// and compares each element with the rule. The regions are laid out with two
// padding elements after each row of 7, which must stay untouched.
template <class T>
void ExpectRule(const Family<T>& family, const std::vector<T>& values, int sf) {
  SCOPED_TRACE(testing::Message() << family.name << " sf " << sf);
  const auto n = static_cast<std::int32_t>(values.size());
  const T pad = 77;
  constexpr std::int32_t kWidth = 7, kStride = 9;
  // The row count rounds up: 256 values need 37 rows of 7, which is 259 slots, and 16 shorts need
  // 3 rows, which is 21 slots.
  const std::int32_t height = (n + kWidth - 1) / kWidth;
  const RegionSize roi{kWidth, height};
  // Steps are in bytes: 9 elements per row, so 9 for bytes and 18 for shorts.
  const std::int32_t step = kStride * sizeof(T);
  std::vector<T> padded(kStride * height, pad);
  // Value i goes to row i / 7 and column i % 7. Columns 7 and 8 of each row keep the padding value
  // 77.
  for (std::int32_t i = 0; i < n; ++i) padded[i / kWidth * kStride + i % kWidth] = values[i];
  // The last row's unused elements also lie in the region; give them values.
  for (std::int32_t i = n; i < kWidth * height; ++i)
    padded[i / kWidth * kStride + i % kWidth] = values[0];
  auto at = [&](const std::vector<T>& v, std::int32_t i) {
    return v[i / kWidth * kStride + i % kWidth];
  };
  // Only columns 7 and 8 of each row are padding; they lie outside the region and must still hold
  // 77 after the call.
  auto paddingKept = [&](const std::vector<T>& v) {
    for (std::size_t i = 0; i < v.size(); ++i)
      if (static_cast<std::int32_t>(i % kStride) >= kWidth && v[i] != pad) return false;
    return true;
  };

  for (T b : values) {
    // The unused slots at the end of the last row hold values[0], so the last slot of the output
    // must hold the result for that value.
    const T expectedOfFirst = test::ScaledReference<T>(family.exact(values[0], b), sf);
    // out starts as padding, so an element the constant form failed to write shows up unless the
    // padding value happens to be right.
    std::vector<T> inPlace = values, out(n, pad);
    ASSERT_EQ(family.constantInPlace(b, inPlace.data(), n, sf), kStsOk);
    ASSERT_EQ(family.constant(values.data(), b, out.data(), n, sf), kStsOk);
    std::vector<T> imageInPlace = padded, imageOut(padded.size(), pad);
    ASSERT_EQ(family.constantImageInPlace(b, imageInPlace.data(), step, roi, sf), kStsOk);
    ASSERT_EQ(family.constantImage(padded.data(), step, b, imageOut.data(), step, roi, sf), kStsOk);
    for (std::int32_t i = 0; i < n; ++i) {
      const T expected = test::ScaledReference<T>(family.exact(values[i], b), sf);
      ASSERT_EQ(inPlace[i], expected) << +values[i] << " with " << +b;
      ASSERT_EQ(out[i], expected) << +values[i] << " with " << +b;
      ASSERT_EQ(at(imageInPlace, i), expected) << +values[i] << " with " << +b;
      ASSERT_EQ(at(imageOut, i), expected) << +values[i] << " with " << +b;
    }
    ASSERT_EQ(at(imageOut, kWidth * height - 1), expectedOfFirst);
    ASSERT_TRUE(paddingKept(imageInPlace));
    ASSERT_TRUE(paddingKept(imageOut));

    // Two images: every element of pSrcDst against the constant's image.
    std::vector<T> other(padded.size(), b), both = padded;
    ASSERT_EQ(family.images(other.data(), step, both.data(), step, roi, sf), kStsOk);
    for (std::int32_t i = 0; i < n; ++i)
      ASSERT_EQ(at(both, i), test::ScaledReference<T>(family.exact(values[i], b), sf))
          << +values[i] << " with " << +b;
  }
}

// Looping b over the same 256 values covers every byte pair. At scale factor -10 any nonzero
// result saturates to 255, and at 18 even 255 * 255 = 65025 becomes about 0.248 and rounds to 0.
TEST(SaturatingKernels, ByteFormsOverEveryPair) {
  std::vector<std::uint8_t> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  for (const auto& family : kByteFamilies)
    for (int sf = -10; sf <= 18; ++sf) ExpectRule(family, bytes, sf);
}

// The values sit at the type limits, near half of them and near ±181, whose square 32761 is just
// below 32767. The second loop adds scale factors as far as both int32 limits.
TEST(SaturatingKernels, ShortFormsOverTheBoundaries) {
  const std::vector<std::int16_t> shorts = {
      -32768, -32767, -16385, -16384, -181, -2, -1, 0, 1, 2, 3, 181, 16383, 16384, 32766, 32767};
  for (const auto& family : kShortFamilies)
    for (int sf = -33; sf <= 33; ++sf) ExpectRule(family, shorts, sf);
  for (const auto& family : kShortFamilies)
    for (int sf : {-2147483647 - 1, -100, 100, 2147483647}) ExpectRule(family, shorts, sf);
}

// v is taken by value, so the caller's vector is untouched and the changed copy is returned.
template <class T>
std::vector<T> ConstantInPlace(VectorStatus (*entry)(T, T*, std::int32_t, std::int32_t), T val,
                               std::vector<T> v, int sf) {
  EXPECT_EQ(entry(val, v.data(), static_cast<std::int32_t>(v.size()), sf), kStsOk);
  return v;
}

using Bytes = std::vector<std::uint8_t>;
using Shorts = std::vector<std::int16_t>;

TEST(SaturatingKernels, KnownValues) {
  // 200 + 100 = 300 saturates to 255.
  EXPECT_EQ(ConstantInPlace(ippsAddC_8u_ISfs, std::uint8_t{100}, Bytes{200}, 0), Bytes{255});
  // At scale factor 1, 5 / 2 = 2.5 rounds to 2, 7 / 2 = 3.5 to 4, and 6 / 2 is exactly 3: halves
  // go to the even neighbour.
  EXPECT_EQ(ConstantInPlace(ippsAddC_8u_ISfs, std::uint8_t{0}, Bytes{5, 7, 6}, 1),
            (Bytes{2, 4, 3}));
  EXPECT_EQ(ConstantInPlace(ippsAddC_8u_ISfs, std::uint8_t{0}, Bytes{10, 14, 6}, 2),
            (Bytes{2, 4, 2}));
  EXPECT_EQ(ConstantInPlace(ippsMulC_8u_ISfs, std::uint8_t{16}, Bytes{16}, 0), Bytes{255});
  // 16 * 16 = 256 saturates at scale factor 0 and halves to 128 at 1. At 9, 256 / 512 = 0.5 rounds
  // to 0, while 768 / 512 = 1.5 rounds to 2.
  EXPECT_EQ(ConstantInPlace(ippsMulC_8u_ISfs, std::uint8_t{16}, Bytes{16}, 1), Bytes{128});
  EXPECT_EQ(ConstantInPlace(ippsMulC_8u_ISfs, std::uint8_t{16}, Bytes{16}, 9), Bytes{0});
  EXPECT_EQ(ConstantInPlace(ippsMulC_8u_ISfs, std::uint8_t{16}, Bytes{48}, 9), Bytes{2});
  // A negative scale factor multiplies: -8 means × 256, so 1 and 10 both saturate to 255, and in
  // the next case 0 stays 0.
  EXPECT_EQ(ConstantInPlace(ippsAddC_8u_ISfs, std::uint8_t{1}, Bytes{0, 9}, -8), (Bytes{255, 255}));
  EXPECT_EQ(ConstantInPlace(ippsAddC_8u_ISfs, std::uint8_t{0}, Bytes{0, 3}, -8), (Bytes{0, 255}));
  // 5 - 10 is below 0 and clamps to 0, while 11 - 10 = 1 becomes 256 at scale factor -8 and
  // saturates.
  EXPECT_EQ(ConstantInPlace(ippsSubC_8u_ISfs, std::uint8_t{10}, Bytes{5, 10, 11}, -8),
            (Bytes{0, 0, 255}));
  EXPECT_EQ(ConstantInPlace(ippsSubC_8u_ISfs, std::uint8_t{10}, Bytes{5, 10, 11}, 0),
            (Bytes{0, 0, 1}));
  EXPECT_EQ(ConstantInPlace(ippsAddC_16s_ISfs, std::int16_t{0}, Shorts{-5, -7}, 1),
            (Shorts{-2, -4}));
  EXPECT_EQ(ConstantInPlace(ippsAddC_16s_ISfs, std::int16_t{0}, Shorts{-6, -10}, 2),
            (Shorts{-2, -2}));
  // Scale factor -1 doubles: 16384 becomes 32768 and clamps to 32767, and -16385 becomes -32770
  // and clamps to -32768.
  EXPECT_EQ(ConstantInPlace(ippsAddC_16s_ISfs, std::int16_t{0}, Shorts{16383, 16384, -16385}, -1),
            (Shorts{32766, 32767, -32768}));
  // At -15, 1 becomes 32768 and clamps, while -1 becomes exactly -32768. Larger shifts saturate
  // the same way.
  for (int sf : {-15, -16, -40})
    EXPECT_EQ(ConstantInPlace(ippsAddC_16s_ISfs, std::int16_t{0}, Shorts{1, -1, 0}, sf),
              (Shorts{32767, -32768, 0}));

  std::int16_t out = 0;
  const std::int16_t max = 32767;
  // 32767 - (-32768) = 65535, and at scale factor 1 that is 32767.5. It rounds to the even 32768,
  // then clamps to 32767.
  ASSERT_EQ(ippsSubC_16s_Sfs(&max, -32768, &out, 1, 1), kStsOk);
  EXPECT_EQ(out, 32767);

  // (-32768)² = 2^30: at 15 that is 32768, which clamps; at 16 it is 16384, at 30 it is 1, and at
  // 31 it is 0.5, which rounds to 0.
  const struct {
    int sf;
    std::int16_t expected;
  } squares[] = {{15, 32767}, {16, 16384}, {30, 1}, {31, 0}};
  for (const auto& c : squares) {
    const std::int16_t min = -32768;
    std::int16_t x = -32768;
    ASSERT_EQ(ippiMul_16s_C1IRSfs(&min, 2, &x, 2, {1, 1}, c.sf), kStsOk);
    EXPECT_EQ(x, c.expected) << c.sf;
  }
  // -32768 + -32768 = -65536 is -1 at scale factor 16 and -0.5 at 17, which rounds to 0.
  for (const auto& [sf, expected] : {std::pair{16, -1}, std::pair{17, 0}}) {
    const std::int16_t min = -32768;
    std::int16_t x = -32768;
    ASSERT_EQ(ippiAdd_16s_C1IRSfs(&min, 2, &x, 2, {1, 1}, sf), kStsOk);
    EXPECT_EQ(x, expected) << sf;
  }
}

TEST(SaturatingKernels, ShortcutsGoThroughTheFillsAndCopies) {
  Bytes region = {1, 2, 3, 4};
  // All zeros: the fill's step check applies and nothing is written.
  EXPECT_EQ(ippiAddC_8u_C1IRSfs(3, region.data(), 0, {2, 2}, 10), kStsStepErr);
  EXPECT_EQ(ippiMulC_8u_C1RSfs(region.data(), 2, 0, region.data(), 0, {2, 2}, 1), kStsStepErr);
  // At scale factor -9 the nonzero constant makes every sum saturate, so the fill of 255 runs and
  // rejects the negative step.
  EXPECT_EQ(ippiAddC_8u_C1IRSfs(3, region.data(), -2, {2, 2}, -9), kStsStepErr) << "all 255";
  // At scale factor 17 every short difference rounds to 0, and the zero fill rejects the
  // destination step of 0.
  EXPECT_EQ(ippiSub_16s_C1IRSfs(reinterpret_cast<std::int16_t*>(region.data()), 4,
                                reinterpret_cast<std::int16_t*>(region.data()), 0, {1, 2}, 17),
            kStsStepErr);
  EXPECT_EQ(region, (Bytes{1, 2, 3, 4}));
  // The same call with a scale factor that needs computing works row by row at
  // the step given: step 0 visits the first row twice.
  EXPECT_EQ(ippiAddC_8u_C1IRSfs(3, region.data(), 0, {2, 2}, 1), kStsOk);
  // (1 + 3) / 2 = 2 and (2 + 3) / 2 = 2.5 -> 2, then the same row again.
  EXPECT_EQ(region, (Bytes{2, 2, 3, 4}));
  // An unchanged copy goes through the region copy, which checks no step.
  Bytes copy(4, 0);
  EXPECT_EQ(ippiSubC_8u_C1RSfs(region.data(), 2, 0, copy.data(), 2, {2, 2}, 0), kStsOk);
  EXPECT_EQ(copy, (Bytes{2, 2, 3, 4}));
  // Multiplication by 0 fills zeros whatever the scale factor; by 1 at scale
  // factor 0 it leaves the data alone.
  Shorts samples = {5, -5, 32767};
  Shorts out(3, 9);
  // Multiplying by 0 at scale factor -20 gives zeros. Multiplying by 1 at scale factor 0 gives an
  // exact copy of the source.
  EXPECT_EQ(ippsMulC_16s_Sfs(samples.data(), 0, out.data(), 3, -20), kStsOk);
  EXPECT_EQ(out, Shorts(3, 0));
  EXPECT_EQ(ippsMulC_16s_Sfs(samples.data(), 1, out.data(), 3, 0), kStsOk);
  EXPECT_EQ(out, samples);
  // The zero fill also works when source and destination are the same buffer.
  EXPECT_EQ(ippsMulC_8u_Sfs(copy.data(), 0, copy.data(), 4, -8), kStsOk);
  EXPECT_EQ(copy, Bytes(4, 0));
}

TEST(SaturatingKernels, ChecksComeFirst) {
  Bytes bytes = {1, 2};
  // A zero length gives a size error, but a null pointer is reported before the length.
  EXPECT_EQ(ippsAddC_8u_ISfs(1, bytes.data(), 0, 0), kStsSizeErr);
  EXPECT_EQ(ippsAddC_8u_ISfs(1, nullptr, 0, 0), kStsNullPtrErr);
  EXPECT_EQ(ippsMulC_8u_Sfs(nullptr, 0, bytes.data(), 2, 0), kStsNullPtrErr);
  // A negative length is a size error like zero.
  EXPECT_EQ(ippsMulC_8u_Sfs(bytes.data(), 0, bytes.data(), -1, 0), kStsSizeErr);
  // The size error comes before the zero-fill shortcut that scale factor 10 would otherwise take.
  EXPECT_EQ(ippiAddC_8u_C1IRSfs(1, bytes.data(), 0, {0, 1}, 10), kStsSizeErr);
  EXPECT_EQ(ippiMulC_8u_C1RSfs(bytes.data(), 1, 0, nullptr, 1, {0, 0}, 0), kStsNullPtrErr);
  EXPECT_EQ(ippiMul_8u_C1IRSfs(nullptr, 1, bytes.data(), 1, {1, 1}, 0), kStsNullPtrErr);
  // A negative height is rejected as a size error.
  EXPECT_EQ(ippiMul_8u_C1IRSfs(bytes.data(), 1, bytes.data(), 1, {1, -1}, 0), kStsSizeErr);
  EXPECT_EQ(bytes, (Bytes{1, 2}));
}

// Long rows go through the vectorised loops; their tails through the scalar
// ones. Random pairs, every scale factor around the vectorised range.
template <class T>
void ExpectLongRowsFollowTheRule(const Family<T>& family, std::uint32_t seed) {
  // Fixed seeds make the random pairs repeat on every run.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(std::numeric_limits<T>::min(),
                                           std::numeric_limits<T>::max());
  constexpr std::int32_t n = 1027;  // not a multiple of any vector width
  std::vector<T> a(n), b(n);
  for (std::int32_t i = 0; i < n; ++i) {
    a[i] = static_cast<T>(value(random));
    b[i] = static_cast<T>(value(random));
  }
  for (int sf = -2; sf <= 18; ++sf) {
    SCOPED_TRACE(testing::Message() << family.name << " sf " << sf);
    std::vector<T> both = a, scaled(n);
    ASSERT_EQ(family.images(b.data(), n * sizeof(T), both.data(), n * sizeof(T), {n, 1}, sf),
              kStsOk);
    // The constant form uses b[5] as its single constant, compared against the same a values.
    ASSERT_EQ(family.constant(a.data(), b[5], scaled.data(), n, sf), kStsOk);
    for (std::int32_t i = 0; i < n; ++i) {
      ASSERT_EQ(both[i], test::ScaledReference<T>(family.exact(a[i], b[i]), sf)) << i;
      ASSERT_EQ(scaled[i], test::ScaledReference<T>(family.exact(a[i], b[5]), sf)) << i;
    }
  }
}

TEST(SaturatingKernels, LongRowsFollowTheRule) {
  for (const auto& family : kByteFamilies) ExpectLongRowsFollowTheRule(family, 11);
  for (const auto& family : kShortFamilies) ExpectLongRowsFollowTheRule(family, 12);
}

TEST(SaturatingKernels, UnscaledShortSum) {
  // No scale factor: 32767 + 1 and -32768 - 1 saturate, 32767 - 32768 = -1 stays exact.
  const Shorts add = {1, -1, 5, -32768};
  Shorts x = {32767, -32768, -7, 32767};
  ASSERT_EQ(ippsAdd_16s_I(add.data(), x.data(), 4), kStsOk);
  EXPECT_EQ(x, (Shorts{32767, -32768, -2, -1}));
  EXPECT_EQ(ippsAdd_16s_I(nullptr, x.data(), 4), kStsNullPtrErr);
  EXPECT_EQ(ippsAdd_16s_I(add.data(), x.data(), 0), kStsSizeErr);
}

}  // namespace
}  // namespace vx::vm
