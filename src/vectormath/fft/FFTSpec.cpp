/*
 * Creates and frees FFT spec records. CreateFFTSpec checks the order and the flag, sets the
 * scaling, and builds a sine table that InitHalfComplexFFT turns into bit-reverse and twiddle
 * tables. Real specs also get forward and inverse split tables. Every failure after allocation
 * goes through ReleaseFFTSpec, which frees tables only for records marked owned.
 */
#include "vectormath/fft/FFTSpec.h"

#include <cmath>

#include "vectormath/binding/MathShims.h"
#include "vectormath/fft/FFTKernels.h"
#include "vectormath/memory/MemoryKernels.h"

namespace vx::fft {

VectorStatus InitHalfComplexFFT(FFTSpec& spec, int m, const double* s, int order) {
  // For m = 5, M is 32, and the bit-reverse block holds (32/4 + 1) * 4 = 36 entries.
  const std::int64_t M = std::int64_t{1} << m;
  spec.BitReverseTable = AllocateBlock<std::int32_t>((M / 4 + 1) * 4);
  if (spec.BitReverseTable == nullptr) return kStsMemAllocErr;
  BuildBitReverseTable(m, spec.BitReverseTable);
  if (m <= kMaxRadixOrder) {
    spec.TwiddleTable = AllocateBlock<Complex64f>((M + 1) * 16 + 6 * (M / 4) * 16);
    if (spec.TwiddleTable == nullptr) return kStsMemAllocErr;
    // BuildTwiddleTable returns the place inside the same block where the last-stage twiddles
    // belong; the next line fills them.
    spec.LastStageTwiddles = BuildTwiddleTable(m, s, order, spec.TwiddleTable);
    BuildLastStageTwiddles(spec.TwiddleTable, M, spec.LastStageTwiddles);
    spec.workSize = 0;
    return kStsOk;
  }
  // Larger orders use the blocked layout. The scratch block is needed only while the tables are
  // built and is freed right after.
  const BlockedSizes sizes = BlockedTableSizes(m);
  auto* block = AllocateBlock<std::uint8_t>(sizes.block);
  if (block == nullptr) return kStsMemAllocErr;
  // The record owns the block from here on, also if the scratch is missing.
  spec.TwiddleTable = reinterpret_cast<Complex64f*>(block);
  std::uint8_t* temporary = nullptr;
  if (sizes.temporary > 0) {
    temporary = AllocateBlock<std::uint8_t>(sizes.temporary);
    if (temporary == nullptr) return kStsMemAllocErr;
  }
  BuildBlockedTables(spec, m, s, order, block, temporary);
  AlignedFree(temporary);
  return kStsOk;
}

VectorStatus CreateFFTSpec(std::int32_t kind, FFTSpec** ppFFTSpec, int order, int flag, int hint) {
  if (ppFFTSpec == nullptr) return kStsNullPtrErr;
  // A caller that ignores the status must not keep a stale record to free later.
  *ppFFTSpec = nullptr;
  if (order < 0 || order > kMaxOrder) return kStsFftOrderErr;
  auto* spec = static_cast<FFTSpec*>(AlignedAlloc(sizeof(FFTSpec)));
  if (spec == nullptr) return kStsMemAllocErr;
  *spec = FFTSpec{};
  spec->kindId = kind;
  spec->order = order;
  spec->hint = hint;
  spec->owned = 1;
  // For order 10, flags 1 and 2 scale one direction by 1/1024. Flag 4 scales both directions by
  // 1/32, and flag 8 leaves both unscaled.
  const long double N = std::ldexp(1.0L, order);
  switch (flag) {
    case 8:
      break;
    case 4:
      spec->forwardScale = spec->inverseScale = 1;
      spec->factor = static_cast<double>(1.0L / CSqrt(static_cast<double>(N)));
      break;
    case 1:
      spec->forwardScale = 1;
      spec->factor = static_cast<double>(1.0L / N);
      break;
    case 2:
      spec->inverseScale = 1;
      spec->factor = static_cast<double>(1.0L / N);
      break;
    default:
      ReleaseFFTSpec(spec);
      return kStsFftFlagErr;
  }
  // Orders 0 to 3 get no tables.
  if (order <= 3) {
    *ppFFTSpec = spec;
    return kStsOk;
  }
  // For order 6, quarter is 16, and the sine block holds (16 + 1) * 8 doubles.
  const std::int64_t quarter = std::int64_t{1} << (order - 2);
  auto* sines = AllocateBlock<double>((quarter + 1) * 8);
  if (sines == nullptr) {
    ReleaseFFTSpec(spec);
    return kStsMemAllocErr;
  }
  BuildSineTable(order, sines);
  // A real spec runs a complex transform of half the length, so it is built for order - 1.
  const bool real = kind == kRealSpecKind;
  VectorStatus status = InitHalfComplexFFT(*spec, real ? order - 1 : order, sines, order);
  if (status == kStsOk && real) {
    // At order 10, 2 * quarter = 512 fits the limit, so the table holds 3 * 256 * 16 values. At
    // order 12, 2048 exceeds it, so no copies are made.
    const int copies = 2 * quarter <= kMaxCopiedSplitLength ? 2 : 0;
    spec->ForwardSplitTable = AllocateBlock<Complex64f>((1 + copies) * quarter * 16);
    if (spec->ForwardSplitTable != nullptr) {
      BuildForwardSplitTable(order, sines, spec->ForwardSplitTable);
      spec->InverseSplitTable = AllocateBlock<Complex64f>(quarter * 16);
    }
    // InverseSplitTable stays null if either allocation failed, since the record was zeroed, so
    // this one test covers both failures.
    if (spec->InverseSplitTable != nullptr)
      BuildInverseSplitTable(order, sines, spec->InverseSplitTable);
    else
      status = kStsMemAllocErr;
  }
  AlignedFree(sines);
  if (status != kStsOk) {
    ReleaseFFTSpec(spec);
    return status;
  }
  *ppFFTSpec = spec;
  return kStsOk;
}

VectorStatus FreeFFTSpec(std::int32_t kind, FFTSpec* pFFTSpec) {
  if (pFFTSpec == nullptr) return kStsNullPtrErr;
  if (pFFTSpec->kindId != kind) return kStsContextMatchErr;
  ReleaseFFTSpec(pFFTSpec);
  return kStsOk;
}

void ReleaseFFTSpec(FFTSpec* spec) {
  // Only owned records have their tables freed. Clearing kindId first means a record left in place
  // no longer matches a nonzero kind in FreeFFTSpec.
  spec->kindId = 0;
  if (spec->owned != 1) return;
  AlignedFree(spec->BitReverseTable);
  AlignedFree(spec->TwiddleTable);
  AlignedFree(spec->ForwardSplitTable);
  AlignedFree(spec->InverseSplitTable);
  AlignedFree(spec);
}

}  // namespace vx::fft
