/*
 * Tests the real FFT entry points, forward to the CCS layout of N + 2 doubles and back, against
 * exact small spectra, FFTW and the direct long-double DFT, under each scaling flag. RealRecord
 * ties a record's lifetime to a scope, and Buffer places arrays at chosen misalignments with
 * trailing sentinels. FlagFactor reproduces each flag's scale so results can be unscaled before
 * comparison. Further tests cover argument-check order, bit-exact agreement between in place and
 * apart, work memory under forced allocation failure, and the mirroring of ippsConjCcs_64fc_I.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/ComplexFFT.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/fft/RealFFT.h"

namespace vx::vm {
namespace {

using test::LongComplex;

// Prefilled into outputs and around buffers; any entry still equal to it afterwards was not
// written.
constexpr double kSentinel = 12345.0;
// Per FlagFactor, 1 scales the forward transform by 1/N and 2 scales the inverse. Flag 4 scales
// both by 1/sqrt(N), and flag 8 scales neither.
constexpr int kFlags[] = {1, 2, 4, 8};
// Every order to 16, and larger ones through each blocked path: one four-step
// level with segmented rows (20) and two four-step levels (22).
constexpr int kOracleOrders[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                 10, 11, 12, 13, 14, 15, 16, 18, 20, 22};

struct RealRecord {
  RealRecord(int order, int flag, int hint = 0) {
    EXPECT_EQ(ippsFFTInitAlloc_R_64f(&spec, order, flag, hint), kStsOk);
  }
  ~RealRecord() { EXPECT_EQ(ippsFFTFree_R_64f(spec), kStsOk); }
  FFTSpec* spec = nullptr;
};

// A double array at a given offset in doubles from a 32-byte boundary, with
// sentinels after its `size` elements.
class Buffer {
 public:
  // storage holds size + 12 doubles, and start_ is the count of doubles to the next 32-byte
  // boundary plus offset. At an address ≡ 8 mod 32 that count is (24 % 32) / 8 = 3, so offset 5,
  // the largest used, puts the array at 8 and still leaves 4 sentinels after it.
  Buffer(std::size_t size, int offset) : size_(size) {
    storage_.assign(size + 4 + 8, kSentinel);
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    start_ = static_cast<int>((32 - address % 32) % 32 / 8) + offset;
  }
  double* data() { return storage_.data() + start_; }
  std::vector<double> Values() const {
    return {storage_.begin() + start_, storage_.begin() + start_ + size_};
  }
  // Only the region after the array is checked; the doubles before start_ are not.
  bool TailUntouched() const {
    for (std::size_t i = start_ + size_; i < storage_.size(); ++i)
      if (storage_[i] != kSentinel) return false;
    return true;
  }

 private:
  std::size_t size_;
  int start_ = 0;
  std::vector<double> storage_;
};

// The record's factor: 1/N, or 1/sqrt(N) with the root rounded to double first.
double FlagFactor(int flag, std::size_t N, bool forward) {
  // The root is taken in long double and rounded to double, then inverted in long double and
  // rounded again; for N = 8 this gives about 0.35355.
  if (flag == 4)
    return static_cast<double>(1.0L / static_cast<double>(std::sqrt(static_cast<long double>(N))));
  // Flag 1 scales only the forward direction and flag 2 only the inverse; every other case, flag 8
  // included, gives 1.
  if ((flag == 1 && forward) || (flag == 2 && !forward)) return 1.0 / static_cast<double>(N);
  return 1.0;
}

std::vector<double> Forward(const RealRecord& record, const std::vector<double>& x) {
  // The N + 2 doubles hold the N/2 + 1 complex bins. A null work pointer leaves any scratch memory
  // to the call.
  std::vector<double> ccs(x.size() + 2, kSentinel);
  EXPECT_EQ(ippsFFTFwd_RToCCS_64f(x.data(), ccs.data(), record.spec, nullptr), kStsOk);
  return ccs;
}

TEST(RealFFT, ForwardChecksRecordThenKindThenData) {
  RealRecord real(4, 1);
  FFTSpec* complex = nullptr;
  ASSERT_EQ(ippsFFTInitAlloc_C_64fc(&complex, 4, 1, 0), kStsOk);
  std::vector<double> data(18, kSentinel);
  for (auto entry : {ippsFFTFwd_RToCCS_64f, ippsFFTInv_CCSToR_64f}) {
    // A null record is reported first, even with valid data.
    EXPECT_EQ(entry(data.data(), data.data(), nullptr, nullptr), kStsNullPtrErr);
    // With a complex record, the kind mismatch is reported even when the data pointers are null,
    // so the kind is checked before the data.
    EXPECT_EQ(entry(nullptr, nullptr, complex, nullptr), kStsContextMatchErr);
    EXPECT_EQ(entry(data.data(), data.data(), complex, nullptr), kStsContextMatchErr);
    EXPECT_EQ(entry(nullptr, data.data(), real.spec, nullptr), kStsNullPtrErr);
    EXPECT_EQ(entry(data.data(), nullptr, real.spec, nullptr), kStsNullPtrErr);
  }
  // None of the rejected calls may write to the data array.
  for (double v : data) EXPECT_EQ(v, kSentinel);
  EXPECT_EQ(ippsFFTFree_C_64fc(complex), kStsOk);
}

// The fixed-size transforms, with the values the definitions give exactly.
TEST(RealFFT, SmallOrdersGiveExactSpectra) {
  struct Case {
    int order, flag;
    std::vector<double> x, ccs;
  };
  const double h = 0.7071067811865476;
  // For order 1 flag 1, 2 + 5 = 7 and 2 - 5 = -3, each times 1/2. For order 2, X1 = 1 - 2i - 4 +
  // 8i = -3 + 6i and X2 = 1 - 2 + 4 - 8 = -5. The impulse at n = 1 gives X_k = e^(-2πik/8).
  const std::vector<Case> cases = {
      {0, 8, {3}, {3, 0}},
      {0, 1, {3}, {3, 0}},
      {1, 8, {2, 5}, {7, 0, -3, 0}},
      {1, 1, {2, 5}, {3.5, 0, -1.5, 0}},
      {2, 8, {1, 2, 4, 8}, {15, 0, -3, 6, -5, 0}},
      {3, 8, {0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, h, -h, 0, -1, -h, -h, -1, 0}},
      {3, 4, {1, 1, 1, 1, 1, 1, 1, 1}, {8 * FlagFactor(4, 8, true), 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RealRecord record(c.order, c.flag);
    // One extra sentinel past the expected doubles catches any overrun.
    std::vector<double> out(c.ccs.size() + 1, kSentinel);
    ASSERT_EQ(ippsFFTFwd_RToCCS_64f(c.x.data(), out.data(), record.spec, nullptr), kStsOk);
    for (std::size_t i = 0; i < c.ccs.size(); ++i)
      EXPECT_EQ(out[i], c.ccs[i]) << "order " << c.order << " flag " << c.flag << " [" << i << "]";
    EXPECT_EQ(out.back(), kSentinel) << "order " << c.order << " wrote past N + 2 doubles";
  }
}

TEST(RealFFT, ForwardMatchesFftwAndTheDirectTransformAtEveryOrder) {
  for (int order : kOracleOrders) {
    const std::size_t N = std::size_t{1} << order;
    const std::vector<double> x = test::RandomDoubles(N, 100 + order);
    const std::vector<LongComplex> fftw = test::FftwRealDft(x);
    // The direct sum costs N² terms, so it is formed only up to order 12; FFTW covers every order.
    const std::vector<LongComplex> direct =
        order <= 12 ? test::DirectRealDft(x) : std::vector<LongComplex>{};
    // Past order 16, flags 1 and 2 still reach the scaled and the unscaled
    // path of each direction.
    for (int flag : kFlags) {
      if (order > 16 && flag > 2) continue;
      RealRecord record(order, flag);
      const std::vector<double> ccs = Forward(record, x);
      std::vector<LongComplex> got = test::CcsBins(ccs.data(), N);
      const long double f = FlagFactor(flag, N, true);
      // Dividing by the flag's factor turns the scaled output back into the unscaled spectrum that
      // both references give.
      for (LongComplex& bin : got) bin /= f;
      EXPECT_LE(test::RelativeRmsError(got, fftw), test::SpectrumErrorBound(order))
          << "order " << order << " flag " << flag;
      if (!direct.empty()) {
        EXPECT_LE(test::RelativeRmsError(got, direct), test::SpectrumErrorBound(order))
            << "order " << order << " flag " << flag;
      }
      // The imaginary parts of bins 0 and N/2 must be exactly zero. For N = 1 those are the same
      // bin, held at ccs[1], and ccs[2] lies outside the spectrum.
      EXPECT_EQ(ccs[1], 0.0);
      if (N > 1) {
        EXPECT_EQ(ccs[N + 1], 0.0);
      }
    }
  }
}

// Forward then inverse with one record returns the signal (times N for flag 8),
// in place and out of place, on arrays off the 16- and 32-byte boundaries.
TEST(RealFFT, RoundTripsReturnTheSignalForEveryFlag) {
  for (int order = 0; order <= 16; ++order) {
    const std::size_t N = std::size_t{1} << order;
    const std::vector<double> x = test::RandomDoubles(N, 200 + order);
    for (int flag : kFlags) {
      RealRecord record(order, flag);
      // The two factors multiply to 1/N, which cancels the N of an unscaled forward-inverse pair.
      // Flag 8 is the exception, since both of its factors are 1.
      const double gain = flag == 8 ? static_cast<double>(N) : 1.0;
      std::vector<double> want(x);
      for (double& v : want) v *= gain;
      for (int offset : {0, 1, 3}) {
        for (bool inPlace : {false, true}) {
          // The spectrum and the signal sit at different misalignments, offset and offset + 2
          // doubles past a 32-byte boundary.
          Buffer spectrum(N + 2, offset);
          Buffer signal(N, offset + 2);
          // In place, the signal is copied into the spectrum buffer, which has room for N + 2
          // doubles, and both transforms run there.
          std::copy(x.begin(), x.end(), inPlace ? spectrum.data() : signal.data());
          const double* src = inPlace ? spectrum.data() : signal.data();
          ASSERT_EQ(ippsFFTFwd_RToCCS_64f(src, spectrum.data(), record.spec, nullptr), kStsOk);
          double* back = inPlace ? spectrum.data() : signal.data();
          ASSERT_EQ(ippsFFTInv_CCSToR_64f(spectrum.data(), back, record.spec, nullptr), kStsOk);
          const std::vector<double> got =
              inPlace ? std::vector<double>(back, back + N) : signal.Values();
          EXPECT_LE(test::RelativeRmsError(got, want), test::SpectrumErrorBound(order))
              << "order " << order << " flag " << flag << " offset " << offset
              << (inPlace ? " in place" : "");
          EXPECT_TRUE(spectrum.TailUntouched()) << "order " << order;
          EXPECT_TRUE(signal.TailUntouched()) << "order " << order;
        }
      }
    }
  }
}

// In place, both ends of the spectrum are read before either is written.
TEST(RealFFT, InverseInPlaceEqualsOutOfPlace) {
  for (int order : {0, 1, 2, 3, 4, 8, 11, 13}) {
    const std::size_t N = std::size_t{1} << order;
    RealRecord record(order, 2);
    // The random end imaginary parts are kept, so the in-place call must give the same bits
    // whatever the inverse does with them.
    std::vector<double> ccs = test::RandomDoubles(N + 2, 300 + order);
    std::vector<double> outOfPlace(N);
    ASSERT_EQ(ippsFFTInv_CCSToR_64f(ccs.data(), outOfPlace.data(), record.spec, nullptr), kStsOk);
    ASSERT_EQ(ippsFFTInv_CCSToR_64f(ccs.data(), ccs.data(), record.spec, nullptr), kStsOk);
    for (std::size_t i = 0; i < N; ++i)
      ASSERT_EQ(std::bit_cast<std::uint64_t>(ccs[i]), std::bit_cast<std::uint64_t>(outOfPlace[i]))
          << "order " << order << " [" << i << "]";
  }
}

// Apart, the first pass reads the samples in bit-reversed order itself; in
// place they are permuted first. The arithmetic is the same, and so are the bits,
// through the radix passes and every blocked path.
TEST(RealFFT, ForwardOutOfPlaceEqualsInPlaceBitForBit) {
  for (int order : {4, 5, 6, 8, 10, 11, 12, 13, 14, 16, 20, 22}) {
    const std::size_t N = std::size_t{1} << order;
    for (int flag : {1, 4, 8}) {
      RealRecord record(order, flag);
      std::vector<double> x = test::RandomDoubles(N, 700 + order);
      const std::vector<double> outOfPlace = Forward(record, x);
      // Growing x to N + 2 gives the in-place call room for the two extra doubles of the spectrum.
      x.resize(N + 2);
      ASSERT_EQ(ippsFFTFwd_RToCCS_64f(x.data(), x.data(), record.spec, nullptr), kStsOk);
      for (std::size_t i = 0; i < N + 2; ++i)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(x[i]), std::bit_cast<std::uint64_t>(outOfPlace[i]))
            << "order " << order << " flag " << flag << " [" << i << "]";
    }
  }
}

TEST(RealFFT, InverseMatchesTheDefinitionAndIgnoresTheZeroImaginaryParts) {
  for (int order : {0, 1, 2, 3, 4, 5, 9, 10, 11, 12}) {
    const std::size_t N = std::size_t{1} << order;
    RealRecord record(order, 8);
    std::vector<double> ccs = test::RandomDoubles(N + 2, 400 + order);
    // The reference is built with the end imaginary parts at zero. They are then set to nonzero
    // values, which the inverse must ignore to match it.
    ccs[1] = ccs[N + 1] = 0.0;
    // x_n = sum over the full Hermitian spectrum of X_k e^(+2 pi i nk/N).
    std::vector<LongComplex> full(N);
    for (std::size_t k = 0; k <= N / 2; ++k) full[k] = {ccs[2 * k], ccs[2 * k + 1]};
    // Real output needs a Hermitian spectrum, where bin N - k is the conjugate of bin k, so the
    // bins above N/2 are filled from those below.
    for (std::size_t k = N / 2 + 1; k < N; ++k) full[k] = std::conj(full[N - k]);
    std::vector<double> want(N);
    const std::vector<LongComplex> direct = test::DirectDft(full, +1);
    for (std::size_t n = 0; n < N; ++n) want[n] = static_cast<double>(direct[n].real());
    ccs[1] = 7.5;
    ccs[N + 1] = -3.25;
    std::vector<double> got(N);
    ASSERT_EQ(ippsFFTInv_CCSToR_64f(ccs.data(), got.data(), record.spec, nullptr), kStsOk);
    EXPECT_LE(test::RelativeRmsError(got, want), test::SpectrumErrorBound(order)) << order;
  }
  // With flag 8 and bin 1 = 1, the output is x_n = e^(2πin/8) + e^(-2πin/8) = 2cos(πn/4). That
  // gives 2, √2, 0, -√2, -2, …, matched exactly below.
  RealRecord record(3, 8);
  const double ccs[10] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  double y[8];
  ASSERT_EQ(ippsFFTInv_CCSToR_64f(ccs, y, record.spec, nullptr), kStsOk);
  const double r = 1.4142135623730951;
  const double want[8] = {2, r, 0, -r, -2, -r, 0, r};
  for (int n = 0; n < 8; ++n) EXPECT_EQ(y[n], want[n]) << n;
}

TEST(RealFFT, ConstantAndAlternatingInputsFillOneBin) {
  for (int order : {4, 8, 12}) {
    const std::size_t N = std::size_t{1} << order;
    RealRecord record(order, 1);
    std::vector<double> constant(N, 2.5), alternating(N);
    for (std::size_t n = 0; n < N; ++n) alternating[n] = n % 2 ? -1.0 : 1.0;
    // Flag 1 scales the forward transform by 1/N. A constant 2.5 gives bin 0 = 2.5·N/N = 2.5, and
    // alternating ±1 gives bin N/2, with its real part at index N, equal to N/N = 1.
    const std::vector<double> a = Forward(record, constant), b = Forward(record, alternating);
    EXPECT_DOUBLE_EQ(a[0], 2.5);
    EXPECT_DOUBLE_EQ(b[N], 1.0);
    // Indices 2..N-1 are the real and imaginary parts of bins 1..N/2-1, and all of them must
    // vanish.
    for (std::size_t i = 2; i < N; ++i) {
      EXPECT_NEAR(a[i], 0.0, 1e-15) << i;
      EXPECT_NEAR(b[i], 0.0, 1e-15) << i;
    }
  }
}

TEST(RealFFT, TheHintChangesNothing) {
  for (int order : {5, 11, 13}) {
    RealRecord one(order, 4, 0), other(order, 4, 2);
    const std::vector<double> x = test::RandomDoubles(std::size_t{1} << order, 500);
    // Records made with hints 0 and 2 must give equal output, element for element.
    EXPECT_EQ(Forward(one, x), Forward(other, x)) << order;
  }
}

// Orders 13 and up need work memory: the caller's buffer from its first 16-byte
// boundary, or a block allocated per call.
TEST(RealFFT, WorkMemoryComesFromTheCallerOrIsAllocatedPerCall) {
  RealRecord record(13, 1);
  const std::size_t N = 8192;
  const std::vector<double> x = test::RandomDoubles(N, 600);
  const std::vector<double> reference = Forward(record, x);
  // The 15 extra bytes leave room to round up to a 16-byte boundary. The buffer is passed 3 bytes
  // in, so it does not start on one.
  std::vector<std::uint8_t> work(record.spec->workSize + 15 + 3);
  std::vector<double> out(N + 2, kSentinel);
  {
    // With the heap's first allocation made to fail, each call given no work buffer reports
    // kStsMemAllocErr.
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(ippsFFTFwd_RToCCS_64f(x.data(), out.data(), record.spec, nullptr), kStsMemAllocErr);
  }
  {
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(ippsFFTInv_CCSToR_64f(reference.data(), out.data(), record.spec, nullptr),
              kStsMemAllocErr);
  }
  for (double v : out) ASSERT_EQ(v, kSentinel) << "nothing written on failure";
  {
    ScopedHeapFailure noMemory(0);
    // With the caller's buffer the call needs no allocation, so the same forced failure does not
    // stop it, and the result equals the reference.
    EXPECT_EQ(ippsFFTFwd_RToCCS_64f(x.data(), out.data(), record.spec, work.data() + 3), kStsOk);
  }
  EXPECT_EQ(out, reference);
  RealRecord small(12, 1);
  ScopedHeapFailure noMemory(0);
  EXPECT_EQ(ippsFFTFwd_RToCCS_64f(x.data(), out.data(), small.spec, nullptr), kStsOk)
      << "no allocation below order 13";
}

TEST(RealFFT, ConjCcsMirrorsTheUpperHalf) {
  const Complex64f a{1, 2}, b{3, 4}, c{5, 6}, d{7, 8}, e{9, 10};
  // With length 5, entries 0..2 stay, entry 3 becomes conj(entry 2) and entry 4 becomes conj(entry
  // 1).
  std::vector<Complex64f> five = {a, b, c, d, e};
  ASSERT_EQ(ippsConjCcs_64fc_I(five.data(), 5), kStsOk);
  EXPECT_EQ(five, (std::vector<Complex64f>{a, b, c, {5, -6}, {3, -4}}));
  std::vector<Complex64f> four = {a, b, c, d};
  // With length 4, entry 3 becomes conj(entry 1), and entry 2, the middle bin, is left as it is.
  ASSERT_EQ(ippsConjCcs_64fc_I(four.data(), 4), kStsOk);
  EXPECT_EQ(four, (std::vector<Complex64f>{a, b, c, {3, -4}}));
  std::vector<Complex64f> two = {a, b};
  ASSERT_EQ(ippsConjCcs_64fc_I(two.data(), 2), kStsOk);
  EXPECT_EQ(two, (std::vector<Complex64f>{a, b}));
  EXPECT_EQ(ippsConjCcs_64fc_I(nullptr, 0), kStsNullPtrErr);
  // A zero length is rejected with kStsSizeErr and leaves the data unchanged.
  EXPECT_EQ(ippsConjCcs_64fc_I(two.data(), 0), kStsSizeErr);
  EXPECT_EQ(two, (std::vector<Complex64f>{a, b}));
}

}  // namespace
}  // namespace vx::vm
