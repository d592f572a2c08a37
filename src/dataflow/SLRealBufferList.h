#pragma once
// The real buffer list: an ordered list of real buffers carried as one data
// object, a buffer array (SLRealBufferArray.h) whose buffers may differ in
// length. The list holds the buffers by reference: storing a buffer does not
// copy it, and GetBuffer hands out the stored buffer itself, so a change
// through it changes the list's buffer. Copies of the list (MakeCopy,
// CreateCopy) hold new buffers sharing the storage of the copied ones, so
// copy-on-write keeps them apart.
//
// A buffer index outside the list raises EListError; an item index outside a
// buffer the real buffer's ERangeError.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "dataflow/SLData.h"
#include "dataflow/SLRealBufferArray.h"

namespace vx {

class ISLRealBufferDynamicArray : public virtual ISLRealBufferArray {
 public:
  // Adds `value` itself at the end.
  virtual void Append(IPtr<ISLRealBuffer> value) = 0;
};

class TSLRealBufferList : public TSLData, public virtual ISLRealBufferDynamicArray {
 public:
  // Create: an empty list.
  TSLRealBufferList() = default;

  // `other`'s custom data, then for each of its buffers in order a new buffer
  // sharing that buffer's storage.
  static IPtr<TSLRealBufferList> CreateCopy(ISLRealBufferArray& other);
  // For each of `buffers` in order, a new buffer sharing its storage.
  static IPtr<TSLRealBufferList> CreateData(std::initializer_list<IPtr<ISLRealBuffer>> buffers);

  IPtr<ISLData> MakeCopy() override;
  // A buffer must be given (EAssertionFailed otherwise), here and in SetBuffer.
  void Append(IPtr<ISLRealBuffer> value) override;
  void Delete(std::int32_t index);

  // Nothing when `other` is this list; otherwise `other`'s custom data and its
  // GetBuffer(i) for every i (for a list its stored buffers themselves, for a
  // matrix copies of its rows).
  void AssignArray(ISLRealBufferArray& other) override;
  bool IsEqualArray(ISLRealBufferArray& other) override;
  // The longest buffer's item count; 0 for an empty list.
  std::int32_t GetBufferLength() override;
  std::int32_t GetBufferCount() override { return static_cast<std::int32_t>(FList.size()); }
  std::int32_t GetBufferSize(std::int32_t index) override;
  IPtr<ISLRealBuffer> GetBuffer(std::int32_t index) override { return At(index); }
  void SetBuffer(std::int32_t index, IPtr<ISLRealBuffer> buffer) override;
  double GetItem(std::int32_t index, std::int32_t itemIndex) override;
  void SetItem(std::int32_t index, std::int32_t itemIndex, double value) override;
  // Stored buffer i op= other's buffer i (TSLRealBuffer): `other` must hold
  // at least as many buffers as this list.
  void Add(ISLRealBufferArray& other) override;
  void Subtract(ISLRealBufferArray& other) override;
  void Multiply(ISLRealBufferArray& other) override;
  void Divide(ISLRealBufferArray& other) override;
  // The real buffer's operation on every stored buffer.
  void SetValue(double value) override;
  void AddValue(double value) override;
  void SubtractValue(double value) override;
  void MultiplyValue(double value) override;
  void DivideValue(double value) override;
  void Zero() override;
  // Deletes buffers from the end down to `count`, resizes every remaining one
  // to `length` items (TSLLinearMemoryBuffer::Resize), then appends new
  // buffers of `length` items (contents undefined) up to `count`. Answers
  // whether the count or any buffer's size changed. ERangeError, before any
  // change, for a negative count or length, or a length beyond 32 bits of bytes.
  bool SetSize(std::int32_t count, std::int32_t length, bool preserve) override;

 private:
  // The stored buffer `index`; EListError outside the list.
  const IPtr<ISLRealBuffer>& At(std::int32_t index) const;
  // Buffer i op= other's buffer i through `operation`.
  void CombineBuffers(ISLRealBufferArray& other, void (TSLRealBuffer::*operation)(TSLRealBuffer&));
  // `operation`(value) on every stored buffer.
  void ForEachBuffer(void (TSLRealBuffer::*operation)(double), double value);

  std::vector<IPtr<ISLRealBuffer>> FList;
};

}  // namespace vx
