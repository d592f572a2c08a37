/*
 * Tests the complex double FFT entry points: argument checks, exact small-order outputs, agreement
 * with an FFTW-based oracle and a direct DFT across orders, round trips, identical in-place and
 * out-of-place bits, and where work memory comes from. ComplexRecord allocates a transform record
 * for an order and flag and frees it at scope end. Factor gives the scaling a record applies in
 * one direction, and results are divided by it before comparison.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/ComplexFFT.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/fft/RealFFT.h"

namespace vx::vm {
namespace {

using test::LongComplex;

constexpr int kFlags[] = {1, 2, 4, 8};
// Every order to 16, then segmented rows (20) and two four-step levels (21).
constexpr int kOracleOrders[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21};

// Uses EXPECT rather than ASSERT, since a fatal assertion cannot return from a constructor or
// destructor.
struct ComplexRecord {
  ComplexRecord(int order, int flag) {
    EXPECT_EQ(ippsFFTInitAlloc_C_64fc(&spec, order, flag, 0), kStsOk);
  }
  ~ComplexRecord() { EXPECT_EQ(ippsFFTFree_C_64fc(spec), kStsOk); }
  FFTSpec* spec = nullptr;
};

using Transform = VectorStatus (*)(const Complex64f*, Complex64f*, const FFTSpec*, std::uint8_t*);
struct DirectionCase {
  const char* name;
  Transform transform;
  // This is the exponent sign passed to the oracles: -1 for forward, +1 for inverse.
  int sign;
  bool forward;
};
const DirectionCase kDirections[] = {{"forward", ippsFFTFwd_CToC_64fc, -1, true},
                                     {"inverse", ippsFFTInv_CToC_64fc, +1, false}};

// If the direction's scale field is 1, the transform multiplied by spec.factor; otherwise the
// result is unscaled and the factor is 1.0.
double Factor(const FFTSpec& spec, bool forward) {
  return (forward ? spec.forwardScale : spec.inverseScale) == 1 ? spec.factor : 1.0;
}

// Argument checks run in a fixed order. A null record gives NullPtrErr even with good data. A
// real-transform record gives ContextMatchErr even with null data. Only then do a null source or
// destination give NullPtrErr. The untouched {9, 9} values show that no failing call writes.
TEST(ComplexFFT, TransformsCheckRecordThenKindThenData) {
  ComplexRecord complex(4, 1);
  FFTSpec* real = nullptr;
  ASSERT_EQ(ippsFFTInitAlloc_R_64f(&real, 4, 1, 0), kStsOk);
  std::vector<Complex64f> data(16, {9, 9});
  for (const DirectionCase& d : kDirections) {
    EXPECT_EQ(d.transform(data.data(), data.data(), nullptr, nullptr), kStsNullPtrErr) << d.name;
    EXPECT_EQ(d.transform(nullptr, nullptr, real, nullptr), kStsContextMatchErr) << d.name;
    EXPECT_EQ(d.transform(nullptr, data.data(), complex.spec, nullptr), kStsNullPtrErr) << d.name;
    EXPECT_EQ(d.transform(data.data(), nullptr, complex.spec, nullptr), kStsNullPtrErr) << d.name;
  }
  for (const Complex64f& v : data) EXPECT_EQ(v, (Complex64f{9, 9}));
  EXPECT_EQ(ippsFFTFree_R_64f(real), kStsOk);
}

// A one-point transform returns its input times Factor. For order 3, an impulse at index 1
// transforms forward to the eighth roots of unity e^(-2πik/8) and inverse to their conjugates.
// Flag 8 applies no scaling here.
TEST(ComplexFFT, SmallOrdersGiveExactResults) {
  for (int flag : kFlags) {
    ComplexRecord record(0, flag);
    const Complex64f x{3, -5};
    for (const DirectionCase& d : kDirections) {
      Complex64f y{};
      ASSERT_EQ(d.transform(&x, &y, record.spec, nullptr), kStsOk);
      EXPECT_EQ(y, (Complex64f{3 * Factor(*record.spec, d.forward),
                               -5 * Factor(*record.spec, d.forward)}));
    }
  }
  ComplexRecord record(3, 8);
  // 1/√2 rounded to double.
  const double h = 0.7071067811865476;
  std::vector<Complex64f> impulse(8, {0, 0});
  impulse[1] = {1, 0};
  const Complex64f roots[8] = {{1, 0},  {h, -h}, {0, -1}, {-h, -h},
                               {-1, 0}, {-h, h}, {0, 1},  {h, h}};
  std::vector<Complex64f> y(8);
  ASSERT_EQ(ippsFFTFwd_CToC_64fc(impulse.data(), y.data(), record.spec, nullptr), kStsOk);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(y[k], roots[k]) << k;
  ASSERT_EQ(ippsFFTInv_CToC_64fc(impulse.data(), y.data(), record.spec, nullptr), kStsOk);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(y[k], (Complex64f{roots[k].re, -roots[k].im})) << k;
}

// Each order is compared with the FFTW oracle. The quadratic direct DFT runs only up to order 11.
// Results are widened to long double and divided by Factor, then checked by relative RMS error
// against a bound that depends on the order.
TEST(ComplexFFT, BothDirectionsMatchFftwAndTheDirectTransformAtEveryOrder) {
  for (int order : kOracleOrders) {
    const std::size_t N = std::size_t{1} << order;
    const std::vector<Complex64f> x = test::RandomComplex(N, 700 + order);
    for (const DirectionCase& d : kDirections) {
      const std::vector<LongComplex> fftw = test::FftwDft(x, d.sign);
      const std::vector<LongComplex> direct =
          order <= 11 ? test::DirectDft(test::Widen(x), d.sign) : std::vector<LongComplex>{};
      // Past order 16, flags 1 and 2 still reach the scaled and the unscaled
      // path of each direction.
      for (int flag : kFlags) {
        if (order > 16 && flag > 2) continue;
        ComplexRecord record(order, flag);
        std::vector<Complex64f> y(N);
        ASSERT_EQ(d.transform(x.data(), y.data(), record.spec, nullptr), kStsOk);
        std::vector<LongComplex> got = test::Widen(y);
        const long double f = Factor(*record.spec, d.forward);
        for (LongComplex& v : got) v /= f;
        EXPECT_LE(test::RelativeRmsError(got, fftw), test::SpectrumErrorBound(order))
            << d.name << " order " << order << " flag " << flag;
        if (!direct.empty()) {
          EXPECT_LE(test::RelativeRmsError(got, direct), test::SpectrumErrorBound(order))
              << d.name << " order " << order << " flag " << flag;
        }
      }
    }
  }
}

TEST(ComplexFFT, RoundTripsReturnTheSignalInPlaceAndOutOfPlace) {
  for (int order = 0; order <= 16; ++order) {
    const std::size_t N = std::size_t{1} << order;
    const std::vector<Complex64f> x = test::RandomComplex(N, 800 + order);
    for (int flag : kFlags) {
      ComplexRecord record(order, flag);
      std::vector<LongComplex> want = test::Widen(x);
      // With flag 8, the round trip returns the signal multiplied by N.
      if (flag == 8)
        for (LongComplex& v : want) v *= static_cast<long double>(N);
      for (bool inPlace : {false, true}) {
        // One double off the 16-byte boundary.
        std::vector<double> storage(4 * N + 2);
        // Storage of 4N + 2 doubles holds 2N complex values after a one-double offset. Out of
        // place, b is the second half; in place, b is a.
        auto* a = reinterpret_cast<Complex64f*>(storage.data() + 1);
        Complex64f* b = inPlace ? a : a + N;
        std::copy(x.begin(), x.end(), a);
        ASSERT_EQ(ippsFFTFwd_CToC_64fc(a, b, record.spec, nullptr), kStsOk);
        // The forward transform writes a into b and the inverse writes b back into a, so the
        // result always ends in a.
        ASSERT_EQ(ippsFFTInv_CToC_64fc(b, a, record.spec, nullptr), kStsOk);
        EXPECT_LE(test::RelativeRmsError(test::Widen({a, a + N}), want),
                  test::SpectrumErrorBound(order))
            << "order " << order << " flag " << flag << (inPlace ? " in place" : "");
      }
    }
  }
}

// Apart, the first pass reads the input in bit-reversed order itself; in place
// the values are permuted first. Same arithmetic, same bits.
TEST(ComplexFFT, OutOfPlaceEqualsInPlaceBitForBit) {
  for (int order : {4, 5, 9, 10, 11, 12, 13, 15, 20, 21}) {
    const std::size_t N = std::size_t{1} << order;
    for (int flag : {1, 2, 4, 8}) {
      ComplexRecord record(order, flag);
      for (const DirectionCase& d : kDirections) {
        std::vector<Complex64f> x = test::RandomComplex(N, 800 + order), y(N);
        ASSERT_EQ(d.transform(x.data(), y.data(), record.spec, nullptr), kStsOk);
        // x still holds the input here, because the first call wrote only to y.
        ASSERT_EQ(d.transform(x.data(), x.data(), record.spec, nullptr), kStsOk);
        ASSERT_EQ(std::memcmp(x.data(), y.data(), N * sizeof(Complex64f)), 0)
            << d.name << " order " << order << " flag " << flag;
      }
    }
  }
}

// The order-12 record needs 1024 bytes of work. With allocation failing and no caller buffer, both
// directions return MemAllocErr and leave y untouched. A caller buffer lets the call succeed
// without the heap. The order-11 record needs no work memory at all.
TEST(ComplexFFT, WorkMemoryComesFromTheCallerOrIsAllocatedPerCall) {
  ComplexRecord record(12, 1);
  ASSERT_EQ(record.spec->workSize, 64 << 4);
  const std::vector<Complex64f> x = test::RandomComplex(4096, 900);
  std::vector<Complex64f> reference(4096), y(4096, {7, 7});
  ASSERT_EQ(ippsFFTFwd_CToC_64fc(x.data(), reference.data(), record.spec, nullptr), kStsOk);
  // The buffer is passed at a 5-byte offset and still has workSize + 15 bytes after that point.
  std::vector<std::uint8_t> work(record.spec->workSize + 15 + 5);
  for (const DirectionCase& d : kDirections) {
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(d.transform(x.data(), y.data(), record.spec, nullptr), kStsMemAllocErr) << d.name;
  }
  for (const Complex64f& v : y) ASSERT_EQ(v, (Complex64f{7, 7}));
  {
    ScopedHeapFailure noMemory(0);
    ASSERT_EQ(ippsFFTFwd_CToC_64fc(x.data(), y.data(), record.spec, work.data() + 5), kStsOk);
  }
  EXPECT_EQ(y, reference);
  ComplexRecord small(11, 1);
  EXPECT_EQ(small.spec->workSize, 0);
  ScopedHeapFailure noMemory(0);
  EXPECT_EQ(ippsFFTFwd_CToC_64fc(x.data(), y.data(), small.spec, nullptr), kStsOk);
}

}  // namespace
}  // namespace vx::vm
