#pragma once
// The real buffer: double-precision samples, 8 bytes each, item 0 first, in
// one 32-byte aligned block of a shared memory container. Every real pin
// carries it: de-interleaved channels, spectrum lines, generator output, the
// blocks queued into the mixer and the lines the waterfall keeps. Copies share
// the storage; a holder that changes the items first makes it its own
// (SLTypedBuffer.h: Read, Write, Modify), so a receiver wraps a buffer without
// copying and may change it freely.
//
// Saved files hold the items and nothing else: item i at offset 8 × i, as a
// little-endian IEEE-754 double; LoadFromFile reads GetByteSize bytes and does
// not resize.
//
// The vector operations take the item pointers by the copy-on-write rule
// (sources Read, a destination whose old values are used Modify, a destination
// that is overwritten Write) and call one vector entry over the whole count:
// N (this buffer's count) or "min" (the smaller of this buffer's and the other
// buffer's count). Items of a Write destination beyond min are undefined when
// the buffer was shared, unchanged otherwise. The entries' statuses are
// ignored: an empty buffer changes nothing.

#include <cstdint>

#include "dataflow/SLTypedBuffer.h"

namespace vx {

enum class TSLThresholdType { ttGreaterThan, ttLessThan };
enum class TSLAutoCorrType { actNormal, actBiased, actUnbiased };
enum class TSLNormType { ntL1Norm, ntL2Norm, ntCNorm };

class TSLRealBuffer;
using ISLRealBuffer = TSLRealBuffer;
class ISLRealBufferArray;
using ISLRealBufferAccess = ISLTypedBufferAccess<double>;
using TSLRealBufferAccess = TSLTypedBufferAccess<TSLRealBuffer, double>;

class TSLRealBuffer : public TSLTypedBuffer<TSLRealBuffer, double> {
 public:
  using TSLTypedBuffer::TSLTypedBuffer;

  // Results of Divide for a zero divisor: a positive dividend, a negative one.
  static constexpr double kPositiveOverZero = 1e15;
  static constexpr double kNegativeOverZero = -1e14;
  // The largest finite double: the missing-value sentinel the restricted extremes skip.
  static constexpr double kMissingValue = 1.7976931348623157e308;

  // `count` items of `value`.
  static IPtr<TSLRealBuffer> CreateValue(double value, std::uint32_t count);
  // Item i = data[i] / divider, converted to double first (data[i] itself for a
  // divider of exactly 1). EZeroDivide for a divider of 0 when there are items.
  // A null `data` leaves the items undefined.
  static IPtr<TSLRealBuffer> CreateByteData(const std::uint8_t* data, std::uint32_t count,
                                            double divider);
  static IPtr<TSLRealBuffer> CreateWordData(const std::uint16_t* data, std::uint32_t count,
                                            double divider);
  static IPtr<TSLRealBuffer> CreateSmallIntData(const std::int16_t* data, std::uint32_t count,
                                                double divider);
  static IPtr<TSLRealBuffer> CreateCardinalData(const std::uint32_t* data, std::uint32_t count,
                                                double divider);
  static IPtr<TSLRealBuffer> CreateIntegerData(const std::int32_t* data, std::uint32_t count,
                                               double divider);
  static IPtr<TSLRealBuffer> CreateInt64Data(const std::int64_t* data, std::uint32_t count,
                                             double divider);
  static IPtr<TSLRealBuffer> CreateUInt64Data(const std::uint64_t* data, std::uint32_t count,
                                              double divider);
  // The floats widened.
  static IPtr<TSLRealBuffer> CreateSingleData(const float* data, std::uint32_t count);
  // Room for the array's buffer length × buffer count items (SLRealBufferArray.h),
  // contents undefined; nothing is copied.
  static IPtr<TSLRealBuffer> CreateBufferArray(ISLRealBufferArray& other);

  // quotients[i] /= divisors[i] for `count` items; a zero divisor gives
  // kPositiveOverZero for a positive dividend, kNegativeOverZero for a
  // negative one and 0 for 0. Divide and the buffer arrays divide this way.
  static void DivideReplacingZeroDivisors(const double* divisors, double* quotients,
                                          std::int32_t count);

  // Generators and element-wise arithmetic.
  // Item n = magnitude × sin(π n² / (2N)); a single item is 0.
  void VectorJaehne(double magnitude);
  // this[i] op= right[i] for i < min.
  void Add(TSLRealBuffer& right);
  void Subtract(TSLRealBuffer& right);
  void Multiply(TSLRealBuffer& right);
  // As the others; a zero divisor gives kPositiveOverZero for a positive
  // dividend, kNegativeOverZero for a negative one and 0 for 0.
  void Divide(TSLRealBuffer& right);
  void SetValue(double value);
  // Every item op= value; nothing at all (not even the copy) for 0 (add,
  // subtract), 1 (multiply), 0 and 1 (divide).
  void AddValue(double value);
  void SubtractValue(double value);
  void MultiplyValue(double value);
  void DivideValue(double value);
  void Zero();

  // Conversions to and from caller memory of at least N elements.
  // Rounded to nearest (halves to even) or truncated, saturated to 32 bits.
  void ToInt(std::int32_t* out, bool round);
  // Rounded (halves to even) or truncated; the low 16 bits are kept, so
  // 40000.0 gives −25536. NaN gives 0.
  void ToShort(std::int16_t* out, bool round);
  void ToSingle(float* out);
  void FromInt(const std::int32_t* in);
  void FromShort(const std::int16_t* in);
  void FromSingle(const float* in);

  // this[i] = (src[i] − offset) / factor for i < min; nothing is written for a
  // |factor| below the smallest normal double.
  void NormalizeFrom(TSLRealBuffer& src, double offset, double factor);
  // The same in place over all items; unchanged for an unusable factor.
  void Normalize(double offset, double factor);
  // Σ right[i] × this[i] over min items; 0 when there are none.
  double Dot(TSLRealBuffer& right);
  // ttGreaterThan: items above `threshold` become it; ttLessThan: items below.
  void Threshold(double threshold, TSLThresholdType type);
  // The same from src over N items. ERangeError when src has fewer.
  void ThresholdFrom(TSLRealBuffer& src, double threshold, TSLThresholdType type);
  void Sqr();
  void SqrFrom(TSLRealBuffer& src);
  void Sqrt();
  void SqrtFrom(TSLRealBuffer& src);
  void Abs();
  void AbsFrom(TSLRealBuffer& src);
  void Exp();
  void ExpFrom(TSLRealBuffer& src);
  void Ln();
  void LnFrom(TSLRealBuffer& src);

  // Correlation and convolution; `src` may be this buffer itself.
  // Lags 0 … N − 1 of the auto-correlation of src's first N items;
  // actBiased divides lag k by N, actUnbiased by N − k. ERangeError when src
  // has fewer than N items.
  void AutoCorr(TSLRealBuffer& src, TSLAutoCorrType type);
  // Lags loLag … loLag + N − 1 of the cross-correlation of src1 and src2.
  void CrossCorr(TSLRealBuffer& src1, TSLRealBuffer& src2, std::int32_t loLag);
  // Resizes to src N + h N − 1 items holding the linear convolution; empty
  // when either is empty.
  void Convolve(TSLRealBuffer& src, TSLRealBuffer& h);

  // Statistics; 0 where the count does not allow a result.
  double Mean();
  // Sample standard deviation (divisor N − 1).
  double StdDev();
  // L1, L2 or largest |src[i] − this[i]| over N items. ERangeError when src
  // has fewer.
  double Norm(TSLRealBuffer& src, TSLNormType type);
  double GetMinValue();
  double GetMaxValue();
  double Min() { return GetMinValue(); }
  double Max() { return GetMaxValue(); }
  // The extreme and its first index; 0 and index 0 for an empty buffer.
  double GetMinIndex(std::int32_t& index);
  double GetMaxIndex(std::int32_t& index);
  // The extreme of items [indexBegin, indexEnd): negative indices become 0,
  // indexEnd is cut to N and indexBegin to N − 1; 0 when no item is left.
  double GetMin(std::int32_t indexBegin, std::int32_t indexEnd);
  double GetMax(std::int32_t indexBegin, std::int32_t indexEnd);
  // The extreme of items [indexBegin, indexEnd], both cut to N − 1 (negative
  // ones to 0), skipping the ±kMissingValue sentinels; a sentinel as first
  // item starts the result at 0 (for the minimum also any item not above
  // −kMissingValue). 0 for an empty buffer or a reversed range.
  double GetMinRestricted(std::int32_t indexBegin, std::int32_t indexEnd);
  double GetMaxRestricted(std::int32_t indexBegin, std::int32_t indexEnd);
  // Every item equals `value` exactly (true for an empty buffer).
  bool IsEqualToValue(double value);
};

}  // namespace vx
