/*
 * Implements a row-major matrix of doubles over a shared memory container, which also serves as a
 * buffer array whose buffers are its rows. The factories either size a fresh block or wrap the
 * storage of another buffer with a given shape. Element and row writes call Unique(true) before
 * Modify, so a shared block is made private with its items kept. Row-wise arithmetic goes through
 * CombineRows, which clips to the rows both arrays have and to each source buffer's length.
 * SetSize decides whether the current block can stay or a new container must be switched in, then
 * records the shape and calls Changed.
 */
#include "dataflow/SLRealMatrixBuffer.h"

#include <algorithm>

#include "dataflow/SLBufferOperations.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/float/ArithmeticRows.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

namespace dispatch = SLBasicDispatcher;
using namespace buffer_operations;

// The access of a matrix: its items and its shape.
class TSLRealMatrixBufferAccess final
    : public TSLTypedBufferAccess<TSLRealMatrixBuffer, double, ISLRealMatrixBufferAccess> {
 public:
  using TSLTypedBufferAccess::TSLTypedBufferAccess;
  // The shape is read from the owner on every call, so a resize after the access was made is seen.
  std::int32_t GetCols() override { return Owner().GetCols(); }
  std::int32_t GetRows() override { return Owner().GetRows(); }
};

// The items copied into a row: `source`'s first, at most the row's length.
std::int32_t CopiedInto(std::int32_t cols, ISLRealBuffer& source) {
  // Example: a 4-column row and a 6-item source copy 4 items; a 2-item source copies 2 and leaves
  // the other 2 to the caller.
  return std::min(cols, CountOf(source));
}

}  // namespace

// ArrayItemCount runs in the base initializer before the narrowing casts below, so an out-of-range
// count throws before the shape is stored.
TSLRealMatrixBuffer::TSLRealMatrixBuffer(std::uint32_t rows, std::uint32_t cols)
    : TSLTypedBuffer(ArrayItemCount(rows, cols)),
      FCols(static_cast<std::int32_t>(cols)),
      FRows(static_cast<std::int32_t>(rows)) {}

TSLRealMatrixBuffer::TSLRealMatrixBuffer(TSharedStorage share, TSLRealMatrixBuffer& other)
    : TSLTypedBuffer(share, other), FCols(other.FCols), FRows(other.FRows) {}

TSLRealMatrixBuffer::TSLRealMatrixBuffer(TSharedStorage share, TSLMemoryBuffer& other,
                                         std::int32_t rows, std::int32_t cols)
    : TSLTypedBuffer(share, other), FCols(cols), FRows(rows) {
  // The byte size is exactly rows × cols × 8 and may be smaller than the shared block. For
  // example, 2 × 3 gives 48 bytes inside a 64-byte buffer.
  FByteSize = ArrayItemCount(rows, cols) * sizeof(double);
  Assert(FByteSize <= other.GetByteSize(), "The shared bytes do not hold the matrix");
}

IPtr<TSLRealMatrixBuffer> TSLRealMatrixBuffer::CreateSize(std::uint32_t rows, std::uint32_t cols) {
  return Make<TSLRealMatrixBuffer>(rows, cols);
}

IPtr<TSLRealMatrixBuffer> TSLRealMatrixBuffer::CreateData(const double* data, std::uint32_t rows,
                                                          std::uint32_t cols) {
  IPtr<TSLRealMatrixBuffer> matrix = CreateSize(rows, cols);
  // With nil data nothing is copied, and the items stay as undefined as CreateSize leaves them.
  if (data != nullptr) dispatch::ippsCopy_64f(data, matrix->Write(), CountOf(*matrix));
  return matrix;
}

IPtr<TSLRealMatrixBuffer> TSLRealMatrixBuffer::CreateValue(double value, std::uint32_t rows,
                                                           std::uint32_t cols) {
  IPtr<TSLRealMatrixBuffer> matrix = CreateSize(rows, cols);
  matrix->SetValue(value);
  return matrix;
}

IPtr<TSLRealMatrixBuffer> TSLRealMatrixBuffer::CreateUniversal(const IPtr<ISLData>& other) {
  // A nil `other` fails both casts below and falls through to MemoryBufferBehind.
  TSLData* object = other ? other->GetInstance() : nullptr;
  if (auto* matrix = dynamic_cast<TSLRealMatrixBuffer*>(object)) return CreateEx(*matrix);
  if (auto* array = dynamic_cast<ISLRealBufferArray*>(object)) {
    const IPtr<TSLRealMatrixBuffer> matrix =
        Make<TSLRealMatrixBuffer>(static_cast<std::uint32_t>(array->GetBufferCount()),
                                  static_cast<std::uint32_t>(array->GetBufferLength()));
    double* row = matrix->Write();
    // The row pointer advances by FCols at each step, walking the block in its row-major order.
    for (std::int32_t i = 0; i < matrix->FRows; ++i, row += matrix->FCols) {
      const IPtr<ISLRealBuffer> buffer = array->GetBuffer(i);
      const std::int32_t copied = CopiedInto(matrix->FCols, *buffer);
      dispatch::ippsCopy_64f(buffer->Read(), row, copied);
      // This pads a short source row. With 5 columns and a 3-item buffer, 3 items are copied and 2
      // are zeroed; a longer buffer copies 5 and zeroes 0.
      dispatch::ippsZero_64f(row + copied, matrix->FCols - copied);
    }
    return matrix;
  }
  TSLMemoryBuffer& buffer = MemoryBufferBehind(other);
  // Integer division drops a partial double. A 100-byte buffer gives 12 columns, and the
  // constructor sets the byte size to 96.
  return Make<TSLRealMatrixBuffer>(
      kSharedStorage, buffer, 1, static_cast<std::int32_t>(buffer.GetByteSize() / sizeof(double)));
}

void TSLRealMatrixBuffer::Assign(const IPtr<ISLData>& other) {
  // The base shares the storage first; only the shape is settled below.
  TSLTypedBuffer::Assign(other);
  if (auto* matrix = dynamic_cast<TSLRealMatrixBuffer*>(other->GetInstance())) {
    FCols = matrix->FCols;
    FRows = matrix->FRows;
    return;
  }
  FRows = 1;
  // The same one-row view as CreateUniversal. For example, 20 bytes give 2 columns and a byte size
  // trimmed to 16.
  FCols = static_cast<std::int32_t>(GetByteSize() / sizeof(double));
  FByteSize = static_cast<std::uint32_t>(FCols) * sizeof(double);
}

IPtr<ISLRealMatrixBufferAccess> TSLRealMatrixBuffer::Data(TBufferAccessModes mode) {
  // The access holds a counted reference to this matrix, so the matrix lives at least as long as
  // the access.
  return Make<TSLRealMatrixBufferAccess>(IPtr<TSLRealMatrixBuffer>(this), mode);
}

void TSLRealMatrixBuffer::CheckRow(std::int32_t row) const {
  if (row < 0 || row >= FRows) {
    throw ERangeError(Format("Row out of range = %u", static_cast<unsigned>(row)));
  }
}

// The column is tested before the row, so when both indices are bad the column error is the one
// reported.
void TSLRealMatrixBuffer::CheckElement(std::int32_t row, std::int32_t col) const {
  if (col < 0 || col >= FCols) {
    throw ERangeError(Format("Column out of range = %u", static_cast<unsigned>(col)));
  }
  CheckRow(row);
}

double TSLRealMatrixBuffer::GetElement(std::int32_t row, std::int32_t col) {
  CheckElement(row, col);
  // The product is taken in 64 bits so that row × FCols cannot overflow int32 before col is added.
  // For example, row 2, col 1 in a 3-column matrix gives index 7.
  return Read()[static_cast<std::int64_t>(row) * FCols + col];
}

void TSLRealMatrixBuffer::SetElement(std::int32_t row, std::int32_t col, double value) {
  Unique(true);
  CheckElement(row, col);
  Modify()[static_cast<std::int64_t>(row) * FCols + col] = value;
}

IPtr<ISLRealBuffer> TSLRealMatrixBuffer::GetRow(std::int32_t row) {
  CheckRow(row);
  // The row's FCols items are copied into a new real buffer, so later writes to the matrix do not
  // reach it.
  return TSLRealBuffer::CreateData(Read() + static_cast<std::int64_t>(row) * FCols,
                                   static_cast<std::uint32_t>(FCols));
}

void TSLRealMatrixBuffer::SetRow(std::int32_t row, ISLRealBuffer& buffer) {
  Unique(true);
  CheckRow(row);
  // `buffer` may share this matrix's storage: it keeps the old block, which
  // the copy reads, while the row is written in the private one.
  const double* source = buffer.Read();
  // Only min(FCols, buffer size) items are written; the remaining items of the row keep their
  // values.
  dispatch::ippsCopy_64f(source, Modify() + static_cast<std::int64_t>(row) * FCols,
                         CopiedInto(FCols, buffer));
}

void TSLRealMatrixBuffer::SetBuffer(std::int32_t index, IPtr<ISLRealBuffer> buffer) {
  // A nil buffer is rejected here, before SetRow dereferences it.
  Assert(buffer != nullptr, "A buffer must be given");
  SetRow(index, *buffer);
}

void TSLRealMatrixBuffer::AssignArray(ISLRealBufferArray& other) {
  // The two objects are compared as ISLRealBufferArray pointers, the only type both are known to
  // share.
  if (&other == static_cast<ISLRealBufferArray*>(this)) return;
  AssignData(IPtr<ISLData>(&other));
  // With preserve false, a change of shape leaves the new block's items undefined until the loop
  // below fills them.
  SetSize(other.GetBufferCount(), other.GetBufferLength(), false);
  // Each row goes through SetRow, so a source buffer shorter than GetBufferLength leaves the tail
  // of its row unset.
  for (std::int32_t i = 0; i < other.GetBufferCount(); ++i) SetBuffer(i, other.GetBuffer(i));
}

bool TSLRealMatrixBuffer::IsEqualArray(ISLRealBufferArray& other) {
  // Only the row counts are compared here; any difference in widths is left to each row's IsEqual.
  if (other.GetBufferCount() != FRows) return false;
  for (std::int32_t i = 0; i < FRows; ++i) {
    if (!GetRow(i)->IsEqual(*other.GetBuffer(i))) return false;
  }
  return true;
}

template <class Entry>
void TSLRealMatrixBuffer::CombineRows(ISLRealBufferArray& other, const Entry& entry) {
  // Modify is called once, and the pointer then steps one row of FCols items per iteration.
  double* row = Modify();
  // Rows beyond either count stay untouched. For example, a 3-row matrix combined with a 5-buffer
  // array changes rows 0 to 2.
  const std::int32_t rows = std::min(FRows, other.GetBufferCount());
  for (std::int32_t i = 0; i < rows; ++i, row += FCols) {
    const IPtr<ISLRealBuffer> buffer = other.GetBuffer(i);
    entry(buffer->Read(), row, CopiedInto(FCols, *buffer));
  }
}

void TSLRealMatrixBuffer::Add(ISLRealBufferArray& other) {
  CombineRows(other, dispatch::ippsAdd_64f_I);
}

void TSLRealMatrixBuffer::Subtract(ISLRealBufferArray& other) {
  CombineRows(other, dispatch::ippsSub_64f_I);
}

void TSLRealMatrixBuffer::Multiply(ISLRealBufferArray& other) {
  CombineRows(other, dispatch::ippsMul_64f_I);
}

void TSLRealMatrixBuffer::Divide(ISLRealBufferArray& other) {
  CombineRows(other, TSLRealBuffer::DivideReplacingZeroDivisors);
}

void TSLRealMatrixBuffer::SetValue(double value) {
  dispatch::ippsSet_64f(value, Write(), CountOf(*this));
}

void TSLRealMatrixBuffer::AddValue(double value) {
  // Adding 0 is an identity, so the call is skipped.
  if (value != 0) CombineWithValue(*this, value, dispatch::ippsAddC_64f_I);
}

void TSLRealMatrixBuffer::SubtractValue(double value) {
  if (value != 0) CombineWithValue(*this, value, dispatch::ippsSubC_64f_I);
}

void TSLRealMatrixBuffer::MultiplyValue(double value) {
  // Multiplying by 1 is an identity, so the call is skipped.
  if (value != 1) CombineWithValue(*this, value, dispatch::ippsMulC_64f_I);
}

void TSLRealMatrixBuffer::DivideValue(double value) {
  // Division by 1 is skipped as an identity, and division by 0 is skipped as well, leaving the
  // items unchanged.
  if (value != 0 && value != 1) CombineWithValue(*this, value, dispatch::ippsDivC_64f_I);
}

void TSLRealMatrixBuffer::Zero() {
  dispatch::ippsZero_64f(Write(), CountOf(*this));
}

bool TSLRealMatrixBuffer::SetSize(std::int32_t count, std::int32_t length, bool preserve) {
  // ArrayItemCount checks the count and length before anything below changes the buffer.
  const std::uint32_t items = ArrayItemCount(count, length);
  // With zero items the storage is kept. Only the shape and a byte size of 0 are recorded;
  // SetSize(0, 5), for example, gives 0 rows of 5 columns.
  if (items != 0) {
    // The same shape returns false without calling Changed.
    if (count == FRows && length == FCols) return false;
    TSLSmartMemoryBuffer* container = MemoryBuffer();
    // Example: a single-owner container of 80 bytes holds 10 doubles, so a preserving resize to 2
    // × 4 (8 items) keeps it.
    const bool blockServes =
        preserve && (items < GetSize() ||
                     (container->SingleOwner() && items <= container->GetSize() / sizeof(double)));
    if (!blockServes) {
      TSLSmartMemoryBuffer* fresh = CreateDataContainer(items);
      // CopyFrom copies min(new, old) bytes in flat order, so after a change of width the kept
      // items do not line up with their old rows.
      if (preserve) fresh->CopyFrom(*container);
      SwitchContainer(fresh);
    }
  }
  FRows = count;
  FCols = length;
  FByteSize = items * static_cast<std::uint32_t>(sizeof(double));
  // This is reached on every change of shape, including the zero-item case, so listeners are
  // notified once per change.
  Changed();
  return true;
}

}  // namespace vx
