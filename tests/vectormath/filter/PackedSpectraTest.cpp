/*
 * Checks the two packed real-FFT layouts, NyquistSecond and NyquistLast, against the library's CCS
 * forward and inverse transforms. It also covers their argument checks, the work-size query and
 * the bin-by-bin products. RealRecord owns one real FFT record for the length of a scope. The two
 * layout helpers reorder a CCS spectrum into the expected packed arrays, and results are compared
 * bit for bit, so the packed entries may only reorder values, never recompute them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vectormath/fft/ComplexFFT.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/fft/RealFFT.h"
#include "vectormath/filter/PackedSpectra.h"

namespace vx::filter {
namespace {

// The record is freed when it leaves scope, so it must outlive every call that uses spec.
struct RealRecord {
  explicit RealRecord(int order) {
    EXPECT_EQ(vm::ippsFFTInitAlloc_R_64f(&spec, order, 4, 0), kStsOk);
  }
  ~RealRecord() { EXPECT_EQ(vm::ippsFFTFree_R_64f(spec), kStsOk); }
  FFTSpec* spec = nullptr;
};

// Compares the bit patterns, so -0 against +0, or NaNs with different payloads, count as
// differences; vectors of different sizes never match.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// The CCS spectrum (N + 2 doubles) in the two packed layouts.
std::vector<double> NyquistSecond(const std::vector<double>& ccs, std::size_t N) {
  // CCS holds R0, I0, R1, I1, …, RN/2, IN/2. For N = 4, the first four are R0 I0 R1 I1, and the
  // zero I0 at slot 1 is replaced by ccs[4] = R2, giving R0 R2 R1 I1.
  std::vector<double> packed(ccs.begin(), ccs.begin() + N);
  // With N == 1 the packed array is just R0 and has no slot 1.
  if (N > 1) packed[1] = ccs[N];
  return packed;
}
std::vector<double> NyquistLast(const std::vector<double>& ccs, std::size_t N) {
  // For N = 4 the result is R0, then ccs[2..3] = R1 I1, then ccs[4] = R2. A length of one keeps
  // only R0.
  if (N == 1) return {ccs[0]};
  std::vector<double> packed = {ccs[0]};
  packed.insert(packed.end(), ccs.begin() + 2, ccs.begin() + N);
  packed.push_back(ccs[N]);
  return packed;
}

TEST(PackedSpectra, TransformsCheckRecordKindThenData) {
  RealRecord real(4);
  FFTSpec* complex = nullptr;
  ASSERT_EQ(vm::ippsFFTInitAlloc_C_64fc(&complex, 4, 1, 0), kStsOk);
  std::vector<double> data(16, 1.0);
  for (auto transform : {FFTFwd_RToNyquistSecond, FFTInv_NyquistSecondToR, FFTFwd_RToNyquistLast,
                         FFTInv_NyquistLastToR}) {
    // A null record is reported as a null pointer even when both data pointers are valid.
    EXPECT_EQ(transform(data.data(), data.data(), nullptr, nullptr), kStsNullPtrErr);
    // A complex record is refused as the wrong kind before the null data pointers are looked at.
    EXPECT_EQ(transform(nullptr, nullptr, complex, nullptr), kStsContextMatchErr);
    EXPECT_EQ(transform(nullptr, data.data(), real.spec, nullptr), kStsNullPtrErr);
    EXPECT_EQ(transform(data.data(), nullptr, real.spec, nullptr), kStsNullPtrErr);
  }
  // Starting at -1 makes a missing write visible.
  std::int32_t size = -1;
  EXPECT_EQ(FFTWorkSizeR(real.spec, nullptr), kStsNullPtrErr);
  EXPECT_EQ(FFTWorkSizeR(nullptr, &size), kStsNullPtrErr);
  // Each size query refuses a record of the other kind.
  EXPECT_EQ(FFTWorkSizeR(complex, &size), kStsContextMatchErr);
  EXPECT_EQ(FFTWorkSizeC(real.spec, &size), kStsContextMatchErr);
  EXPECT_EQ(FFTWorkSizeR(real.spec, &size), kStsOk);
  // Order 4 needs no work buffer, while order 13 below expects 1024 + 16.
  EXPECT_EQ(size, 0);
  RealRecord blocked(13);
  EXPECT_EQ(FFTWorkSizeR(blocked.spec, &size), kStsOk);
  EXPECT_EQ(size, 1024 + 16);
  // The complex record is freed by hand; the real records are freed by their destructors.
  EXPECT_EQ(vm::ippsFFTFree_C_64fc(complex), kStsOk);
  // Length 0 together with a null pointer gives the null-pointer error, so pointers are checked
  // before the length.
  EXPECT_EQ(MulNyquistSecond(nullptr, data.data(), 0), kStsNullPtrErr);
  EXPECT_EQ(MulConjNyquistLast(data.data(), nullptr, 4), kStsNullPtrErr);
  EXPECT_EQ(MulNyquistSecond(data.data(), data.data(), 0), kStsSizeErr);
  EXPECT_EQ(MulConjNyquistLast(data.data(), data.data(), -1), kStsSizeErr);
}

// The packed transforms are the real FFT entries with the spectrum laid out
// differently, in place and out of place alike; the inverse of NyquistLast
// reorders its input in place without losing a value.
TEST(PackedSpectra, LayoutsHoldTheEntriesSpectraInPlaceAndOutOfPlace) {
  // Lengths run from 1 to 8192, which includes the N = 1 and N = 2 cases where the layout helpers
  // take their shortcuts.
  for (int order = 0; order <= 13; ++order) {
    const std::size_t N = std::size_t{1} << order;
    RealRecord record(order);
    const std::vector<double> x = test::RandomDoubles(N, order);
    std::vector<double> ccs(N + 2);
    // The library's CCS spectrum and its inverse are the references each packed layout must
    // reproduce exactly.
    ASSERT_EQ(vm::ippsFFTFwd_RToCCS_64f(x.data(), ccs.data(), record.spec, nullptr), kStsOk);
    std::vector<double> back(N);
    ASSERT_EQ(vm::ippsFFTInv_CCSToR_64f(ccs.data(), back.data(), record.spec, nullptr), kStsOk);
    struct Layout {
      const char* name;
      // Forward and inverse share one signature (source, destination, record, buffer), so a single
      // pointer type serves both.
      decltype(&FFTFwd_RToNyquistSecond) forward, inverse;
      std::vector<double> packed;
    };
    const Layout layouts[] = {
        {"NyquistSecond", FFTFwd_RToNyquistSecond, FFTInv_NyquistSecondToR, NyquistSecond(ccs, N)},
        {"NyquistLast", FFTFwd_RToNyquistLast, FFTInv_NyquistLastToR, NyquistLast(ccs, N)},
    };
    for (const Layout& layout : layouts) {
      // inPlace starts as a copy of x because the in-place forward call overwrites it with the
      // spectrum.
      std::vector<double> out(N), inPlace = x;
      ASSERT_EQ(layout.forward(x.data(), out.data(), record.spec, nullptr), kStsOk);
      ASSERT_EQ(layout.forward(inPlace.data(), inPlace.data(), record.spec, nullptr), kStsOk);
      EXPECT_TRUE(SameBits(out, layout.packed)) << layout.name << " forward, order " << order;
      EXPECT_TRUE(SameBits(inPlace, layout.packed)) << layout.name << " in place, order " << order;
      // spectrum is a writable copy because layout.packed is const and must stay intact as the
      // out-of-place source.
      std::vector<double> signal(N), spectrum = layout.packed;
      ASSERT_EQ(layout.inverse(layout.packed.data(), signal.data(), record.spec, nullptr), kStsOk);
      ASSERT_EQ(layout.inverse(spectrum.data(), spectrum.data(), record.spec, nullptr), kStsOk);
      EXPECT_TRUE(SameBits(signal, back)) << layout.name << " inverse, order " << order;
      EXPECT_TRUE(SameBits(spectrum, back)) << layout.name << " inverse in place, order " << order;
    }
  }
}

TEST(PackedSpectra, ProductsMultiplyBinByBin) {
  // NyquistSecond, even length: R0, RN, then (3 + 4i), (5 - 2i).
  std::vector<double> a = {2, 3, 3, 4, 5, -2}, b = {5, 7, 1, 2, -1, 1};
  // Worked: 2·5 = 10 and 3·7 = 21 for the two real bins; (3 + 4i)(1 + 2i) = -5 + 10i; (5 - 2i)(-1
  // + i) = -3 + 7i.
  ASSERT_EQ(MulNyquistSecond(a.data(), b.data(), 6), kStsOk);
  EXPECT_EQ(b, (std::vector<double>{10, 21, 3 - 8, 6 + 4, -5 + 2, 5 + 2}));
  // Odd length: no RN, the pairs start at index 1.
  std::vector<double> c = {2, 3, 4}, d = {5, 1, 2};
  // With N = 3, index 0 is R0 and (3 + 4i)(1 + 2i) fills indices 1 and 2.
  ASSERT_EQ(MulNyquistSecond(c.data(), d.data(), 3), kStsOk);
  EXPECT_EQ(d, (std::vector<double>{10, 3 - 8, 6 + 4}));
  // NyquistLast: R0, (3 + 4i), RN; pSrcDst = pSrc * conj(pSrcDst).
  std::vector<double> e = {2, 3, 4, 3}, f = {5, 1, 2, 7};
  // Worked: 2·5 = 10; (3 + 4i)(1 - 2i) = 11 - 2i; 3·7 = 21 for the last real bin.
  ASSERT_EQ(MulConjNyquistLast(e.data(), f.data(), 4), kStsOk);
  EXPECT_EQ(f, (std::vector<double>{10, 3 + 8, 4 - 6, 21}));
  // With itself: squared magnitudes and imaginary parts exactly 0.
  std::vector<double> g = test::RandomDoubles(9, 3);
  const std::vector<double> h = g;
  ASSERT_EQ(MulConjNyquistLast(g.data(), g.data(), 9), kStsOk);
  EXPECT_EQ(g[0], h[0] * h[0]);
  for (int k = 1; k < 9; k += 2) {
    // The expected value forms the sum in long double and rounds once, and the entry must match
    // that bit for bit.
    EXPECT_EQ(g[k], static_cast<double>(static_cast<long double>(h[k]) * h[k] +
                                        static_cast<long double>(h[k + 1]) * h[k + 1]));
    // The cross terms a·b - b·a cancel exactly, so the imaginary part is +0 rather than a tiny
    // residue.
    EXPECT_EQ(g[k + 1], 0.0);
  }
}

}  // namespace
}  // namespace vx::filter
