#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/ComplexFFT.h"
#include "vectormath/fft/FFTSpec.h"
#include "vectormath/fft/RealFFT.h"

namespace vx::fft {
namespace {

using vm::ippsFFTFree_C_64fc;
using vm::ippsFFTFree_R_64f;
using vm::ippsFFTInitAlloc_C_64fc;
using vm::ippsFFTInitAlloc_R_64f;

using InitAlloc = VectorStatus (*)(FFTSpec**, std::int32_t, std::int32_t, std::int32_t);
using Free = VectorStatus (*)(FFTSpec*);

struct RecordKind {
  const char* name;
  InitAlloc init;
  Free free;
  std::int32_t kindId;
  int halfOrder;  // log2 of the complex transform's length minus the record's order
};

const RecordKind kKinds[] = {
    {"real", ippsFFTInitAlloc_R_64f, ippsFFTFree_R_64f, kRealSpecKind, -1},
    {"complex", ippsFFTInitAlloc_C_64fc, ippsFFTFree_C_64fc, kComplexSpecKind, 0},
};

std::uint64_t Bits(double x) {
  return std::bit_cast<std::uint64_t>(x);
}

void ExpectSameBits(Complex64f got, Complex64f want, const char* what, int index) {
  EXPECT_EQ(Bits(got.re), Bits(want.re)) << what << "[" << index << "].re";
  EXPECT_EQ(Bits(got.im), Bits(want.im)) << what << "[" << index << "].im";
}

TEST(FFTSpec, StatusesComeInTheirOrder) {
  for (const RecordKind& kind : kKinds) {
    FFTSpec* spec = reinterpret_cast<FFTSpec*>(0x1);
    EXPECT_EQ(kind.init(nullptr, 31, 0, 0), kStsNullPtrErr) << kind.name;
    EXPECT_EQ(kind.init(&spec, -1, 0, 0), kStsFftOrderErr) << kind.name;
    EXPECT_EQ(spec, nullptr) << kind.name << ": a failure leaves the pointer nil";
    EXPECT_EQ(kind.init(&spec, 31, 1, 0), kStsFftOrderErr) << kind.name;
    {
      ScopedHeapFailure noMemory(0);
      EXPECT_EQ(kind.init(&spec, 8, 0, 0), kStsMemAllocErr) << kind.name << ": before the flag";
    }
    for (int flag : {0, 3, 5, 16, -1}) {
      spec = reinterpret_cast<FFTSpec*>(0x1);
      EXPECT_EQ(kind.init(&spec, 8, flag, 0), kStsFftFlagErr) << kind.name << " flag " << flag;
      EXPECT_EQ(spec, nullptr);
    }
    EXPECT_EQ(kind.free(nullptr), kStsNullPtrErr) << kind.name;
  }
}

TEST(FFTSpec, FreeRejectsTheOtherKindAndLeavesItUsable) {
  FFTSpec* real = nullptr;
  FFTSpec* complex = nullptr;
  ASSERT_EQ(ippsFFTInitAlloc_R_64f(&real, 5, 1, 0), kStsOk);
  ASSERT_EQ(ippsFFTInitAlloc_C_64fc(&complex, 5, 1, 0), kStsOk);
  EXPECT_EQ(ippsFFTFree_R_64f(complex), kStsContextMatchErr);
  EXPECT_EQ(ippsFFTFree_C_64fc(real), kStsContextMatchErr);
  EXPECT_EQ(real->kindId, kRealSpecKind);
  EXPECT_EQ(complex->kindId, kComplexSpecKind);
  EXPECT_EQ(ippsFFTFree_R_64f(real), kStsOk);
  EXPECT_EQ(ippsFFTFree_C_64fc(complex), kStsOk);
}

TEST(FFTSpec, FlagsSetScalingAndFactorAtEveryOrderWithoutTables) {
  struct Case {
    int order, flag, forward, inverse;
    double factor;
  };
  const Case cases[] = {
      {0, 1, 1, 0, 1.0},
      {0, 4, 1, 1, 1.0},
      {3, 2, 0, 1, 0.125},
      {8, 4, 1, 1, 1.0 / 16},
      {8, 1, 1, 0, 0.00390625},
      {8, 8, 0, 0, 0.0},
      // 1 / sqrt(N) in extended precision, of the root rounded to double.
      {9, 4, 1, 1, static_cast<double>(1.0L / static_cast<double>(std::sqrt(512.0L)))},
  };
  for (const RecordKind& kind : kKinds) {
    for (const Case& c : cases) {
      FFTSpec* spec = nullptr;
      ASSERT_EQ(kind.init(&spec, c.order, c.flag, 77), kStsOk);
      EXPECT_EQ(spec->kindId, kind.kindId);
      EXPECT_EQ(spec->order, c.order);
      EXPECT_EQ(spec->forwardScale, c.forward) << kind.name << " flag " << c.flag;
      EXPECT_EQ(spec->inverseScale, c.inverse) << kind.name << " flag " << c.flag;
      EXPECT_EQ(Bits(spec->factor), Bits(c.factor)) << kind.name << " order " << c.order;
      EXPECT_EQ(spec->hint, 77);
      EXPECT_EQ(spec->owned, 1);
      if (c.order <= 3) {
        EXPECT_EQ(spec->BitReverseTable, nullptr);
        EXPECT_EQ(spec->TwiddleTable, nullptr);
        EXPECT_EQ(spec->ForwardSplitTable, nullptr);
        EXPECT_EQ(spec->workSize, 0);
      }
      EXPECT_EQ(kind.free(spec), kStsOk);
    }
  }
}

// The smallest real record with tables: N = 16, an 8-point complex transform.
TEST(FFTSpec, RealOrderFourTablesAreExact) {
  FFTSpec* spec = nullptr;
  ASSERT_EQ(ippsFFTInitAlloc_R_64f(&spec, 4, 8, 0), kStsOk);
  EXPECT_EQ(std::vector<std::int32_t>(spec->BitReverseTable, spec->BitReverseTable + 3),
            (std::vector<std::int32_t>{0, 4, 0}));
  // The sine table: sines up to pi/4, cosines above, of whole steps of 2 pi / 16.
  const double delta = 6.283185307179586 / 16;
  const double s1 = static_cast<double>(std::sin(static_cast<long double>(delta)));
  const double c = static_cast<double>(std::sin(static_cast<long double>(2 * delta)));
  const double c1 = static_cast<double>(std::cos(static_cast<long double>(delta)));
  const Complex64f twiddles[9] = {{1, -0.0}, {1, -0.0},  {1, -0.0},   // w^0
                                  {c, -c},   {0, -1},    {-c, -c},    // w^1, w^2, w^3
                                  {0, -1},   {-1, -0.0}, {-0.0, 1}};  // w^2, w^4, w^6
  for (int i = 0; i < 9; ++i) ExpectSameBits(spec->TwiddleTable[i], twiddles[i], "twiddle", i);
  // (cos t / 2, 1/2 - sin t / 2) and (cos t, -sin t), t = 2 pi j / 16.
  const Complex64f forward[4] = {
      {0.5, 0.5}, {0.5 * c1, 0.5 - 0.5 * s1}, {0.5 * c, 0.5 - 0.5 * c}, {0.5 * s1, 0.5 - 0.5 * c1}};
  const Complex64f inverse[4] = {{1, -0.0}, {c1, -s1}, {c, -c}, {s1, -c1}};
  for (int j = 0; j < 4; ++j) {
    ExpectSameBits(spec->ForwardSplitTable[j], forward[j], "forward split", j);
    ExpectSameBits(spec->InverseSplitTable[j], inverse[j], "inverse split", j);
  }
  EXPECT_EQ(spec->QuarterTwiddleTable, nullptr);
  EXPECT_EQ(spec->ColumnTwiddleTables[0], nullptr);
  EXPECT_EQ(ippsFFTFree_R_64f(spec), kStsOk);
}

// The forward split's product reads t1 and t0 each twice in a row from the
// copies after the N/4 factors (t0, t1): they must be the factors' own bits.
TEST(FFTSpec, ForwardSplitTableRepeatsEachFactorForTheProduct) {
  for (int order : {4, 5, 9, 11}) {  // the orders whose splits read the copies
    FFTSpec* spec = nullptr;
    ASSERT_EQ(ippsFFTInitAlloc_R_64f(&spec, order, 1, 0), kStsOk);
    const int quarter = 1 << (order - 2);
    const Complex64f* table = spec->ForwardSplitTable;
    for (int j = 0; j < quarter; ++j) {
      ExpectSameBits(table[quarter + j], {table[j].im, table[j].im}, "t1 twice", j);
      ExpectSameBits(table[2 * quarter + j], {table[j].re, table[j].re}, "t0 twice", j);
    }
    ASSERT_EQ(ippsFFTFree_R_64f(spec), kStsOk);
  }
}

// The last radix-4 stage reads its twiddles (w1, w2, w3) of k from six runs
// that hold each part twice over: the bits of the twiddle table's entries.
TEST(FFTSpec, LastStageTwiddlesRepeatTheTwiddleTablesParts) {
  for (int order : {4, 7, 9}) {
    FFTSpec* spec = nullptr;
    ASSERT_EQ(ippsFFTInitAlloc_C_64fc(&spec, order, 8, 0), kStsOk);
    const int Q = (1 << order) / 4;
    const Complex64f* last = spec->LastStageTwiddles;
    for (int k = 0; k < Q; ++k) {
      for (int t = 0; t < 3; ++t) {
        const Complex64f w = spec->TwiddleTable[3 * k + t];
        ExpectSameBits(last[2 * t * Q + k], {w.re, w.re}, "real part twice", k);
        ExpectSameBits(last[(2 * t + 1) * Q + k], {w.im, w.im}, "imaginary part twice", k);
      }
    }
    ASSERT_EQ(ippsFFTFree_C_64fc(spec), kStsOk);
  }
  FFTSpec* blocked = nullptr;  // blocked records have no radix-pass twiddles of their own
  ASSERT_EQ(ippsFFTInitAlloc_C_64fc(&blocked, 10, 8, 0), kStsOk);
  EXPECT_EQ(blocked->LastStageTwiddles, nullptr);
  ASSERT_EQ(ippsFFTFree_C_64fc(blocked), kStsOk);
}

TEST(FFTSpec, BlockedTableSizesAreExact) {
  const BlockedSizes order13 = BlockedTableSizes(12);  // real order 13: 16 rows of 256
  EXPECT_EQ(order13.block, 4112 + 65536 + 272);
  EXPECT_EQ(order13.temporary, 32 + 1024);
  EXPECT_EQ(order13.work, 1024);
  const BlockedSizes order14 = BlockedTableSizes(13);  // 32 rows of 256
  EXPECT_EQ(order14.block, 4112 + 131072 + 528);
  EXPECT_EQ(order14.temporary, 48 + 2048);
  EXPECT_EQ(order14.work, 2048);
  const BlockedSizes segmented = BlockedTableSizes(10);
  EXPECT_EQ(segmented.block, 4096 + 8208);
  EXPECT_EQ(segmented.work, 0);
}

// Table layout inside the block, and the work size, per path of the real record.
TEST(FFTSpec, BlockedRecordsPlaceTheirTablesInOneBlock) {
  FFTSpec* spec = nullptr;
  ASSERT_EQ(ippsFFTInitAlloc_R_64f(&spec, 11, 8, 0), kStsOk);  // segmented, 1024 points
  EXPECT_EQ(spec->QuarterTwiddleTable, spec->TwiddleTable + 3 * 129);
  EXPECT_EQ(spec->ColumnTwiddleTables[0], nullptr);
  EXPECT_EQ(spec->workSize, 0);
  ASSERT_EQ(ippsFFTFree_R_64f(spec), kStsOk);

  ASSERT_EQ(ippsFFTInitAlloc_R_64f(&spec, 13, 8, 0), kStsOk);  // 16 rows of 256
  EXPECT_EQ(spec->QuarterTwiddleTable, nullptr);
  EXPECT_EQ(spec->ColumnTwiddleTables[0], spec->TwiddleTable + 3 * 65);
  EXPECT_EQ(spec->StepTwiddleTables[0], spec->ColumnTwiddleTables[0] + 3 * 5);
  EXPECT_EQ(spec->ColumnTwiddleTables[1], nullptr);
  EXPECT_EQ(spec->workSize, 1024);
  ASSERT_EQ(ippsFFTFree_R_64f(spec), kStsOk);

  ASSERT_EQ(ippsFFTInitAlloc_R_64f(&spec, 14, 8, 0), kStsOk);
  EXPECT_EQ(spec->workSize, 2048);
  ASSERT_EQ(ippsFFTFree_R_64f(spec), kStsOk);

  ASSERT_EQ(ippsFFTInitAlloc_R_64f(&spec, 22, 8, 0), kStsOk);  // two levels: 256 rows of 8192
  EXPECT_NE(spec->ColumnTwiddleTables[1], nullptr);
  EXPECT_EQ(spec->ColumnTwiddleTables[2], nullptr);
  EXPECT_EQ(spec->workSize, 64 << 8);
  ASSERT_EQ(ippsFFTFree_R_64f(spec), kStsOk);
}

// Every twiddle and step table, read at the stride that each record's order
// calls for, holds e^(-2 pi i J / L) to within rounding; the complex record
// reads its sine table at stride 1, the real one at stride 2.
TEST(FFTSpec, TwiddlesOfBothRecordsAreTheUnitRoots) {
  const auto unitRoot = [](long double J, long double L) {
    const long double t = 2 * std::numbers::pi_v<long double> * J / L;
    return std::pair{std::cos(t), -std::sin(t)};
  };
  const auto expectRoot = [&](Complex64f w, std::int64_t J, std::int64_t L, const char* what) {
    const auto [c, s] = unitRoot(J, L);
    ASSERT_NEAR(w.re, c, 2e-16) << what << " J=" << J << " L=" << L;
    ASSERT_NEAR(w.im, s, 2e-16) << what << " J=" << J << " L=" << L;
  };
  for (const RecordKind& kind : kKinds) {
    for (int order = 4; order <= 14; ++order) {
      FFTSpec* spec = nullptr;
      ASSERT_EQ(kind.init(&spec, order, 2, 0), kStsOk);
      const int m = order + kind.halfOrder;
      const int T = FourStepSplit[m];
      const int inner = m <= kMaxRadixOrder ? m : (T == 0 ? kMaxRadixOrder : m - T);
      const std::int64_t L = std::int64_t{1} << inner;
      for (std::int64_t j = 0; j <= L / 4; ++j)
        for (int p = 1; p <= 3; ++p)
          expectRoot(spec->TwiddleTable[3 * j + p - 1], p * j, L, kind.name);
      if (T != 0) {
        const std::int64_t R = std::int64_t{1} << T, C = (std::int64_t{1} << m) / R;
        const Complex64f* step = spec->StepTwiddleTables[0];
        for (std::int64_t g = 0; g < C / 4; ++g)
          for (std::int64_t p = 0; p < R; ++p) {
            std::int64_t reversed = 0;
            for (int b = 0; b < T; ++b) reversed |= ((p >> b) & 1) << (T - 1 - b);
            for (int i = 0; i < 4; ++i)
              expectRoot(step[(g * R + p) * 4 + i], reversed * (4 * g + i), R * C, "step");
          }
      }
      if (kind.halfOrder < 0) {
        for (std::int64_t j = 0; j < (std::int64_t{1} << order) / 4; ++j) {
          const auto [c, s] = unitRoot(j, std::int64_t{1} << order);
          ASSERT_NEAR(spec->InverseSplitTable[j].re, c, 2e-16);
          ASSERT_NEAR(spec->InverseSplitTable[j].im, s, 2e-16);
        }
      }
      EXPECT_EQ(kind.free(spec), kStsOk);
    }
  }
}

// An allocation that fails at any step gives -9, a nil pointer and no leak
// (the leak check of the sanitizer build sees any block left behind).
TEST(FFTSpec, AllocationFailureAtEveryStepFreesEverything) {
  struct Case {
    int order;
    int allocations;  // record, sine table, bit reversal, twiddles or block, scratch, splits
  };
  for (const RecordKind& kind : kKinds) {
    const bool real = kind.halfOrder < 0;
    const Case cases[] = {{0, 1}, {4, real ? 6 : 4}, {11, real ? 6 : 4}, {13, real ? 7 : 5}};
    for (const Case& c : cases) {
      for (int failAt = 0; failAt < c.allocations; ++failAt) {
        FFTSpec* spec = reinterpret_cast<FFTSpec*>(0x1);
        ScopedHeapFailure failure(failAt);
        EXPECT_EQ(kind.init(&spec, c.order, 1, 0), kStsMemAllocErr)
            << kind.name << " order " << c.order << " failing allocation " << failAt;
        EXPECT_EQ(spec, nullptr);
      }
      FFTSpec* spec = nullptr;
      ScopedHeapFailure failure(c.allocations);
      ASSERT_EQ(kind.init(&spec, c.order, 1, 0), kStsOk) << kind.name << " order " << c.order;
      EXPECT_EQ(kind.free(spec), kStsOk);
    }
  }
}

TEST(FFTSpec, OrdersWhoseTablesExceedTheAllocatorFailCleanly) {
  for (const RecordKind& kind : kKinds) {
    FFTSpec* spec = reinterpret_cast<FFTSpec*>(0x1);
    EXPECT_EQ(kind.init(&spec, 30, 1, 0), kStsMemAllocErr) << kind.name;
    EXPECT_EQ(spec, nullptr);
  }
}

}  // namespace
}  // namespace vx::fft
