/*
 * Keeps the real buffer list's buffers in one vector of references and passes item access,
 * element-wise arithmetic and constant operations on to the stored buffers. Each index a caller
 * passes is checked by At, which raises EListError outside the vector. Pairwise operations walk
 * this list's buffers and fetch the partner with the same index from the other array. SetSize
 * reshapes the vector and every buffer in one pass, after validating the requested size.
 */
#include "dataflow/SLRealBufferList.h"

#include <algorithm>

#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

// Null is refused before anything is stored, because the other methods dereference every stored
// buffer without checking it.
void RequireBuffer(const IPtr<ISLRealBuffer>& buffer) {
  Assert(buffer != nullptr, "A buffer must be given");
}

}  // namespace

IPtr<TSLRealBufferList> TSLRealBufferList::CreateCopy(ISLRealBufferArray& other) {
  IPtr<TSLRealBufferList> list = Make<TSLRealBufferList>();
  // Custom data is assigned first, then each buffer is copied in other's index order.
  list->AssignData(IPtr<ISLData>(&other));
  for (std::int32_t i = 0; i < other.GetBufferCount(); ++i) {
    list->Append(TSLRealBuffer::CreateCopy(other.GetBuffer(i)));
  }
  return list;
}

IPtr<TSLRealBufferList> TSLRealBufferList::CreateData(
    std::initializer_list<IPtr<ISLRealBuffer>> buffers) {
  IPtr<TSLRealBufferList> list = Make<TSLRealBufferList>();
  for (const IPtr<ISLRealBuffer>& buffer : buffers) {
    // A null entry raises EAssertionFailed partway through, and the list built so far is not
    // returned.
    RequireBuffer(buffer);
    list->Append(TSLRealBuffer::CreateCopy(buffer));
  }
  return list;
}

IPtr<ISLData> TSLRealBufferList::MakeCopy() {
  return CreateCopy(*this);
}

void TSLRealBufferList::Append(IPtr<ISLRealBuffer> value) {
  RequireBuffer(value);
  FList.push_back(std::move(value));
}

void TSLRealBufferList::Delete(std::int32_t index) {
  // At validates the index first, because erase with an iterator past the end is undefined; the
  // later buffers shift down by one.
  At(index);
  FList.erase(FList.begin() + index);
}

void TSLRealBufferList::AssignArray(ISLRealBufferArray& other) {
  // Without this check, FList.clear() would empty the source before the loop reads its buffers,
  // and the list would end up empty.
  if (&other == static_cast<ISLRealBufferArray*>(this)) return;
  AssignData(IPtr<ISLData>(&other));
  FList.clear();
  for (std::int32_t i = 0; i < other.GetBufferCount(); ++i) Append(other.GetBuffer(i));
}

bool TSLRealBufferList::IsEqualArray(ISLRealBufferArray& other) {
  // Comparing the counts first also keeps other.GetBuffer(i) in range in the loop below.
  if (other.GetBufferCount() != GetBufferCount()) return false;
  for (std::int32_t i = 0; i < GetBufferCount(); ++i) {
    if (!FList[static_cast<std::size_t>(i)]->IsEqual(*other.GetBuffer(i))) return false;
  }
  return true;
}

std::int32_t TSLRealBufferList::GetBufferLength() {
  std::uint32_t longest = 0;
  // Sizes are compared unsigned and cast back; an empty list yields 0.
  for (const IPtr<ISLRealBuffer>& buffer : FList) longest = std::max(longest, buffer->GetSize());
  return static_cast<std::int32_t>(longest);
}

std::int32_t TSLRealBufferList::GetBufferSize(std::int32_t index) {
  return static_cast<std::int32_t>(At(index)->GetSize());
}

void TSLRealBufferList::SetBuffer(std::int32_t index, IPtr<ISLRealBuffer> buffer) {
  // The index is checked before the buffer, so a bad index together with a null buffer raises
  // EListError rather than an assertion.
  At(index);
  RequireBuffer(buffer);
  FList[static_cast<std::size_t>(index)] = std::move(buffer);
}

double TSLRealBufferList::GetItem(std::int32_t index, std::int32_t itemIndex) {
  return At(index)->GetItem(itemIndex);
}

void TSLRealBufferList::SetItem(std::int32_t index, std::int32_t itemIndex, double value) {
  At(index)->SetItem(itemIndex, value);
}

void TSLRealBufferList::CombineBuffers(ISLRealBufferArray& other,
                                       void (TSLRealBuffer::*operation)(TSLRealBuffer&)) {
  for (std::size_t i = 0; i < FList.size(); ++i) {
    // Only this list's count is walked, so extra buffers in other are ignored. A shorter other
    // raises from its GetBuffer partway through, after the earlier buffers have already been
    // changed.
    const IPtr<ISLRealBuffer> right = other.GetBuffer(static_cast<std::int32_t>(i));
    ((*FList[i]).*operation)(*right);
  }
}

void TSLRealBufferList::Add(ISLRealBufferArray& other) {
  CombineBuffers(other, &TSLRealBuffer::Add);
}

void TSLRealBufferList::Subtract(ISLRealBufferArray& other) {
  CombineBuffers(other, &TSLRealBuffer::Subtract);
}

void TSLRealBufferList::Multiply(ISLRealBufferArray& other) {
  CombineBuffers(other, &TSLRealBuffer::Multiply);
}

void TSLRealBufferList::Divide(ISLRealBufferArray& other) {
  CombineBuffers(other, &TSLRealBuffer::Divide);
}

void TSLRealBufferList::ForEachBuffer(void (TSLRealBuffer::*operation)(double), double value) {
  for (const IPtr<ISLRealBuffer>& buffer : FList) ((*buffer).*operation)(value);
}

void TSLRealBufferList::SetValue(double value) {
  ForEachBuffer(&TSLRealBuffer::SetValue, value);
}

void TSLRealBufferList::AddValue(double value) {
  ForEachBuffer(&TSLRealBuffer::AddValue, value);
}

void TSLRealBufferList::SubtractValue(double value) {
  ForEachBuffer(&TSLRealBuffer::SubtractValue, value);
}

void TSLRealBufferList::MultiplyValue(double value) {
  ForEachBuffer(&TSLRealBuffer::MultiplyValue, value);
}

void TSLRealBufferList::DivideValue(double value) {
  ForEachBuffer(&TSLRealBuffer::DivideValue, value);
}

void TSLRealBufferList::Zero() {
  for (const IPtr<ISLRealBuffer>& buffer : FList) buffer->Zero();
}

bool TSLRealBufferList::SetSize(std::int32_t count, std::int32_t length, bool preserve) {
  if (count < 0 || length < 0) {
    throw ERangeError(
        Format("Buffer array size out of range: %d buffers of %d items", count, length));
  }
  const auto size = static_cast<std::uint32_t>(length);
  // Checking here, before any resize, keeps a bad length from leaving some buffers resized and
  // others not.
  TSLMemoryBuffer::ByteSizeOf(size, sizeof(double));  // a length beyond 32 bits fails here, first
  const auto wanted = static_cast<std::size_t>(count);
  // Shrinking first means only the surviving buffers are resized. For example, 3 buffers of 4
  // items with SetSize(2, 6, true) drops buffer 2, resizes buffers 0 and 1 to 6 items, and answers
  // true.
  bool changed = FList.size() > wanted;
  if (changed) FList.resize(wanted);
  for (const IPtr<ISLRealBuffer>& buffer : FList)
    changed = buffer->Resize(size, preserve) || changed;
  while (FList.size() < wanted) {
    // New buffers are created at the requested length, so `preserve` plays no part for them.
    FList.push_back(TSLRealBuffer::CreateSize(size));
    changed = true;
  }
  return changed;
}

const IPtr<ISLRealBuffer>& TSLRealBufferList::At(std::int32_t index) const {
  // Casting the size keeps the comparison signed, so a negative index fails here too.
  if (index < 0 || index >= static_cast<std::int32_t>(FList.size())) throw EListError(index);
  return FList[static_cast<std::size_t>(index)];
}

}  // namespace vx
