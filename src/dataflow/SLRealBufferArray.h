#pragma once
// A set of real buffers of one kind seen as one data object: the rows of a
// real matrix (SLRealMatrixBuffer.h), or the buffers of a real buffer list
// (SLRealBufferList.h), which may differ in length. "Buffer i" below is row i
// of a matrix or stored buffer i of a list; the "buffer length" is the row
// length of a matrix and the longest buffer's item count of a list.

#include <cstdint>

#include "dataflow/SLData.h"
#include "dataflow/SLRealBuffer.h"

namespace vx {

class ISLRealBufferArray : public virtual ISLData {
 public:
  // Takes `other`'s custom data and buffers.
  virtual void AssignArray(ISLRealBufferArray& other) = 0;
  // The same buffer count and every buffer equal (same size and bytes).
  virtual bool IsEqualArray(ISLRealBufferArray& other) = 0;
  virtual std::int32_t GetBufferLength() = 0;
  virtual std::int32_t GetBufferCount() = 0;
  // The item count of buffer `index`.
  virtual std::int32_t GetBufferSize(std::int32_t index) = 0;
  virtual IPtr<ISLRealBuffer> GetBuffer(std::int32_t index) = 0;
  virtual void SetBuffer(std::int32_t index, IPtr<ISLRealBuffer> buffer) = 0;
  // Item `itemIndex` of buffer `index`.
  virtual double GetItem(std::int32_t index, std::int32_t itemIndex) = 0;
  virtual void SetItem(std::int32_t index, std::int32_t itemIndex, double value) = 0;

  // Buffer i op= other's buffer i, over the items both have (a zero divisor
  // gives what the real buffer's Divide gives).
  virtual void Add(ISLRealBufferArray& other) = 0;
  virtual void Subtract(ISLRealBufferArray& other) = 0;
  virtual void Multiply(ISLRealBufferArray& other) = 0;
  virtual void Divide(ISLRealBufferArray& other) = 0;
  // Every item; the constant operations do nothing for their neutral values
  // (add and subtract 0, multiply 1, divide 0 and 1).
  virtual void SetValue(double value) = 0;
  virtual void AddValue(double value) = 0;
  virtual void SubtractValue(double value) = 0;
  virtual void MultiplyValue(double value) = 0;
  virtual void DivideValue(double value) = 0;
  virtual void Zero() = 0;

  // Sets the buffer count and length; answers whether anything changed.
  virtual bool SetSize(std::int32_t count, std::int32_t length, bool preserve) = 0;
};

// The items of `count` buffers of `length` items in one block: ERangeError
// for a count or length outside 0 … 2^31 − 1, or when the block's bytes would
// exceed 32 bits.
std::uint32_t ArrayItemCount(std::int64_t count, std::int64_t length);

}  // namespace vx
