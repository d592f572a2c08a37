#pragma once
// The real matrix buffer: doubles row after row in one block of a shared
// memory container, item (r, c) at r × cols + c. Copies share the storage; a
// holder that changes the items first makes it its own (SLTypedBuffer.h: Read,
// Write, Modify point at item (0, 0)). As a buffer array (SLRealBufferArray.h)
// its buffers are its rows; GetBuffer and GetRow hand out copies of a row.
//
// The element operations test the column first, then the row:
// ERangeError "Column out of range = %u", then "Row out of range = %u", the
// index written unsigned (a negative one shows as a large number). A row index
// outside the matrix in the row operations gives the row error too.

#include <cstdint>

#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLRealBufferArray.h"
#include "dataflow/SLTypedBuffer.h"

namespace vx {

class TSLRealMatrixBuffer;
using ISLRealMatrixBuffer = TSLRealMatrixBuffer;

class ISLRealMatrixBufferAccess : public virtual ISLTypedBufferAccess<double> {
 public:
  // The matrix's shape at the time of the call.
  virtual std::int32_t GetCols() = 0;
  virtual std::int32_t GetRows() = 0;
};

class TSLRealMatrixBuffer : public TSLTypedBuffer<TSLRealMatrixBuffer, double, TSLMemoryBuffer>,
                            public virtual ISLRealBufferArray {
 public:
  // Create: 0 × 0.
  TSLRealMatrixBuffer() = default;
  // CreateSize: `rows` × `cols` items, contents undefined. ERangeError when a
  // count exceeds 2^31 − 1 or the bytes exceed 32 bits.
  TSLRealMatrixBuffer(std::uint32_t rows, std::uint32_t cols);
  // Shares `other`'s storage and shape.
  TSLRealMatrixBuffer(TSharedStorage share, TSLRealMatrixBuffer& other);
  // Shares the storage of `other`, whose bytes hold at least rows × cols doubles.
  TSLRealMatrixBuffer(TSharedStorage share, TSLMemoryBuffer& other, std::int32_t rows,
                      std::int32_t cols);

  static IPtr<TSLRealMatrixBuffer> CreateSize(std::uint32_t rows, std::uint32_t cols);
  // The rows × cols items copied from `data`, row after row.
  static IPtr<TSLRealMatrixBuffer> CreateData(const double* data, std::uint32_t rows,
                                              std::uint32_t cols);
  static IPtr<TSLRealMatrixBuffer> CreateValue(double value, std::uint32_t rows,
                                               std::uint32_t cols);
  // From a matrix: its shape, sharing its storage. From another buffer array:
  // GetBufferCount rows of GetBufferLength columns, each row a copy of that
  // buffer's items, the rest of a shorter row 0. From any other memory buffer:
  // one row of (its bytes / 8) columns sharing its storage. EIntfCastError
  // for anything else.
  static IPtr<TSLRealMatrixBuffer> CreateUniversal(const IPtr<ISLData>& other);

  // Shares the storage of the buffer behind `other` (SLGenericBuffer.h) and
  // takes a matrix's shape; any other buffer becomes one row of (its bytes / 8)
  // columns, as CreateUniversal makes it.
  void Assign(const IPtr<ISLData>& other) override;

  // The access for `mode` (SLDataBufferAccess.h), which also answers the shape.
  IPtr<ISLRealMatrixBufferAccess> Data(TBufferAccessModes mode);
  std::int32_t GetCols() const { return FCols; }
  std::int32_t GetRows() const { return FRows; }
  double GetElement(std::int32_t row, std::int32_t col);
  // Makes the storage private first, keeping the items (also when an index then proves bad).
  void SetElement(std::int32_t row, std::int32_t col, double value);
  // A new real buffer holding a copy of the row.
  IPtr<ISLRealBuffer> GetRow(std::int32_t row);
  // Makes the storage private, keeping the items, then copies the first
  // min(cols, its size) items of `buffer` into the row; the rest of the row stays.
  void SetRow(std::int32_t row, ISLRealBuffer& buffer);

  // The buffer array (SLRealBufferArray.h), its buffers being the rows.
  // Assigning a matrix to itself changes nothing; otherwise the shape becomes
  // other's count × length (storage not kept) and each row takes other's
  // buffer as SetRow does: the items of a row beyond its source buffer's
  // length are whatever the block held.
  void AssignArray(ISLRealBufferArray& other) override;
  bool IsEqualArray(ISLRealBufferArray& other) override;
  std::int32_t GetBufferLength() override { return FCols; }
  std::int32_t GetBufferCount() override { return FRows; }
  std::int32_t GetBufferSize(std::int32_t) override { return FCols; }
  IPtr<ISLRealBuffer> GetBuffer(std::int32_t index) override { return GetRow(index); }
  void SetBuffer(std::int32_t index, IPtr<ISLRealBuffer> buffer) override;
  double GetItem(std::int32_t index, std::int32_t itemIndex) override {
    return GetElement(index, itemIndex);
  }
  void SetItem(std::int32_t index, std::int32_t itemIndex, double value) override {
    SetElement(index, itemIndex, value);
  }
  // Row i op= other's buffer i for the rows both have, over the first
  // min(cols, that buffer's size) items of the row; the other rows stay.
  void Add(ISLRealBufferArray& other) override;
  void Subtract(ISLRealBufferArray& other) override;
  void Multiply(ISLRealBufferArray& other) override;
  void Divide(ISLRealBufferArray& other) override;
  void SetValue(double value) override;
  void AddValue(double value) override;
  void SubtractValue(double value) override;
  void MultiplyValue(double value) override;
  void DivideValue(double value) override;
  void Zero() override;
  // Rows = `count`, columns = `length`:
  //   either 0                        no items; the storage stays;
  //   the current shape               nothing (false);
  //   keeping the items, fewer items  the block stays, also when shared;
  //   keeping the items, single
  //   owner, within the block         the block stays;
  //   otherwise                       a new block, holding a copy of the old block's
  //                                   bytes in their flat order when keeping the items
  //                                   (rows are not re-laid), undefined otherwise.
  // Every change notifies the listeners once. ERangeError, before any change,
  // for a negative count or length and beyond 32 bits.
  bool SetSize(std::int32_t count, std::int32_t length, bool preserve) override;

 private:
  // ERangeError outside the matrix, the column tested first.
  void CheckRow(std::int32_t row) const;
  void CheckElement(std::int32_t row, std::int32_t col) const;
  // Row i op= other's buffer i through `entry` (source, destination, count).
  template <class Entry>
  void CombineRows(ISLRealBufferArray& other, const Entry& entry);

  std::int32_t FCols = 0;
  std::int32_t FRows = 0;
};

}  // namespace vx
