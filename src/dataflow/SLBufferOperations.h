#pragma once
// The steps that the typed buffers' vector operations share: the item counts
// handed to the entries and the copy-on-write pointer that each form of
// operation takes (sources Read; a destination whose old values are used
// Modify; a destination that is overwritten Write). The entries' statuses are
// returned for the few callers that look at them; an empty buffer makes the
// entry refuse the count and change nothing.

#include <algorithm>
#include <cstdint>

#include "dataflow/SLGenericBuffer.h"
#include "platform/rtl/Exceptions.h"

namespace vx::buffer_operations {

// Item counts fit the entries' signed counts: a block never exceeds 2^31 − 1 bytes.
template <class Buffer>
std::int32_t CountOf(Buffer& buffer) {
  return static_cast<std::int32_t>(buffer.GetSize());
}

template <class Buffer>
std::int32_t MinCount(Buffer& a, Buffer& b) {
  return std::min(CountOf(a), CountOf(b));
}

// ERangeError unless `src` holds at least as many items as `self`.
template <class Buffer>
void RequireItemsOf(Buffer& src, Buffer& self) {
  if (src.GetSize() < self.GetSize()) {
    throw ERangeError(Format("Source holds %u items, %u needed", src.GetSize(), self.GetSize()));
  }
}

// The buffer to read `source`'s items from while `self` is written: `source`
// itself or, when it is `self`, a second owner of its items, so that writing
// `self` moves it to new storage and leaves the items being read in place.
template <class Buffer>
IPtr<Buffer> ReadableWhileWriting(Buffer& source, Buffer& self) {
  return &source == &self ? Buffer::CreateEx(self) : IPtr<Buffer>(&source);
}

// self[i] = self[i] op right[i] for the items both have: entry(right, self, count, extra...).
template <class Buffer, class Entry, class... Extra>
auto CombineWith(Buffer& self, Buffer& right, const Entry& entry, Extra... extra) {
  const auto* source = right.Read();
  return entry(source, self.Modify(), MinCount(self, right), extra...);
}

// self[i] = self[i] op value for every item: entry(value, self, count, extra...).
template <class Buffer, class Value, class Entry, class... Extra>
void CombineWithValue(Buffer& self, Value value, const Entry& entry, Extra... extra) {
  entry(value, self.Modify(), CountOf(self), extra...);
}

// self[i] = f(self[i]) for every item: entry(self, count, extra...).
template <class Buffer, class Entry, class... Extra>
void ApplyInPlace(Buffer& self, const Entry& entry, Extra... extra) {
  entry(self.Modify(), CountOf(self), extra...);
}

// self[i] = f(src[i]) for `count` items: entry(src, self, count, extra...).
template <class Buffer, class Entry, class... Extra>
void ApplyFrom(Buffer& self, Buffer& src, std::int32_t count, const Entry& entry, Extra... extra) {
  const IPtr<Buffer> source = ReadableWhileWriting(src, self);
  const auto* items = source->Read();
  entry(items, self.Write(), count, extra...);
}

// self[i] = combine(self[i], right[i]) item by item for the items both have,
// for the operations that no entry serves. `combine` may throw; the items
// before the failing one are then already changed.
template <class Buffer, class Combine>
void CombineItemByItem(Buffer& self, Buffer& right, Combine combine) {
  const IPtr<Buffer> source = ReadableWhileWriting(right, self);
  const auto* operands = source->Read();
  const std::int32_t count = MinCount(self, *source);
  if (count == 0) return;
  auto* items = self.Modify();
  for (std::int32_t i = 0; i < count; ++i) items[i] = combine(items[i], operands[i]);
}

// The value of a buffer-wide result that an entry stores through its last
// argument; `initial` when the entry refuses (an empty buffer).
template <class Result, class Entry, class... Arguments>
Result ResultOf(Result initial, const Entry& entry, Arguments... arguments) {
  Result result = initial;
  entry(arguments..., &result);
  return result;
}

}  // namespace vx::buffer_operations
