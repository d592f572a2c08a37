#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "vectormath/fft/BitReverse.h"
#include "vectormath/fft/ComplexFFT.h"
#include "vectormath/fft/FFTKernels.h"
#include "vectormath/fft/FFTOracle.h"
#include "vectormath/fft/RealFFT.h"

namespace vx::fft {
namespace {

bool SameBits(const std::vector<Complex64f>& a, const std::vector<Complex64f>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0;
}

// Runs `check` for every kernel set the processor runs (the baseline always),
// both directions and each of `orders`, with a complex transform record made
// with `flag`.
template <class Check>
void ForEachKernelSet(std::initializer_list<int> orders, int flag, Check check) {
  std::vector<const FFTKernels*> sets = {&Sse2FFTKernels()};
  if (Avx2FFTKernels() != nullptr) sets.push_back(Avx2FFTKernels());
  if (Avx512FFTKernels() != nullptr) sets.push_back(Avx512FFTKernels());
  for (const FFTKernels* kernels : sets) {
    for (Direction d : {Direction::Forward, Direction::Inverse}) {
      for (int order : orders) {
        FFTSpec* spec = nullptr;
        ASSERT_EQ(vm::ippsFFTInitAlloc_C_64fc(&spec, order, flag, 0), kStsOk);
        check(kernels, Index(d), order, spec);
        ASSERT_EQ(vm::ippsFFTFree_C_64fc(spec), kStsOk);
      }
    }
  }
}

// Every kernel set runs the same operations in the same order, so a wider one
// must give the baseline's results to the last bit.
void ExpectTheBaselineResultsBitForBit(const FFTKernels* wide) {
  const FFTKernels& base = Sse2FFTKernels();
  for (Direction d : {Direction::Forward, Direction::Inverse}) {
    const int dir = Index(d);
    for (int order = 4; order <= 9; ++order) {  // radix passes, M = 16..512
      FFTSpec* spec = nullptr;
      ASSERT_EQ(vm::ippsFFTInitAlloc_C_64fc(&spec, order, 8, 0), kStsOk);
      const int M = 1 << order;
      std::vector<Complex64f> a = test::RandomComplex(M, order), b = a;
      base.radix4Passes[dir](a.data(), M, spec->TwiddleTable);
      wide->radix4Passes[dir](b.data(), M, spec->TwiddleTable);
      EXPECT_TRUE(SameBits(a, b)) << "radix passes, M = " << M;
      ASSERT_EQ(vm::ippsFFTFree_C_64fc(spec), kStsOk);
    }
    for (int order : {10, 11}) {  // combining stages
      FFTSpec* spec = nullptr;
      ASSERT_EQ(vm::ippsFFTInitAlloc_C_64fc(&spec, order, 8, 0), kStsOk);
      const int A = 1 << order;
      std::vector<Complex64f> a = test::RandomComplex(A, order), b = a;
      base.radix2CombinePasses[dir](a.data(), A, 512, spec->QuarterTwiddleTable);
      wide->radix2CombinePasses[dir](b.data(), A, 512, spec->QuarterTwiddleTable);
      EXPECT_TRUE(SameBits(a, b)) << "combining, A = " << A;
      ASSERT_EQ(vm::ippsFFTFree_C_64fc(spec), kStsOk);
    }
    FFTSpec* spec = nullptr;  // four-step columns: 16 rows of 256
    ASSERT_EQ(vm::ippsFFTInitAlloc_C_64fc(&spec, 12, 8, 0), kStsOk);
    std::vector<Complex64f> a = test::RandomComplex(4096, 12), b = a, work(64);
    base.fourStepColumns[dir](a.data(), 16, 256, spec->StepTwiddleTables[0],
                              spec->ColumnTwiddleTables[0], work.data());
    wide->fourStepColumns[dir](b.data(), 16, 256, spec->StepTwiddleTables[0],
                               spec->ColumnTwiddleTables[0], work.data());
    EXPECT_TRUE(SameBits(a, b)) << "four-step columns";
    ASSERT_EQ(vm::ippsFFTFree_C_64fc(spec), kStsOk);
  }
  for (int order = 4; order <= 12; ++order) {  // real splits, M = 8..2048
    FFTSpec* spec = nullptr;
    ASSERT_EQ(vm::ippsFFTInitAlloc_R_64f(&spec, order, 8, 0), kStsOk);
    const int M = 1 << (order - 1);
    std::vector<Complex64f> a = test::RandomComplex(M + 1, order), b = a;
    base.realSplit(a.data(), M, spec->ForwardSplitTable);
    wide->realSplit(b.data(), M, spec->ForwardSplitTable);
    EXPECT_TRUE(SameBits(a, b)) << "real split, M = " << M;
    const std::vector<Complex64f> src = test::RandomComplex(M + 1, 50 + order);
    base.inverseRealSplit(src.data(), a.data(), M, spec->InverseSplitTable);
    wide->inverseRealSplit(src.data(), b.data(), M, spec->InverseSplitTable);
    EXPECT_TRUE(SameBits(a, b)) << "inverse real split, M = " << M;
    ASSERT_EQ(vm::ippsFFTFree_R_64f(spec), kStsOk);
  }
}

TEST(FFTKernels, Avx2SetGivesTheBaselineResultsBitForBit) {
  const FFTKernels* wide = Avx2FFTKernels();
  if (wide == nullptr) GTEST_SKIP() << "the processor has no AVX2";
  ExpectTheBaselineResultsBitForBit(wide);
}

TEST(FFTKernels, Avx512SetGivesTheBaselineResultsBitForBit) {
  const FFTKernels* wide = Avx512FFTKernels();
  if (wide == nullptr) GTEST_SKIP() << "the processor has no AVX-512";
  ExpectTheBaselineResultsBitForBit(wide);
}

// The AVX-512 set runs only transforms into data that starts on a cache line;
// the others take the widest set below it.
TEST(FFTKernels, TheWidestSetRunsOnlyOnDataThatStartsOnACacheLine) {
  alignas(64) Complex64f data[8] = {};
  const FFTKernels* below = Avx2FFTKernels() != nullptr ? Avx2FFTKernels() : &Sse2FFTKernels();
  EXPECT_EQ(&KernelsFor(data), &ActiveFFTKernels());
  EXPECT_EQ(&KernelsFor(data + 2), below);
  EXPECT_EQ(&KernelsFor(data + 1), below);
  if (Avx512FFTKernels() != nullptr) {
    EXPECT_EQ(&ActiveFFTKernels(), Avx512FFTKernels());
  }
}

// The gathered passes read the input in bit-reversed order and scale as their
// last pass stores: the bits of a bit-reversal copy, the plain passes and a
// separate scaling pass, in every kernel set.
TEST(FFTKernels, GatheredPassesFoldThePermutationAndTheScalingInBitForBit) {
  ForEachKernelSet(
      {4, 5, 6, 7, 8, 9}, 8, [&](const FFTKernels* kernels, int dir, int order, FFTSpec* spec) {
        const int M = 1 << order;
        const std::vector<Complex64f> x = test::RandomComplex(2 * M, 60 + order);
        for (std::ptrdiff_t stride : {1, 2}) {
          std::vector<Complex64f> input(M);
          for (int n = 0; n < M; ++n) input[n] = x[n * stride];
          std::vector<Complex64f> want(M), got(M);
          BitReverseCopy(input.data(), want.data(), M, spec->BitReverseTable);
          kernels->radix4Passes[dir](want.data(), M, spec->TwiddleTable);
          const double scale = 0.1;
          ScaleDoubles(scale, &want[0].re, 2 * M);
          kernels->gatheredRadix4Passes[dir](x.data(), stride, got.data(), M, spec->TwiddleTable,
                                             &scale);
          EXPECT_TRUE(SameBits(want, got)) << "M = " << M << ", stride " << stride;
          // Nil source: in place on values already permuted.
          BitReverseCopy(input.data(), got.data(), M, spec->BitReverseTable);
          kernels->gatheredRadix4Passes[dir](nullptr, 1, got.data(), M, spec->TwiddleTable, &scale);
          EXPECT_TRUE(SameBits(want, got)) << "in place, M = " << M;
        }
      });
}

// The transform passes read the last stage's twiddles from the record's copies
// that hold each part twice over; the bits must be those of the passes that
// read the twiddle table itself, in every set, both directions, scaled or not.
TEST(FFTKernels, LastStageTwiddleCopiesGiveTheBitsOfTheTwiddleTable) {
  ForEachKernelSet({4, 5, 6, 7, 8, 9}, 4,
                   [&](const FFTKernels* kernels, int dir, int order, FFTSpec* spec) {
                     const int M = 1 << order;
                     const std::vector<Complex64f> x = test::RandomComplex(M, 110 + order);
                     const double* const scales[] = {nullptr, &spec->factor};
                     for (const double* scale : scales) {
                       std::vector<Complex64f> want(M), got(M);
                       kernels->gatheredRadix4Passes[dir](x.data(), 1, want.data(), M,
                                                          spec->TwiddleTable, scale);
                       kernels->transformPasses[dir](x.data(), got.data(), M, spec->TwiddleTable,
                                                     spec->LastStageTwiddles, scale);
                       EXPECT_TRUE(SameBits(want, got)) << "M = " << M << (scale ? ", scaled" : "");
                     }
                   });
}

// A four-step level's columns, each multiplied by its step twiddles and then
// transformed by the baseline's radix passes on its own: the column step must
// give these bits in every set, for every shape of column transform the
// four-step orders use (first stages only; a last radix-4 stage; stages between).
TEST(FFTKernels, FourStepColumnsGiveTheBitsOfEachColumnsRadixPasses) {
  ForEachKernelSet(
      {12, 13, 14, 15, 17}, 8, [&](const FFTKernels* kernels, int dir, int order, FFTSpec* spec) {
        const int R = 1 << FourStepSplit[order], C = (1 << order) / R;
        const std::vector<Complex64f> x = test::RandomComplex(std::size_t{1} << order, 120 + order);
        std::vector<Complex64f> want = x, column(R);
        for (int c = 0; c < C; ++c) {
          for (int p = 0; p < R; ++p) {
            // The product as the lanes form it: z w forward, z conj(w) inverse.
            const Complex64f z = x[p * C + c];
            const Complex64f w = spec->StepTwiddleTables[0][((c / 4) * R + p) * 4 + c % 4];
            column[p] = dir == Index(Direction::Forward)
                            ? Complex64f{z.re * w.re - z.im * w.im, z.im * w.re + z.re * w.im}
                            : Complex64f{z.re * w.re + z.im * w.im, z.im * w.re - z.re * w.im};
          }
          Sse2FFTKernels().radix4Passes[dir](column.data(), R, spec->ColumnTwiddleTables[0]);
          for (int p = 0; p < R; ++p) want[p * C + c] = column[p];
        }
        std::vector<Complex64f> got = x, work(4 * R);
        kernels->fourStepColumns[dir](got.data(), R, C, spec->StepTwiddleTables[0],
                                      spec->ColumnTwiddleTables[0], work.data());
        EXPECT_TRUE(SameBits(want, got)) << R << " rows";
      });
}

// The rows of a four-step level read straight from a source in natural order,
// four rows per sweep over its cache lines, must give the bits of the source
// permuted first and each row transformed in place, scaled or not, at stride 1
// and beyond, in every set.
TEST(FFTKernels, FourStepRowsReadFromTheSourceGiveTheBitsOfPermutedRows) {
  ForEachKernelSet(
      {12, 13, 16}, 4, [&](const FFTKernels* kernels, int dir, int order, FFTSpec* spec) {
        const int M = 1 << order, R = 1 << FourStepSplit[order], C = M / R;
        const std::vector<Complex64f> x = test::RandomComplex(2 * M, 140 + order);
        const double* const scales[] = {nullptr, &spec->factor};
        for (std::ptrdiff_t stride : {1, 2}) {
          for (const double* scale : scales) {
            std::vector<Complex64f> input(M), want(M), got(M);
            for (int n = 0; n < M; ++n) input[n] = x[n * stride];
            BitReverseCopy(input.data(), want.data(), M, spec->BitReverseTable);
            kernels->fourStepRows[dir](nullptr, 1, want.data(), R, C, spec->TwiddleTable, scale);
            kernels->fourStepRows[dir](x.data(), stride, got.data(), R, C, spec->TwiddleTable,
                                       scale);
            EXPECT_TRUE(SameBits(want, got))
                << R << " rows, stride " << stride << (scale ? ", scaled" : "");
          }
        }
      });
}

// `value` with its low `bits` bits in reverse order.
int Reversed(int value, int bits) {
  int r = 0;
  for (int b = 0; b < bits; ++b, value >>= 1) r = (r << 1) | (value & 1);
  return r;
}

// The segmented passes run the first stages of all segments in one sweep over
// the source, yet must give the bits of each 512-point segment transformed on
// its own (reading every (A/512)-th input) followed by the combining stages.
TEST(FFTKernels, SegmentedPassesGiveTheBitsOfSeparateSegmentsThenCombining) {
  ForEachKernelSet({10, 11}, 4, [&](const FFTKernels* kernels, int dir, int order, FFTSpec* spec) {
    const int A = 1 << order, parts = A / 512, bits = order - 9;
    const std::vector<Complex64f> x = test::RandomComplex(A, 80 + order);
    std::vector<Complex64f> want(A), got(A);
    for (int s = 0; s < parts; ++s)
      kernels->gatheredRadix4Passes[dir](x.data() + Reversed(s, bits), parts, want.data() + 512 * s,
                                         512, spec->TwiddleTable, &spec->factor);
    kernels->radix2CombinePasses[dir](want.data(), A, 512, spec->QuarterTwiddleTable);
    kernels->segmentedPasses[dir](x.data(), 1, got.data(), A, 512, spec->TwiddleTable,
                                  spec->QuarterTwiddleTable, &spec->factor);
    EXPECT_TRUE(SameBits(want, got)) << "A = " << A;
    // Nil source: in place on values already permuted.
    BitReverseCopy(x.data(), got.data(), A, spec->BitReverseTable);
    kernels->segmentedPasses[dir](nullptr, 1, got.data(), A, 512, spec->TwiddleTable,
                                  spec->QuarterTwiddleTable, &spec->factor);
    EXPECT_TRUE(SameBits(want, got)) << "in place, A = " << A;
  });
}

}  // namespace
}  // namespace vx::fft
