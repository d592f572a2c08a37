/*
 * Implements the integer buffer's arithmetic, bitwise, shift and summary operations. Each
 * operation goes either to a vector-library entry through the dispatcher or to a local function
 * applied item by item. Operations with another buffer pass through CombineWith, CombineItemByItem
 * or BitwiseWith, and operations with a single value pass through CombineWithValue. The remainder
 * and shifts use local item functions so their results stay defined for every input. Several value
 * operations return early for an operand that changes nothing, so a shared buffer is then not
 * copied.
 */
#include "dataflow/SLIntegerBuffer.h"

#include <algorithm>

#include "dataflow/SLBufferOperations.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/integer/IntegerRows.h"
#include "vectormath/memory/MemoryKernels.h"
#include "vectormath/memory/MemoryRows.h"

namespace vx {

namespace {

namespace dispatch = SLBasicDispatcher;
using namespace buffer_operations;

// The bitwise entries see the items' bits as unsigned values.
const std::uint32_t* Bits(const std::int32_t* items) {
  // Both types have the same size and the same bits, so −1 reads as 4294967295.
  return reinterpret_cast<const std::uint32_t*>(items);
}
std::uint32_t* Bits(std::int32_t* items) {
  return reinterpret_cast<std::uint32_t*>(items);
}

// Only the first min items of this buffer change. The source is read before Modify takes this
// buffer's items for writing.
template <class Entry>
void BitwiseWith(TSLIntegerBuffer& self, TSLIntegerBuffer& right, const Entry& entry) {
  const std::int32_t* source = right.Read();
  entry(Bits(source), Bits(self.Modify()), MinCount(self, right));
}

// Returns before CombineWithValue when the operand leaves every item unchanged (all bits set for
// AND, none for OR and XOR), so nothing is copied. The lambda hands the item pointer to the entry
// as unsigned bits.
template <class Entry>
void BitwiseWithValue(TSLIntegerBuffer& self, std::int32_t value, std::int32_t neutral,
                      const Entry& entry) {
  if (value == neutral) return;
  CombineWithValue(self, static_cast<std::uint32_t>(value),
                   [&entry](std::uint32_t bits, std::int32_t* items, std::int32_t count) {
                     return entry(bits, Bits(items), count);
                   });
}

// The remainder of the truncating division. The processor traps on the
// quotient of −2147483648 ÷ −1, which does not fit; its remainder is 0.
std::int32_t Remainder(std::int32_t dividend, std::int32_t divisor) {
  if (divisor == 0) throw EDivByZero();
  // x % −1 is 0 for every x, so answering 0 here loses nothing and avoids the trapping case.
  if (divisor == -1) return 0;
  return dividend % divisor;
}

// Shifting the unsigned pattern keeps negative values and overflowing bits defined. The mask holds
// the count within 0…31, so 33 shifts by 1 and −1 shifts by 31.
std::int32_t ShiftedLeft(std::int32_t value, std::int32_t count) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << (count & 31));
}

// Zeros come in from the top, so −8 shifted by 1 gives 2147483644.
std::int32_t ShiftedRightLogically(std::int32_t value, std::int32_t count) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) >> (count & 31));
}

}  // namespace

IPtr<TSLIntegerBuffer> TSLIntegerBuffer::CreateValue(std::int32_t value, std::uint32_t count) {
  // SetValue then fills every one of the count items of the new buffer.
  IPtr<TSLIntegerBuffer> buffer = CreateSize(count);
  buffer->SetValue(value);
  return buffer;
}

void TSLIntegerBuffer::Add(TSLIntegerBuffer& right) {
  // The trailing 0 is the entry's scale factor, so results are not scaled by a power of two.
  CombineWith(*this, right, dispatch::ippsAdd_32s_ISfs, 0);
}

void TSLIntegerBuffer::Subtract(TSLIntegerBuffer& right) {
  CombineWith(*this, right, dispatch::ippsSub_32s_ISfs, 0);
}

void TSLIntegerBuffer::Multiply(TSLIntegerBuffer& right) {
  CombineWith(*this, right, dispatch::ippsMul_32s_ISfs, 0);
}

void TSLIntegerBuffer::Divide(TSLIntegerBuffer& right) {
  CombineWith(*this, right, dispatch::ippsDiv_32s_ISfs, 0);
}

void TSLIntegerBuffer::ModBuffer(TSLIntegerBuffer& right) {
  // Runs item by item through Remainder, so a zero divisor throws and −1 gives 0 instead of
  // trapping.
  CombineItemByItem(*this, right, Remainder);
}

void TSLIntegerBuffer::AndBuffer(TSLIntegerBuffer& right) {
  BitwiseWith(*this, right, dispatch::ippsAnd_32u_I);
}

void TSLIntegerBuffer::OrBuffer(TSLIntegerBuffer& right) {
  BitwiseWith(*this, right, dispatch::ippsOr_32u_I);
}

void TSLIntegerBuffer::XorBuffer(TSLIntegerBuffer& right) {
  BitwiseWith(*this, right, dispatch::ippsXor_32u_I);
}

void TSLIntegerBuffer::LShift(TSLIntegerBuffer& right) {
  // Each item uses its own count from right, masked to 0…31 by ShiftedLeft.
  CombineItemByItem(*this, right, ShiftedLeft);
}

void TSLIntegerBuffer::RShift(TSLIntegerBuffer& right) {
  CombineItemByItem(*this, right, ShiftedRightLogically);
}

void TSLIntegerBuffer::SetValue(std::int32_t value) {
  // Write is enough here because all N items are overwritten and the old contents are not needed.
  dispatch::ippsSet_32s(value, Write(), CountOf(*this));
}

void TSLIntegerBuffer::AddValue(std::int32_t value) {
  if (value == 0) return;
  CombineWithValue(*this, value, dispatch::ippsAddC_32s_ISfs, 0);
}

void TSLIntegerBuffer::SubtractValue(std::int32_t value) {
  CombineWithValue(*this, value, dispatch::ippsSubC_32s_ISfs, 0);
}

void TSLIntegerBuffer::MultiplyValue(std::int32_t value) {
  if (value == 1) return;
  CombineWithValue(*this, value, dispatch::ippsMulC_32s_ISfs, 0);
}

void TSLIntegerBuffer::DivideValue(std::int32_t value) {
  if (value == 0 || value == 1) return;
  // A sole owner can divide in place, so no second block is needed.
  if (DataContainer()->SingleOwner()) {
    DivideInt32InPlace(value, Modify(), CountOf(*this), 0);
    return;
  }
  // A second owner keeps the old items as the source while Write moves this
  // buffer to fresh storage for the quotients.
  const IPtr<TSLIntegerBuffer> source = CreateEx(*this);
  // Read comes before Write, so items points at the old block that source keeps alive.
  const std::int32_t* items = source->Read();
  DivideInt32(items, value, Write(), CountOf(*this), 0);
}

void TSLIntegerBuffer::ModValue(std::int32_t value) {
  // An empty buffer returns before the zero check, so ModValue(0) on it does not throw.
  if (GetSize() == 0) return;
  // The check comes before Modify, so a zero divisor leaves both the items and the storage
  // untouched.
  if (value == 0) throw EDivByZero();
  std::int32_t* items = Modify();
  // Works in place. With value −1, every item, −2147483648 included, becomes 0.
  std::transform(items, items + GetSize(), items,
                 [value](std::int32_t item) { return Remainder(item, value); });
}

void TSLIntegerBuffer::AndValue(std::int32_t value) {
  BitwiseWithValue(*this, value, -1, dispatch::ippsAndC_32u_I);
}

void TSLIntegerBuffer::OrValue(std::int32_t value) {
  BitwiseWithValue(*this, value, 0, dispatch::ippsOrC_32u_I);
}

void TSLIntegerBuffer::XorValue(std::int32_t value) {
  BitwiseWithValue(*this, value, 0, dispatch::ippsXorC_32u_I);
}

void TSLIntegerBuffer::LShiftValue(std::int32_t value) {
  if (value == 0) return;
  CombineWithValue(*this, value, dispatch::ippsLShiftC_32s_I);
}

void TSLIntegerBuffer::RShiftValue(std::int32_t value) {
  if (value == 0) return;
  CombineWithValue(*this, value, dispatch::ippsRShiftC_32s_I);
}

// Every item is overwritten, so Write is enough. For example, 3 items are cleared as 6 halves,
// which is 12 bytes.
void TSLIntegerBuffer::Zero() {
  // The entry clears the items as twice as many 16-bit halves.
  dispatch::ippsZero_16s(reinterpret_cast<std::int16_t*>(Write()), 2 * CountOf(*this));
}

std::int32_t TSLIntegerBuffer::Dot(TSLIntegerBuffer& right) {
  // This buffer returns 0 if the entry leaves result unwritten.
  std::int32_t result = 0;
  // right's items go first and this buffer's second; only the first min items of each take part.
  dispatch::ippsDotProd_32s_Sfs(right.Read(), Read(), MinCount(*this, right), &result, 0);
  return result;
}

bool TSLIntegerBuffer::IsEqualToValue(std::int32_t value) {
  const std::int32_t* items = Read();
  return std::all_of(items, items + GetSize(),
                     [value](std::int32_t item) { return item == value; });
}

std::int32_t TSLIntegerBuffer::GetMinValue() {
  const std::int32_t* items = Read();
  // The size check keeps the end iterator from being dereferenced on an empty buffer.
  return GetSize() == 0 ? 0 : *std::min_element(items, items + GetSize());
}

std::int32_t TSLIntegerBuffer::GetMaxValue() {
  const std::int32_t* items = Read();
  return GetSize() == 0 ? 0 : *std::max_element(items, items + GetSize());
}

}  // namespace vx
