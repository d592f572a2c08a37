// The vector operations of the real buffer: each takes its pointers by the
// copy-on-write rule and calls one vector entry through its dispatch slot.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "dataflow/SLRealBuffer.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/filter/CorrelationRows.h"
#include "vectormath/float/ArithmeticRows.h"
#include "vectormath/float/ElementwiseRows.h"
#include "vectormath/float/ExpLnRows.h"
#include "vectormath/float/GeneratorRows.h"
#include "vectormath/float/StatisticsRows.h"
#include "vectormath/integer/ConversionRows.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

namespace dispatch = SLBasicDispatcher;

// The threshold entries' relations.
constexpr std::int32_t kRelationLess = 0;
constexpr std::int32_t kRelationGreater = 4;

// Item counts fit the entries' signed counts: a block never exceeds 2^31 − 1 bytes.
std::int32_t CountOf(TSLRealBuffer& buffer) {
  return static_cast<std::int32_t>(buffer.GetSize());
}

std::int32_t MinCount(TSLRealBuffer& a, TSLRealBuffer& b) {
  // For example, sizes 5 and 3 give 3.
  return std::min(CountOf(a), CountOf(b));
}

// ERangeError unless `src` holds at least as many items as `self`.
void RequireItemsOf(TSLRealBuffer& src, TSLRealBuffer& self) {
  if (src.GetSize() < self.GetSize()) {
    throw ERangeError(Format("Source holds %u items, %u needed", src.GetSize(), self.GetSize()));
  }
}

// The buffer to read `source`'s items from while `self` is written: `source`
// itself or, when it is `self`, a second owner of its items, so that writing
// `self` moves it to new storage and leaves the items being read in place.
IPtr<TSLRealBuffer> ReadableWhileWriting(TSLRealBuffer& source, TSLRealBuffer& self) {
  return &source == &self ? TSLRealBuffer::CreateEx(self) : IPtr<TSLRealBuffer>(&source);
}

// self[i] = self[i] op right[i] for the items both have.
template <class Entry>
VectorStatus CombineWith(TSLRealBuffer& self, TSLRealBuffer& right, const Entry& entry) {
  const double* source = right.Read();
  // Modify keeps the existing items, which the in-place entry reads as its left operand. Only
  // MinCount items change, so with 5 items and a 3-item right, items 3 and 4 stay as they were.
  return entry(source, self.Modify(), MinCount(self, right));
}

// self[i] = self[i] op value for every item; nothing for the identity value.
template <class Entry>
void CombineWithValue(TSLRealBuffer& self, double value, double identity, const Entry& entry) {
  // Returning before Modify leaves the storage untouched for a neutral value, such as AddValue(0)
  // or MultiplyValue(1).
  if (value == identity) return;
  entry(value, self.Modify(), CountOf(self));
}

// self[i] = f(self[i]) for every item.
template <class Entry, class... Extra>
void ApplyInPlace(TSLRealBuffer& self, const Entry& entry, Extra... extra) {
  // Modify is used rather than Write because each item is read before it is replaced.
  entry(self.Modify(), CountOf(self), extra...);
}

// self[i] = f(src[i]) for the items both have.
template <class Entry, class... Extra>
void ApplyFrom(TSLRealBuffer& self, TSLRealBuffer& src, const Entry& entry, Extra... extra) {
  const double* source = src.Read();
  // The source pointer is taken before Write, and only MinCount items are written.
  entry(source, self.Write(), MinCount(self, src), extra...);
}

// The entry's single result, 0 when it gives none.
template <class Entry, class... Extra>
double ResultOf(const Entry& entry, Extra... extra) {
  // Starting at 0 gives the documented result when the entry writes nothing.
  double result = 0;
  entry(extra..., &result);
  return result;
}

// The extreme and its first index; 0 and index 0 when there is none.
template <class Entry>
double ExtremeWithIndex(TSLRealBuffer& self, std::int32_t& index, const Entry& entry) {
  double result = 0;
  // Both outputs are preset, so an entry that writes neither leaves 0 and index 0.
  index = 0;
  entry(self.Read(), CountOf(self), &result, &index);
  return result;
}

// The extreme of items [indexBegin, indexEnd) after clipping; 0 when none is left.
template <class Entry>
double ExtremeOfRange(TSLRealBuffer& self, std::int32_t indexBegin, std::int32_t indexEnd,
                      const Entry& entry) {
  const std::int32_t count = CountOf(self);
  if (count == 0) return 0;
  // With 10 items, begin -3 and end 20 become 0 and 10, covering every item. Begin 12 becomes 9,
  // which leaves one item. Begin 4 with end 4 leaves none and yields 0.
  indexBegin = std::min(std::max(indexBegin, 0), count - 1);
  indexEnd = std::min(std::max(indexEnd, 0), count);
  if (indexEnd <= indexBegin) return 0;
  return ResultOf(entry, self.Read() + indexBegin, indexEnd - indexBegin);
}

bool IsMissing(double value) {
  return value == TSLRealBuffer::kMissingValue || value == -TSLRealBuffer::kMissingValue;
}

// The extreme of items [indexBegin, indexEnd] after clipping, skipping the
// missing-value sentinels. The result starts at the first item, or at 0 when
// `unusable` holds for it; `better`(a, b) says that a replaces b.
template <class Unusable, class Better>
double RestrictedExtreme(TSLRealBuffer& self, std::int32_t indexBegin, std::int32_t indexEnd,
                         Unusable unusable, Better better) {
  const std::int32_t count = CountOf(self);
  if (count == 0) return 0;
  indexBegin = std::min(std::max(indexBegin, 0), count - 1);
  // Unlike ExtremeOfRange, the end here is inclusive and clipped to the last index: with 5 items,
  // begin 2 and end 2 cover item 2 alone.
  indexEnd = std::min(std::max(indexEnd, 0), count - 1);
  if (indexEnd < indexBegin) return 0;
  const double* items = self.Read();
  // The first item is judged by `unusable` rather than by IsMissing, and the loop starts one past
  // it.
  double result = unusable(items[indexBegin]) ? 0 : items[indexBegin];
  for (std::int32_t i = indexBegin + 1; i <= indexEnd; ++i) {
    // A sentinel never becomes the result; if every later item is missing, the result stays the
    // first item or 0.
    if (!IsMissing(items[i]) && better(items[i], result)) result = items[i];
  }
  return result;
}

}  // namespace

void TSLRealBuffer::VectorJaehne(double magnitude) {
  // Write is enough here because the entry produces every item.
  dispatch::ippsVectorJaehne_64f(Write(), CountOf(*this), magnitude);
}

void TSLRealBuffer::Add(TSLRealBuffer& right) {
  CombineWith(*this, right, dispatch::ippsAdd_64f_I);
}

void TSLRealBuffer::Subtract(TSLRealBuffer& right) {
  CombineWith(*this, right, dispatch::ippsSub_64f_I);
}

void TSLRealBuffer::Multiply(TSLRealBuffer& right) {
  CombineWith(*this, right, dispatch::ippsMul_64f_I);
}

void TSLRealBuffer::Divide(TSLRealBuffer& right) {
  // When right is this buffer, the second owner lets Modify below move this buffer away, so the
  // divisors keep their original values.
  const IPtr<TSLRealBuffer> divisors = ReadableWhileWriting(right, *this);
  const double* divisor = divisors->Read();
  DivideReplacingZeroDivisors(divisor, Modify(), MinCount(*this, *divisors));
}

void TSLRealBuffer::DivideReplacingZeroDivisors(const double* divisors, double* quotients,
                                                std::int32_t count) {
  // The repair pass runs only when the entry reports division by zero; any other status returns at
  // once.
  if (dispatch::ippsDiv_64f_I(divisors, quotients, count) != kStsWarnDivByZero) return;
  for (std::int32_t i = 0; i < count; ++i) {
    if (divisors[i] != 0) continue;
    // A NaN quotient at a zero divisor becomes 0; any other quotient becomes the replacement for
    // its sign. For example, 3/0 gives kPositiveOverZero and -3/0 gives kNegativeOverZero.
    if (std::isnan(quotients[i])) {
      quotients[i] = 0;
    } else {
      quotients[i] = quotients[i] > 0 ? kPositiveOverZero : kNegativeOverZero;
    }
  }
}

void TSLRealBuffer::SetValue(double value) {
  // Write rather than Modify, because every item is overwritten and the old items need not be
  // kept.
  dispatch::ippsSet_64f(value, Write(), CountOf(*this));
}

void TSLRealBuffer::AddValue(double value) {
  CombineWithValue(*this, value, 0, dispatch::ippsAddC_64f_I);
}

void TSLRealBuffer::SubtractValue(double value) {
  CombineWithValue(*this, value, 0, dispatch::ippsSubC_64f_I);
}

void TSLRealBuffer::MultiplyValue(double value) {
  CombineWithValue(*this, value, 1, dispatch::ippsMulC_64f_I);
}

void TSLRealBuffer::DivideValue(double value) {
  // A zero divisor returns here, so the buffer is left unchanged.
  if (value == 0) return;
  CombineWithValue(*this, value, 1, dispatch::ippsDivC_64f_I);
}

void TSLRealBuffer::Zero() {
  dispatch::ippsZero_64f(Write(), CountOf(*this));
}

void TSLRealBuffer::ToInt(std::int32_t* out, bool round) {
  dispatch::ippsConvert_64f32s_Sfs(Read(), out, CountOf(*this), round ? 1 : 0, 0);
}

void TSLRealBuffer::ToShort(std::int16_t* out, bool round) {
  const double* items = Read();
  for (std::int32_t i = 0; i < CountOf(*this); ++i) {
    const std::int64_t whole =
        round ? RoundToInt<std::int64_t>(items[i]) : TruncToInt<std::int64_t>(items[i]);
    // Narrowing through uint16 keeps the low 16 bits: 70000 becomes 4464, and -1 stays -1. `out`
    // must hold at least this buffer's item count.
    out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(whole));
  }
}

void TSLRealBuffer::ToSingle(float* out) {
  dispatch::ippsConvert_64f32f(Read(), out, CountOf(*this));
}

void TSLRealBuffer::FromInt(const std::int32_t* in) {
  // `in` must hold at least this buffer's item count, since the entry reads that many.
  dispatch::ippsConvert_32s64f(in, Write(), CountOf(*this));
}

void TSLRealBuffer::FromShort(const std::int16_t* in) {
  dispatch::ippsConvert_16s64f_Sfs(in, Write(), CountOf(*this), 0);
}

void TSLRealBuffer::FromSingle(const float* in) {
  dispatch::ippsConvert_32f64f(in, Write(), CountOf(*this));
}

void TSLRealBuffer::NormalizeFrom(TSLRealBuffer& src, double offset, double factor) {
  // Because this goes through ApplyFrom, only the items both buffers have are written.
  ApplyFrom(*this, src, dispatch::ippsNormalize_64f, offset, factor);
}

void TSLRealBuffer::Normalize(double offset, double factor) {
  // The entry refuses such a factor and writes nothing; the Write below would
  // then leave this buffer on fresh, undefined storage.
  if (std::fabs(factor) < DBL_MIN) return;
  // A second owner keeps the old items as the source while this buffer's
  // Write moves it to fresh storage.
  const IPtr<TSLRealBuffer> source = CreateEx(*this);
  NormalizeFrom(*source, offset, factor);
}

double TSLRealBuffer::Dot(TSLRealBuffer& right) {
  // Only the items both buffers have enter the sum.
  return ResultOf(dispatch::ippsDotProd_64f, right.Read(), Read(), MinCount(*this, right));
}

void TSLRealBuffer::Threshold(double threshold, TSLThresholdType type) {
  // Any type other than ttGreaterThan selects the less-than relation.
  ApplyInPlace(*this, dispatch::ippsThreshold_64f_I, threshold,
               type == TSLThresholdType::ttGreaterThan ? kRelationGreater : kRelationLess);
}

void TSLRealBuffer::ThresholdFrom(TSLRealBuffer& src, double threshold, TSLThresholdType type) {
  // The check comes before Write, so a short source raises with this buffer unchanged.
  RequireItemsOf(src, *this);
  ApplyFrom(*this, src, dispatch::ippsThreshold_64f, threshold,
            type == TSLThresholdType::ttGreaterThan ? kRelationGreater : kRelationLess);
}

void TSLRealBuffer::Sqr() {
  ApplyInPlace(*this, dispatch::ippsSqr_64f_I);
}

void TSLRealBuffer::SqrFrom(TSLRealBuffer& src) {
  ApplyFrom(*this, src, dispatch::ippsSqr_64f);
}

void TSLRealBuffer::Sqrt() {
  ApplyInPlace(*this, dispatch::ippsSqrt_64f_I);
}

void TSLRealBuffer::SqrtFrom(TSLRealBuffer& src) {
  ApplyFrom(*this, src, dispatch::ippsSqrt_64f);
}

void TSLRealBuffer::Abs() {
  ApplyInPlace(*this, dispatch::ippsAbs_64f_I);
}

void TSLRealBuffer::AbsFrom(TSLRealBuffer& src) {
  ApplyFrom(*this, src, dispatch::ippsAbs_64f);
}

void TSLRealBuffer::Exp() {
  ApplyInPlace(*this, dispatch::ippsExp_64f_I);
}

void TSLRealBuffer::ExpFrom(TSLRealBuffer& src) {
  ApplyFrom(*this, src, dispatch::ippsExp_64f);
}

void TSLRealBuffer::Ln() {
  ApplyInPlace(*this, dispatch::ippsLn_64f_I);
}

void TSLRealBuffer::LnFrom(TSLRealBuffer& src) {
  ApplyFrom(*this, src, dispatch::ippsLn_64f);
}

void TSLRealBuffer::AutoCorr(TSLRealBuffer& src, TSLAutoCorrType type) {
  RequireItemsOf(src, *this);
  // actBiased and actUnbiased pick the two normalized entries; any other type picks the plain
  // entry.
  const auto& entry = type == TSLAutoCorrType::actBiased     ? dispatch::ippsAutoCorr_NormA_64f
                      : type == TSLAutoCorrType::actUnbiased ? dispatch::ippsAutoCorr_NormB_64f
                                                             : dispatch::ippsAutoCorr_64f;
  const IPtr<TSLRealBuffer> source = ReadableWhileWriting(src, *this);
  const double* items = source->Read();
  // The source length passed is this buffer's count, which RequireItemsOf made no larger than the
  // source's. MinCount is that same count here, so it also sets the number of lags.
  entry(items, CountOf(*this), Write(), MinCount(*this, *source));
}

void TSLRealBuffer::CrossCorr(TSLRealBuffer& src1, TSLRealBuffer& src2, std::int32_t loLag) {
  const IPtr<TSLRealBuffer> first = ReadableWhileWriting(src1, *this);
  const IPtr<TSLRealBuffer> second = ReadableWhileWriting(src2, *this);
  // Both sources are secured before Write can move this buffer. The result fills this buffer's
  // whole count, starting at lag loLag.
  dispatch::ippsCrossCorr_64f(first->Read(), CountOf(*first), second->Read(), CountOf(*second),
                              Write(), CountOf(*this), loLag);
}

void TSLRealBuffer::Convolve(TSLRealBuffer& src, TSLRealBuffer& h) {
  // An empty input gives an empty result. The check also keeps the unsigned size sum below from
  // becoming 0 − 1.
  if (src.GetSize() == 0 || h.GetSize() == 0) {
    Resize(0, false);
    return;
  }
  const IPtr<TSLRealBuffer> first = ReadableWhileWriting(src, *this);
  const IPtr<TSLRealBuffer> second = ReadableWhileWriting(h, *this);
  // This is the full convolution length, so 4 and 3 items give 6. Resize runs after the second
  // owners exist, so a source that is this buffer keeps its items.
  Resize(first->GetSize() + second->GetSize() - 1, false);
  dispatch::ippsConv_64f(first->Read(), CountOf(*first), second->Read(), CountOf(*second), Write());
}

double TSLRealBuffer::Mean() {
  return ResultOf(dispatch::ippsMean_64f, Read(), CountOf(*this));
}

double TSLRealBuffer::StdDev() {
  return ResultOf(dispatch::ippsStdDev_64f, Read(), CountOf(*this));
}

double TSLRealBuffer::Norm(TSLRealBuffer& src, TSLNormType type) {
  // Both buffers contribute this buffer's count of items, which RequireItemsOf keeps within the
  // source.
  RequireItemsOf(src, *this);
  const auto& entry = type == TSLNormType::ntL1Norm   ? dispatch::ippsNormDiff_L1_64f
                      : type == TSLNormType::ntL2Norm ? dispatch::ippsNormDiff_L2_64f
                                                      : dispatch::ippsNormDiff_Inf_64f;
  return ResultOf(entry, src.Read(), Read(), CountOf(*this));
}

double TSLRealBuffer::GetMinValue() {
  return ResultOf(dispatch::ippsMin_64f, Read(), CountOf(*this));
}

double TSLRealBuffer::GetMaxValue() {
  return ResultOf(dispatch::ippsMax_64f, Read(), CountOf(*this));
}

double TSLRealBuffer::GetMinIndex(std::int32_t& index) {
  return ExtremeWithIndex(*this, index, dispatch::ippsMinIndx_64f);
}

double TSLRealBuffer::GetMaxIndex(std::int32_t& index) {
  return ExtremeWithIndex(*this, index, dispatch::ippsMaxIndx_64f);
}

double TSLRealBuffer::GetMin(std::int32_t indexBegin, std::int32_t indexEnd) {
  // indexEnd is exclusive here, unlike in GetMinRestricted.
  return ExtremeOfRange(*this, indexBegin, indexEnd, dispatch::ippsMin_64f);
}

double TSLRealBuffer::GetMax(std::int32_t indexBegin, std::int32_t indexEnd) {
  return ExtremeOfRange(*this, indexBegin, indexEnd, dispatch::ippsMax_64f);
}

double TSLRealBuffer::GetMinRestricted(std::int32_t indexBegin, std::int32_t indexEnd) {
  return RestrictedExtreme(
      *this, indexBegin, indexEnd,
      [](double first) { return !(first > -kMissingValue) || first == kMissingValue; },
      [](double a, double b) { return a < b; });
}

double TSLRealBuffer::GetMaxRestricted(std::int32_t indexBegin, std::int32_t indexEnd) {
  // For the maximum, the first item is refused only when it is exactly a sentinel.
  return RestrictedExtreme(*this, indexBegin, indexEnd, IsMissing,
                           [](double a, double b) { return a > b; });
}

bool TSLRealBuffer::IsEqualToValue(double value) {
  const double* items = Read();
  // An empty buffer answers true, and a NaN value never matches any item.
  return std::all_of(items, items + CountOf(*this), [value](double item) { return item == value; });
}

}  // namespace vx
