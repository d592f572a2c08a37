#pragma once
// The complex buffer: complex values, each a pair of doubles (real part, then
// imaginary part, 16 bytes), item 0 first, in one block of a shared memory
// container. The spectrum component keeps each forward transform in one.
// Copies share the storage; a holder that changes the items first makes it its
// own (SLTypedBuffer.h).
//
// The operations take their pointers by the copy-on-write rule and call one
// vector entry over N (this buffer's count) or "min" (the smaller of this
// buffer's and the other buffer's count) items; the entries' statuses are
// ignored. The value operations always run, also for a neutral value.

#include <cstdint>

#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLTypedBuffer.h"
#include "vectormath/binding/VectorTypes.h"

namespace vx {

// The pin library's complex record: re is its Real part, im its Imaginary part.
using TOWRealComplex = Complex64f;

class TSLComplexBuffer;
using ISLComplexBuffer = TSLComplexBuffer;
using ISLComplexBufferAccess = ISLTypedBufferAccess<TOWRealComplex>;
using TSLComplexBufferAccess = TSLTypedBufferAccess<TSLComplexBuffer, TOWRealComplex>;

class TSLComplexBuffer : public TSLTypedBuffer<TSLComplexBuffer, TOWRealComplex> {
 public:
  using TSLTypedBuffer::TSLTypedBuffer;

  // `count` items of `value`.
  static IPtr<TSLComplexBuffer> CreateValue(TOWRealComplex value, std::uint32_t count);
  static IPtr<TSLComplexBuffer> CreateValue(double real, double imaginary, std::uint32_t count);

  // Item `index` into `result`. ERangeError outside the items.
  void GetItemProc(std::int32_t index, TOWRealComplex& result) { result = GetItem(index); }

  // New real buffers of N items: the real parts, the imaginary parts,
  // atan2(imaginary, real), the magnitudes and the squared magnitudes.
  IPtr<TSLRealBuffer> GetReal();
  IPtr<TSLRealBuffer> GetImaginary();
  IPtr<TSLRealBuffer> Phase();
  IPtr<TSLRealBuffer> Magnitude();
  IPtr<TSLRealBuffer> PowerSpectrum();

  // this[i] op= right[i] for i < min (complex products and quotients).
  void Add(TSLComplexBuffer& right);
  void Subtract(TSLComplexBuffer& right);
  void Multiply(TSLComplexBuffer& right);
  void Divide(TSLComplexBuffer& right);
  // Every item op= (real, imaginary). DivideValue by 0 changes no item.
  void AddValue(double real, double imaginary);
  void SubtractValue(double real, double imaginary);
  void MultiplyValue(double real, double imaginary);
  void DivideValue(double real, double imaginary);
  // Resizes to the smaller count of the two real buffers, item i = (real[i], imaginary[i]).
  void SetBuffer(TSLRealBuffer& real, TSLRealBuffer& imaginary);
  void SetValue(double real, double imaginary) { SetValue(TOWRealComplex{real, imaginary}); }
  void SetValue(TOWRealComplex value);
  void Zero();

  // this[i] = (src[i] − offset) / factor for i < min; nothing is written for a
  // |factor| below the smallest normal double.
  void NormalizeFrom(TSLComplexBuffer& src, TOWRealComplex offset, double factor);
  // The same in place over all items; unchanged for an unusable factor.
  void Normalize(TOWRealComplex offset, double factor);
  // Σ src[i] × this[i] over min items (no conjugation); (0, 0) for none.
  TOWRealComplex Dot(TSLComplexBuffer& src);
  // ttGreaterThan: items whose magnitude exceeds `threshold` are scaled down
  // to it; ttLessThan: items below it are scaled up; the phase stays. A
  // negative threshold changes nothing.
  void Threshold(double threshold, TSLThresholdType type);
  // The same from src over N items. ERangeError when src has fewer.
  void ThresholdFrom(TSLComplexBuffer& src, double threshold, TSLThresholdType type);
  void Sqr();
  void SqrFrom(TSLComplexBuffer& src);
  // Principal square roots.
  void Sqrt();
  void SqrtFrom(TSLComplexBuffer& src);
  // (Σ |real parts| / N, Σ |imaginary parts| / N): the mean of the absolute
  // parts, not the complex mean; (0, 0) for an empty buffer.
  TOWRealComplex Mean();
  // Lags 0 … N − 1 of the auto-correlation of src's first N items; actBiased
  // divides lag k by N, actUnbiased by N − k. ERangeError when src has fewer
  // than N items.
  void AutoCorr(TSLComplexBuffer& src, TSLAutoCorrType type);
  // Lags loLag … loLag + N − 1 of the cross-correlation of src1 and src2.
  void CrossCorr(TSLComplexBuffer& src1, TSLComplexBuffer& src2, std::int32_t loLag);
  // Every item has exactly `value`'s parts (true for an empty buffer).
  bool IsEqualToValue(TOWRealComplex value);
};

}  // namespace vx
