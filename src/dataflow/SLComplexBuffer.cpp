/*
 * Implements the complex buffer's vector operations, mostly by passing its items to the
 * dispatcher's complex-double entries through the shared steps of SLBufferOperations.h. Per-item
 * real results go to a new real buffer of the same length. The in-place forms change this buffer,
 * and the From forms write it from a source that may be this buffer itself. Elementwise pairs work
 * on the items both buffers have. Mean and IsEqualToValue loop here without an entry.
 */
#include "dataflow/SLComplexBuffer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "dataflow/SLBufferOperations.h"
#include "vectormath/filter/CorrelationRows.h"
#include "vectormath/float/ArithmeticRows.h"
#include "vectormath/float/ElementwiseRows.h"
#include "vectormath/float/StatisticsRows.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

namespace dispatch = SLBasicDispatcher;
using namespace buffer_operations;

// The threshold entries' relations.
constexpr std::int32_t kRelationLess = 0;
constexpr std::int32_t kRelationGreater = 4;

// Only ttGreaterThan selects the greater relation; every other threshold type falls back to the
// less relation.
std::int32_t RelationOf(TSLThresholdType type) {
  return type == TSLThresholdType::ttGreaterThan ? kRelationGreater : kRelationLess;
}

// A new real buffer of N items written by entry(items, reals, N).
template <class Entry>
IPtr<TSLRealBuffer> RealsOf(TSLComplexBuffer& self, const Entry& entry) {
  // The real buffer is sized to this buffer's item count, so an empty complex buffer yields an
  // empty real buffer; one real is written per complex item.
  const IPtr<TSLRealBuffer> reals = TSLRealBuffer::CreateSize(self.GetSize());
  entry(self.Read(), reals->Write(), CountOf(self));
  return reals;
}

}  // namespace

IPtr<TSLComplexBuffer> TSLComplexBuffer::CreateValue(TOWRealComplex value, std::uint32_t count) {
  IPtr<TSLComplexBuffer> buffer = CreateSize(count);
  buffer->SetValue(value);
  return buffer;
}

// Packs the two parts into one value and defers to the other CreateValue, which sizes the buffer
// and fills every item.
IPtr<TSLComplexBuffer> TSLComplexBuffer::CreateValue(double real, double imaginary,
                                                     std::uint32_t count) {
  return CreateValue(TOWRealComplex{real, imaginary}, count);
}

IPtr<TSLRealBuffer> TSLComplexBuffer::GetReal() {
  return RealsOf(*this, dispatch::ippsReal_64fc);
}

IPtr<TSLRealBuffer> TSLComplexBuffer::GetImaginary() {
  return RealsOf(*this, dispatch::ippsImag_64fc);
}

IPtr<TSLRealBuffer> TSLComplexBuffer::Phase() {
  return RealsOf(*this, dispatch::ippsPhase_64fc);
}

IPtr<TSLRealBuffer> TSLComplexBuffer::Magnitude() {
  return RealsOf(*this, dispatch::ippsMagnitude_64fc);
}

IPtr<TSLRealBuffer> TSLComplexBuffer::PowerSpectrum() {
  return RealsOf(*this, dispatch::ippsPowerSpectr_64fc);
}

// Items beyond the shorter buffer's count keep their values: a 5-item buffer plus a 3-item one
// changes only its first 3 items. The right buffer is only read.
void TSLComplexBuffer::Add(TSLComplexBuffer& right) {
  CombineWith(*this, right, dispatch::ippsAdd_64fc_I);
}

void TSLComplexBuffer::Subtract(TSLComplexBuffer& right) {
  CombineWith(*this, right, dispatch::ippsSub_64fc_I);
}

void TSLComplexBuffer::Multiply(TSLComplexBuffer& right) {
  CombineWith(*this, right, dispatch::ippsMul_64fc_I);
}

void TSLComplexBuffer::Divide(TSLComplexBuffer& right) {
  CombineWith(*this, right, dispatch::ippsDiv_64fc_I);
}

// The same complex constant meets every item; real and imaginary are packed into one
// TOWRealComplex first.
void TSLComplexBuffer::AddValue(double real, double imaginary) {
  CombineWithValue(*this, TOWRealComplex{real, imaginary}, dispatch::ippsAddC_64fc_I);
}

void TSLComplexBuffer::SubtractValue(double real, double imaginary) {
  CombineWithValue(*this, TOWRealComplex{real, imaginary}, dispatch::ippsSubC_64fc_I);
}

void TSLComplexBuffer::MultiplyValue(double real, double imaginary) {
  CombineWithValue(*this, TOWRealComplex{real, imaginary}, dispatch::ippsMulC_64fc_I);
}

void TSLComplexBuffer::DivideValue(double real, double imaginary) {
  CombineWithValue(*this, TOWRealComplex{real, imaginary}, dispatch::ippsDivC_64fc_I);
}

// The result length is the shorter of the two part buffers: 4 real and 6 imaginary items give 4
// complex items, and the extra imaginaries are ignored. Resize need not keep the old items, since
// all of them are overwritten.
void TSLComplexBuffer::SetBuffer(TSLRealBuffer& real, TSLRealBuffer& imaginary) {
  const std::int32_t count = MinCount(real, imaginary);
  Resize(static_cast<std::uint32_t>(count), false);
  dispatch::ippsRealToCplx_64f(real.Read(), imaginary.Read(), Write(), count);
}

void TSLComplexBuffer::SetValue(TOWRealComplex value) {
  dispatch::ippsSet_64fc(value, Write(), CountOf(*this));
}

void TSLComplexBuffer::Zero() {
  dispatch::ippsZero_64fc(Write(), CountOf(*this));
}

// Writes as many items as both buffers have. `src` may be this buffer, which ApplyFrom then reads
// through a second owner while this one is written.
void TSLComplexBuffer::NormalizeFrom(TSLComplexBuffer& src, TOWRealComplex offset, double factor) {
  ApplyFrom(*this, src, MinCount(*this, src), dispatch::ippsNormalize_64fc, offset, factor);
}

void TSLComplexBuffer::Normalize(TOWRealComplex offset, double factor) {
  // The entry refuses such a factor and writes nothing; the Write below would
  // then leave this buffer on fresh, undefined storage.
  if (std::fabs(factor) < DBL_MIN) return;
  NormalizeFrom(*this, offset, factor);
}

// Passes `src` first and this buffer second, over the items both have. An empty pair returns the
// initial zero, because the entry then writes nothing.
TOWRealComplex TSLComplexBuffer::Dot(TSLComplexBuffer& src) {
  return ResultOf(TOWRealComplex{0, 0}, dispatch::ippsDotProd_64fc, src.Read(), Read(),
                  MinCount(*this, src));
}

// Changes every item in place against the real threshold, with the relation that RelationOf picks
// for `type`.
void TSLComplexBuffer::Threshold(double threshold, TSLThresholdType type) {
  ApplyInPlace(*this, dispatch::ippsThreshold_64fc_I, threshold, RelationOf(type));
}

void TSLComplexBuffer::ThresholdFrom(TSLComplexBuffer& src, double threshold,
                                     TSLThresholdType type) {
  // Every item of this buffer is written from `src`, so `src` must hold at least as many items. A
  // shorter `src` raises ERangeError before anything changes.
  RequireItemsOf(src, *this);
  ApplyFrom(*this, src, CountOf(*this), dispatch::ippsThreshold_64fc, threshold, RelationOf(type));
}

void TSLComplexBuffer::Sqr() {
  ApplyInPlace(*this, dispatch::ippsSqr_64fc_I);
}

void TSLComplexBuffer::SqrFrom(TSLComplexBuffer& src) {
  ApplyFrom(*this, src, MinCount(*this, src), dispatch::ippsSqr_64fc);
}

void TSLComplexBuffer::Sqrt() {
  ApplyInPlace(*this, dispatch::ippsSqrt_64fc_I);
}

void TSLComplexBuffer::SqrtFrom(TSLComplexBuffer& src) {
  ApplyFrom(*this, src, MinCount(*this, src), dispatch::ippsSqrt_64fc);
}

// Averages the absolute values of the real parts and of the imaginary parts separately, not the
// signed items: (1, −2) and (−3, 4) give (2, 3). An empty buffer gives (0, 0) rather than dividing
// by zero.
TOWRealComplex TSLComplexBuffer::Mean() {
  const std::uint32_t count = GetSize();
  if (count == 0) return {0, 0};
  const TOWRealComplex* items = Read();
  TOWRealComplex sum{0, 0};
  for (std::uint32_t i = 0; i < count; ++i) {
    sum.re += std::fabs(items[i].re);
    sum.im += std::fabs(items[i].im);
  }
  return {sum.re / count, sum.im / count};
}

void TSLComplexBuffer::AutoCorr(TSLComplexBuffer& src, TSLAutoCorrType type) {
  RequireItemsOf(src, *this);
  // actBiased selects the NormA entry, actUnbiased the NormB entry, and any other type the
  // unnormalized one. The reference stays bound to the chosen entry for the lambda below.
  const auto& entry = type == TSLAutoCorrType::actBiased     ? dispatch::ippsAutoCorr_NormA_64fc
                      : type == TSLAutoCorrType::actUnbiased ? dispatch::ippsAutoCorr_NormB_64fc
                                                             : dispatch::ippsAutoCorr_64fc;
  const std::int32_t count = CountOf(*this);
  ApplyFrom(*this, src, count,
            [&entry](const TOWRealComplex* items, TOWRealComplex* lags, std::int32_t n) {
              // Reads n source items and writes n lags, where n is this buffer's count;
              // RequireItemsOf has made sure `src` has at least that many.
              return entry(items, n, lags, n);
            });
}

void TSLComplexBuffer::CrossCorr(TSLComplexBuffer& src1, TSLComplexBuffer& src2,
                                 std::int32_t loLag) {
  // Either source may be this buffer. Such a source is read through a second owner, so that Write,
  // which may move this buffer to new storage, leaves the items being read in place. Each source
  // is read over its full count; this buffer's count sets how many lags, from `loLag` on, are
  // written.
  const IPtr<TSLComplexBuffer> first = ReadableWhileWriting(src1, *this);
  const IPtr<TSLComplexBuffer> second = ReadableWhileWriting(src2, *this);
  dispatch::ippsCrossCorr_64fc(first->Read(), CountOf(*first), second->Read(), CountOf(*second),
                               Write(), CountOf(*this), loLag);
}

// Compares both parts of each item exactly; an empty buffer gives true.
bool TSLComplexBuffer::IsEqualToValue(TOWRealComplex value) {
  const TOWRealComplex* items = Read();
  return std::all_of(items, items + GetSize(),
                     [value](const TOWRealComplex& item) { return item == value; });
}

}  // namespace vx
