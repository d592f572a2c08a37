#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/filter/FIRFilter.h"
#include "vectormath/filter/IIRFilter.h"

namespace vx::vm {
namespace {

// y[n] = sum_k h[k] x[n - k] with x[-1 - k] = history[k], each sum taken in
// extended precision from h[T-1] x[n-T+1] up to h[0] x[n]: the order that the
// direct sums promise, so that their outputs match it bit for bit once rounded.
std::vector<long double> ReferenceFir(const std::vector<double>& h,
                                      const std::vector<double>& history,
                                      const std::vector<double>& x) {
  const auto input = [&](std::int64_t i) -> long double {
    if (i >= 0) return x[i];
    const std::size_t back = static_cast<std::size_t>(-1 - i);
    return back < history.size() ? history[back] : 0.0L;
  };
  std::vector<long double> y(x.size());
  const std::int64_t T = static_cast<std::int64_t>(h.size());
  for (std::int64_t n = 0; n < static_cast<std::int64_t>(x.size()); ++n)
    for (std::int64_t k = T - 1; k >= 0; --k) y[n] += h[k] * input(n - k);
  return y;
}

std::vector<double> Rounded(const std::vector<long double>& y) {
  return std::vector<double>(y.begin(), y.end());
}

long double Norm(const std::vector<double>& x) {
  long double sum = 0;
  for (double v : x) sum += static_cast<long double>(v) * v;
  return std::sqrt(sum);
}

// Every output within 1e-14 |h| |x| of the reference, x being the whole input
// with its history: the Cauchy-Schwarz bound of one output.
void ExpectNearReference(const std::vector<double>& got, const std::vector<long double>& want,
                         long double scale, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t n = 0; n < want.size(); ++n)
    ASSERT_LE(std::fabs(got[n] - want[n]), 1e-14L * scale) << what << " [" << n << "]";
}

// A state made from the taps and history, freed at the end of the scope.
class Filter {
 public:
  Filter(const std::vector<double>& h, const std::vector<double>& history) {
    EXPECT_EQ(ippsFIRInitAlloc_64f(&state_, h.data(), static_cast<std::int32_t>(h.size()),
                                   history.empty() ? nullptr : history.data()),
              kStsOk);
  }
  ~Filter() {
    if (state_ != nullptr) {
      EXPECT_EQ(ippsFIRFree_64f(state_), kStsOk);
    }
  }
  FIRState* get() const { return state_; }
  // The block through ippsFIR_64f, or sample by sample when `one` is set.
  std::vector<double> Run(const double* x, std::int32_t count, bool one = false) const {
    std::vector<double> y(count);
    if (one) {
      for (std::int32_t n = 0; n < count; ++n) {
        EXPECT_EQ(ippsFIROne_64f(x[n], &y[n], state_), kStsOk);
      }
    } else {
      EXPECT_EQ(ippsFIR_64f(x, y.data(), count, state_), kStsOk);
    }
    return y;
  }

 private:
  FIRState* state_ = nullptr;
};

TEST(FIRFilter, ChecksRunInOrderAndWriteNothing) {
  const double taps[3] = {1, 2, 3};
  FIRState* untouched = reinterpret_cast<FIRState*>(&untouched);
  FIRState* state = untouched;
  EXPECT_EQ(ippsFIRInitAlloc_64f(nullptr, taps, 3, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsFIRInitAlloc_64f(&state, nullptr, 0, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsFIRInitAlloc_64f(&state, taps, 0, nullptr), kStsFirLenErr);
  EXPECT_EQ(ippsFIRInitAlloc_64f(&state, taps, -5, nullptr), kStsFirLenErr);
  EXPECT_EQ(state, untouched);

  Filter filter({1, 2, 3}, {});
  FIRState otherKind{};  // tag 0
  IIRState<double>* iir = nullptr;
  const double iirTaps[2] = {1, 1};
  ASSERT_EQ(ippsIIRInitAlloc_64f(&iir, iirTaps, 0, nullptr), kStsOk);
  FIRState* iirAsFir = reinterpret_cast<FIRState*>(iir);
  double x[4] = {1, 2, 3, 4}, y[4] = {7, 7, 7, 7};
  EXPECT_EQ(ippsFIR_64f(x, y, 0, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsFIR_64f(nullptr, y, 4, filter.get()), kStsNullPtrErr);
  EXPECT_EQ(ippsFIR_64f(x, nullptr, 4, filter.get()), kStsNullPtrErr);
  EXPECT_EQ(ippsFIR_64f(x, y, 0, &otherKind), kStsSizeErr);
  EXPECT_EQ(ippsFIR_64f(x, y, 4, &otherKind), kStsContextMatchErr);
  EXPECT_EQ(ippsFIR_64f(x, y, 4, iirAsFir), kStsContextMatchErr);
  EXPECT_EQ(ippsFIROne_64f(1, y, nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsFIROne_64f(1, nullptr, filter.get()), kStsNullPtrErr);
  EXPECT_EQ(ippsFIROne_64f(1, y, iirAsFir), kStsContextMatchErr);
  EXPECT_EQ(ippsFIRFree_64f(nullptr), kStsNullPtrErr);
  EXPECT_EQ(ippsFIRFree_64f(iirAsFir), kStsContextMatchErr);
  for (double v : y) EXPECT_EQ(v, 7.0);
  // The refused calls left the history alone: the filter still starts from zeros.
  EXPECT_EQ(filter.Run(x, 4), (std::vector<double>{1, 4, 10, 16}));
  EXPECT_EQ(ippsIIRFree_64f(iir), kStsOk);
}

TEST(FIRFilter, KnownBlockThenOneSample) {
  Filter filter({1, 2, 3}, {10, 20, 30});
  const double x[3] = {1, 0, 0};
  EXPECT_EQ(filter.Run(x, 3), (std::vector<double>{81, 32, 3}));
  double y = 0;
  ASSERT_EQ(ippsFIROne_64f(4, &y, filter.get()), kStsOk);
  EXPECT_EQ(y, 4);
}

TEST(FIRFilter, StateLayout) {
  struct Case {
    int taps, blockLimit, fftLen;
  };
  for (const Case c :
       {Case{1, 5, -1}, Case{3, 5, -1}, Case{4, 5, -1}, Case{31, 33, -1}, Case{32, 33, 128},
        Case{63, 65, 128}, Case{64, 65, 256}, Case{300, 301, 1024}, Case{2100, 2101, 8192}}) {
    const std::vector<double> h = test::RandomDoubles(c.taps, 1),
                              d = test::RandomDoubles(c.taps, 2);
    Filter filter(h, d);
    const FIRState& s = *filter.get();
    EXPECT_EQ(s.tag, 0x46493133u);
    EXPECT_EQ(s.tapsLen, c.taps);
    EXPECT_EQ(s.blockLimit, c.blockLimit) << c.taps;
    EXPECT_EQ(s.fftLen, c.fftLen) << c.taps;
    EXPECT_EQ(s.dlyIndex, 0);
    EXPECT_EQ(s.owned, 1u);
    EXPECT_EQ(s.spec != nullptr, c.fftLen > 0);
    EXPECT_EQ(s.tapsSpectrum != nullptr, c.fftLen > 0);
    for (int i = 0; i < c.taps; ++i) {
      ASSERT_EQ(s.taps[i], h[c.taps - 1 - i]) << c.taps;
      ASSERT_EQ(s.dlyLine[i], d[c.taps - 1 - i]) << c.taps;
    }
    for (const void* array :
         {static_cast<const void*>(s.taps), static_cast<const void*>(s.dlyLine),
          static_cast<const void*>(s.tapsSpectrum), static_cast<const void*>(s.fftBuffer)})
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array) % 16, 0u) << c.taps;
    if (c.fftLen > 0) {
      EXPECT_EQ(1 << s.spec->order, c.fftLen);
    }
  }
}

// Short blocks and short filters are summed directly, in an order that fixes
// every output to the bit; a block beyond blockLimit sums its later outputs
// straight from the source.
TEST(FIRFilter, DirectSumsMatchTheOrderedSumBitForBit) {
  struct Case {
    int taps, block;
  };
  const Case cases[] = {{1, 1},   {1, 6},    {3, 5},     {3, 6},     {3, 100},  {5, 9},
                        {5, 10},  {8, 9},    {8, 10},    {31, 33},   {31, 34},  {31, 4000},
                        {32, 33}, {32, 511}, {300, 301}, {300, 302}, {300, 511}};
  for (const Case c : cases) {
    const std::vector<double> h = test::RandomDoubles(c.taps, c.taps);
    const std::vector<double> d = test::RandomDoubles(c.taps, c.taps + 1);
    const std::vector<double> x = test::RandomDoubles(c.block, c.block);
    Filter filter(h, d);
    EXPECT_EQ(filter.Run(x.data(), c.block), Rounded(ReferenceFir(h, d, x)))
        << c.taps << " taps, block " << c.block;
  }
}

// The terms of an output are added oldest input first, in extended precision:
// 2^70 - 2^70 + 1 keeps its 1 only in that order, 2^60 + 1 - 2^60 only in
// extended precision. Leading zeros move the outputs across the passes of four.
TEST(FIRFilter, TermsAddOldestFirstInExtendedPrecision) {
  const double big = 0x1p70, mid = 0x1p60;
  for (int lead : {0, 1, 2, 3}) {
    std::vector<double> x(lead, 0.0), want(lead, 0.0);
    for (double v : {big, -big, 1.0, mid, 1.0, -mid}) x.push_back(v);
    for (double v : {big, 0.0, 1.0, mid - big, mid, 1.0}) want.push_back(v);
    const std::int32_t count = static_cast<std::int32_t>(x.size());
    EXPECT_EQ(Filter({1, 1, 1}, {}).Run(x.data(), count), want) << lead;
    EXPECT_EQ(Filter({1, 1, 1}, {}).Run(x.data(), count, true), want) << lead;
  }
}

TEST(FIRFilter, OneSampleEntryMatchesTheOrderedSumBitForBit) {
  for (int taps : {1, 2, 7, 40}) {
    const std::vector<double> h = test::RandomDoubles(taps, 3), d = test::RandomDoubles(taps, 4);
    const std::vector<double> x = test::RandomDoubles(3 * taps + 5, 5);
    Filter filter(h, d);
    EXPECT_EQ(filter.Run(x.data(), static_cast<std::int32_t>(x.size()), true),
              Rounded(ReferenceFir(h, d, x)))
        << taps;
  }
}

// Blocks above 511 samples through 32 taps or more go by overlap-save; the
// scratch then holds the last transform's outputs from index T - 1 on.
TEST(FIRFilter, TransformPathMatchesTheReference) {
  struct Case {
    int taps, block, transforms;
  };
  const Case cases[] = {{32, 512, 6},    {32, 600, 7},    {63, 5000, 76}, {300, 725, 1},
                        {300, 726, 2},   {300, 1450, 2},  {300, 1451, 3}, {300, 5000, 7},
                        {1000, 9000, 9}, {2100, 20000, 4}};
  for (const Case c : cases) {
    const std::vector<double> h = test::RandomDoubles(c.taps, 6),
                              d = test::RandomDoubles(c.taps, 7);
    const std::vector<double> x = test::RandomDoubles(c.block, 8);
    Filter filter(h, d);
    const std::vector<double> y = filter.Run(x.data(), c.block);
    const std::string what = std::to_string(c.taps) + " taps, block " + std::to_string(c.block);
    ExpectNearReference(y, ReferenceFir(h, d, x), Norm(h) * (Norm(x) + Norm(d)), what);
    const FIRState& s = *filter.get();
    const int step = s.fftLen - c.taps + 1;
    EXPECT_EQ((c.block + step - 1) / step, c.transforms) << what;
    EXPECT_EQ(s.fftBuffer[c.taps - 1], y[(c.transforms - 1) * step]) << what;
  }
}

// The path follows the block length and the tap count: the transform's
// rounding differs from the ordered sum somewhere in a long block.
TEST(FIRFilter, ThresholdsChooseThePath) {
  struct Case {
    int taps, block;
    bool transform;
  };
  for (const Case c : {Case{31, 2000, false}, Case{32, 511, false}, Case{32, 512, true},
                       Case{300, 511, false}, Case{300, 512, true}}) {
    const std::vector<double> h = test::RandomDoubles(c.taps, 9),
                              x = test::RandomDoubles(c.block, 10);
    Filter filter(h, {});
    EXPECT_EQ(filter.Run(x.data(), c.block) != Rounded(ReferenceFir(h, {}, x)), c.transform)
        << c.taps << " taps, block " << c.block;
  }
}

TEST(FIRFilter, LastDelayValueNeverMattersBeyondItsPlace) {
  for (int taps : {1, 5, 40}) {
    const std::vector<double> h = test::RandomDoubles(taps, 11), x = test::RandomDoubles(700, 12);
    std::vector<double> d = test::RandomDoubles(taps, 13);
    Filter first(h, d);
    d.back() = 1e6;
    Filter second(h, d);
    EXPECT_EQ(first.Run(x.data(), 700), second.Run(x.data(), 700)) << taps;
  }
}

// The state carries the last T inputs across calls of any size and of both
// entries: the pieces give the outputs of one long block, bit for bit while
// every piece is summed directly.
TEST(FIRFilter, SplitCallsFilterOneContinuousSignal) {
  struct Piece {
    int count;
    bool one;
  };
  const std::vector<Piece> pieces = {
      {1, false}, {7, true},    {5, false}, {3, true},    {33, false},   {34, false}, {600, false},
      {2, true},  {511, false}, {1, true},  {726, false}, {1500, false}, {40, true},  {4, false}};
  int total = 0;
  for (const Piece& p : pieces) total += p.count;
  for (int taps : {1, 3, 8, 32, 300}) {
    const std::vector<double> h = test::RandomDoubles(taps, 14), d = test::RandomDoubles(taps, 15);
    const std::vector<double> x = test::RandomDoubles(total, 16);
    const std::vector<long double> want = ReferenceFir(h, d, x);
    Filter filter(h, d);
    std::vector<double> y;
    int at = 0;
    for (const Piece& p : pieces) {
      const std::vector<double> part = filter.Run(x.data() + at, p.count, p.one);
      y.insert(y.end(), part.begin(), part.end());
      at += p.count;
    }
    const std::string what = std::to_string(taps) + " taps";
    ExpectNearReference(y, want, Norm(h) * (Norm(x) + Norm(d)), what);
    if (taps < 32) {
      EXPECT_EQ(y, Rounded(want)) << what;
    }
  }
}

// Every allocation of the creation may fail: -9 (or the record's own -9), no
// state, nothing left allocated (the sanitizer build's leak check).
TEST(FIRFilter, AllocationFailureAtAnyStepLeavesNothingBehind) {
  for (int taps : {5, 32, 2100}) {
    const std::vector<double> h = test::RandomDoubles(taps, 17);
    VectorStatus status = kStsMemAllocErr;
    int failAt = 0;
    for (; status != kStsOk; ++failAt) {
      ASSERT_LT(failAt, 30);
      FIRState* state = reinterpret_cast<FIRState*>(&status);
      ScopedHeapFailure failure(failAt);
      status = ippsFIRInitAlloc_64f(&state, h.data(), taps, nullptr);
      if (status == kStsOk) {
        EXPECT_EQ(ippsFIRFree_64f(state), kStsOk);
      } else {
        EXPECT_EQ(status, kStsMemAllocErr) << taps << " taps, failing at " << failAt;
        EXPECT_EQ(state, nullptr);
      }
    }
    EXPECT_GT(failAt, 1) << taps;
  }
}

// Filtering allocates nothing, whatever the path.
TEST(FIRFilter, FilteringAllocatesNothing) {
  for (int taps : {5, 300, 2100}) {
    const std::vector<double> h = test::RandomDoubles(taps, 18), x = test::RandomDoubles(9000, 19);
    Filter filter(h, {});
    std::vector<double> y(9000);
    ScopedHeapFailure noMemory(0);
    EXPECT_EQ(ippsFIR_64f(x.data(), y.data(), 9000, filter.get()), kStsOk) << taps;
    EXPECT_EQ(ippsFIROne_64f(1.0, y.data(), filter.get()), kStsOk) << taps;
  }
}

// A filter whose transform would need more than 2^30 points is refused with
// the record's status before any tap is read; twice the power of two above
// such a tap count does not fit 32 bits.
TEST(FIRFilter, FilterTooLongForAnyTransformIsRefused) {
  const double taps[1] = {1};
  for (std::int32_t tapsLen : {1 << 29, 1 << 30, 2147483647}) {
    FIRState* state = reinterpret_cast<FIRState*>(&state);
    EXPECT_EQ(ippsFIRInitAlloc_64f(&state, taps, tapsLen, nullptr), kStsFftOrderErr) << tapsLen;
    EXPECT_EQ(state, nullptr);
  }
}

}  // namespace
}  // namespace vx::vm
