/*
 * Implements the generic buffer's copy-on-write storage, its sequence stamp, process-wide buffer
 * counters, serialisation and file input and output. A buffer takes a counted reference on its
 * container at construction and gives it back on destruction. SwitchContainer moves the buffer
 * between containers, taking the new reference before dropping the old one, and each such move is
 * followed by Changed so that subclasses and listeners update. The stamp reaches its values only
 * through the buffer's current container, under its own mutex, so the destructor can detach it.
 */
#include "dataflow/SLGenericBuffer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "platform/rtl/ClassName.h"
#include "platform/rtl/Exceptions.h"
#include "vectormath/memory/MemoryRows.h"
#include "vectormath/memory/ScopeRows.h"

namespace vx {

namespace {

// These counters use relaxed order: they are statistics and order no other memory.
std::atomic<std::int32_t> liveBuffers{0};
std::atomic<std::int64_t> createdBuffers{0};

// Closes the file when the handle leaves scope, including when an exception is thrown after
// opening.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const std::string& fileName, bool forWriting) {
  // "wb" truncates an existing file; "rb" reads bytes without text translation.
  File file(std::fopen(fileName.c_str(), forWriting ? "wb" : "rb"));
  if (!file) {
    // errno is read right after fopen fails, before Format can change it.
    const char* reason = std::strerror(errno);
    if (forWriting) {
      throw EFCreateError(Format("Cannot create file \"%s\". %s", fileName.c_str(), reason));
    }
    throw EFOpenError(Format("Cannot open file \"%s\". %s", fileName.c_str(), reason));
  }
  return file;
}

std::int32_t Count(std::uint32_t count) {
  return static_cast<std::int32_t>(count);  // blocks never exceed the 32-bit signed range
}

}  // namespace

// ---- TSLSequenceStamp ----

template <class Use>
void TSLSequenceStamp::WithContainer(Use use) {
  // FMutex is held for the whole callback, so BufferGone, and with it the buffer's destructor,
  // waits until `use` has finished with the container.
  std::lock_guard guard(FMutex);
  use(FIntBuffer != nullptr ? FIntBuffer->DataContainer() : nullptr);
}

void TSLSequenceStamp::BufferGone() {
  std::lock_guard guard(FMutex);
  FIntBuffer = nullptr;
}

bool TSLSequenceStamp::GetAvailable() {
  bool available = false;
  WithContainer([&](TSLSmartBuffer* container) {
    // Without a container or a buffer, the default stays: not available.
    if (container != nullptr) available = container->GetBufferNumberAvailable();
  });
  return available;
}

void TSLSequenceStamp::SetAvailable(bool available) {
  WithContainer([&](TSLSmartBuffer* container) {
    if (container != nullptr) container->SetBufferNumberAvailable(available);
  });
}

std::int64_t TSLSequenceStamp::GetBufferNumber() {
  std::int64_t number = 0;
  WithContainer([&](TSLSmartBuffer* container) {
    if (container != nullptr) number = container->GetBufferNumber();
  });
  return number;
}

void TSLSequenceStamp::SetBufferNumber(std::int64_t number) {
  WithContainer([&](TSLSmartBuffer* container) {
    if (container != nullptr) container->SetBufferNumber(number);
  });
}

void TSLSequenceStamp::SerializationRead(runtime::SerialReader& reader) {
  bool available = false;
  if (reader.ReadBoolean("Available", available)) SetAvailable(available);
  std::int64_t number = 0;
  if (reader.ReadInt64("BufferNumber", number)) SetBufferNumber(number);
}

void TSLSequenceStamp::SerializationWrite(runtime::SerialWriter& writer) {
  // Available is always written as true, whatever the container holds, so reading it back marks
  // the stamp available.
  writer.WriteBoolean("Available", true);
  writer.WriteInt64("BufferNumber", GetBufferNumber());
}

// ---- TSLGenericBuffer ----

TSLGenericBuffer::TSLGenericBuffer(const IPtr<ISLData>& other, TSLSmartBuffer* container,
                                   std::uint32_t byteSize)
    : TSLData(other),
      FByteSize(byteSize),
      FSequenceStamp(Make<TSLSequenceStamp>(this)),
      FDataContainer(container) {
  // FOwnsData starts true, so a new buffer always registers as an owner of its container.
  if (FDataContainer != nullptr) FDataContainer->AddReff(true);
  liveBuffers.fetch_add(1, std::memory_order_relaxed);
  createdBuffers.fetch_add(1, std::memory_order_relaxed);
}

TSLGenericBuffer::TSLGenericBuffer(TSharedStorage, TSLGenericBuffer& other)
    : TSLGenericBuffer(other.GetDataIntf(), other.FDataContainer, other.FByteSize) {
  // Set after delegating, because the main constructor leaves the data pointer null.
  FDataPtr = other.FDataPtr;
}

TSLGenericBuffer::~TSLGenericBuffer() {
  // The stamp is detached first, so a stamp held elsewhere stops reaching the container that is
  // about to be released.
  FSequenceStamp->BufferGone();
  // Releases with the ownership the buffer has now, which RemoveOwnerShip may have turned to
  // false.
  if (FDataContainer != nullptr) FDataContainer->RemoveReff(FOwnsData);
  liveBuffers.fetch_sub(1, std::memory_order_relaxed);
}

TSLGenericBuffer& TSLGenericBuffer::BufferBehind(const IPtr<ISLData>& data,
                                                 const std::type_info& family) {
  TSLGenericBuffer* buffer = data ? dynamic_cast<TSLGenericBuffer*>(data->GetInstance()) : nullptr;
  // A nil reference and an object that is not a generic buffer both end here.
  if (buffer == nullptr) throw EIntfCastError();
  // Families are compared, not classes, so different classes with the same root family pass.
  if (buffer->BufferFamily() != family) {
    throw EIntfCastError(
        Format("A %s cannot be taken as a %s: it keeps its data in another "
               "kind of storage",
               ClassNameOf(*buffer).c_str(), ClassNameOf(family).c_str()));
  }
  return *buffer;
}

std::int32_t TSLGenericBuffer::LiveBufferCount() {
  return liveBuffers.load(std::memory_order_relaxed);
}

std::int64_t TSLGenericBuffer::CreatedBufferCount() {
  return createdBuffers.load(std::memory_order_relaxed);
}

void TSLGenericBuffer::AfterConstruction() {
  TSLData::AfterConstruction();
  // Called once the object is fully built, so an overriding SetDataContainer sees the initial
  // container; a virtual call in the constructor would not reach it.
  SetDataContainer(FDataContainer);
}

IPtr<ISLData> TSLGenericBuffer::MakeCopy() {
  // The copy is a generic buffer sharing the storage, whatever the class of this one.
  return Make<TSLGenericBuffer>(kSharedStorage, *this);
}

void TSLGenericBuffer::SerializationRead(runtime::SerialReader& reader) {
  const IPtr<ISLBasicBufferAccess> access = ByteData({TBufferAccessMode::Write});
  SerializationReadExtra(reader);
  std::vector<std::uint8_t> data;
  if (reader.ReadBytes("Data", data)) {
    // ByteWrite happens only here, when "Data" was stored, so reading without "Data" leaves the
    // storage shared.
    std::uint8_t* bytes = access->GetBytes();
    // Example: 10 stored bytes into an 8-byte buffer copy 8. Four stored bytes fill the first 4,
    // and the rest stay undefined if ByteWrite just moved to fresh storage.
    const auto count = std::min<std::size_t>(data.size(), GetByteSize());
    SLBasicDispatcher::ippsCopy_8u(data.data(), bytes, static_cast<std::int32_t>(count));
  }
  reader.ReadObject("SequenceStamp", *FSequenceStamp);
  TSLData::SerializationRead(reader);
}

void TSLGenericBuffer::SerializationWrite(runtime::SerialWriter& writer) {
  TSLData::SerializationWrite(writer);
  SerializationWriteExtra(writer);
  writer.WriteObject("SequenceStamp", *FSequenceStamp);
  writer.WriteBytes("Data", std::span(ByteRead(), GetByteSize()));
}

void TSLGenericBuffer::CheckRange(std::uint32_t first, std::uint32_t count, std::uint32_t size) {
  // The sum is taken in 64 bits so that it cannot wrap: first 0xFFFFFFF0 with count 0x20 is
  // rejected instead of passing as 0x10.
  if (std::uint64_t{first} + count > size) {
    throw ERangeError(Format("Range out of bounds: %u + %u exceeds %u", first, count, size));
  }
}

void TSLGenericBuffer::CopyRange(std::uint32_t index, TSLGenericBuffer& dest,
                                 std::uint32_t destIndex, std::uint32_t count) {
  CheckRange(index, count, GetByteSize());
  CheckRange(destIndex, count, dest.GetByteSize());
  // Returns only after both checks, so a zero count at the very end still passes, and dest is not
  // made private.
  if (count == 0) return;
  const std::uint8_t* source = ByteRead() + index;
  std::uint8_t* target = dest.ByteModify() + destIndex;
  // Within one block the ranges may overlap.
  if (dest.FDataContainer == FDataContainer) {
    SLScopeDispatcher::ippsMove_8u(source, target, Count(count));
  } else {
    SLBasicDispatcher::ippsCopy_8u(source, target, Count(count));
  }
}

void TSLGenericBuffer::Assign(const IPtr<ISLData>& other) {
  TSLGenericBuffer& source = BufferBehind(other, BufferFamily());
  // Without this return, AssignData would clear the very custom list it then copies from.
  if (&source == this) return;
  AssignData(other);
  // The reference is switched and announced only for a different container; the same container
  // needs no reference change.
  if (source.FDataContainer != FDataContainer) {
    SwitchContainer(source.FDataContainer);
    Changed();
  }
  // Size and data pointer are taken whether or not the container changed.
  FByteSize = source.FByteSize;
  FDataPtr = source.FDataPtr;
}

bool TSLGenericBuffer::IsEqual(TSLGenericBuffer& other) {
  const std::uint32_t size = GetByteSize();
  if (size != other.GetByteSize()) return false;
  // Zero sizes compare equal without touching the pointers, which may still be null.
  return size == 0 || std::memcmp(ByteRead(), other.ByteRead(), size) == 0;
}

bool TSLGenericBuffer::MakeUnique(bool preserveData) {
  // No container, or this buffer as its only owner: nothing to copy, so the answer is false.
  if (FDataContainer == nullptr || FDataContainer->SingleOwner()) return false;
  // Example: of two buffers sharing a container, the one that writes moves to the clone, and the
  // other keeps the original bytes.
  SwitchContainer(FDataContainer->Clone(preserveData));
  Changed();
  return true;
}

std::uint8_t* TSLGenericBuffer::ByteWrite() {
  Unique(false);
  return FDataPtr;
}

std::uint8_t* TSLGenericBuffer::ByteModify() {
  Unique(true);
  return FDataPtr;
}

void TSLGenericBuffer::RemoveOwnerShip() {
  // Repeated calls do nothing, so the container's ownership is given back only once.
  if (!FOwnsData) return;
  if (FDataContainer != nullptr) FDataContainer->RemoveOwnerShip();
  FOwnsData = false;
}

IPtr<ISLSmartBufferProxy> TSLGenericBuffer::GetProxy(const TSLSmartBufferProxyClass& proxyClass,
                                                     const ProxyParameters& parameters) {
  if (FDataContainer == nullptr) return nullptr;
  return FDataContainer->GetProxy(proxyClass, parameters);
}

IPtr<ISLBasicBufferAccess> TSLGenericBuffer::ByteData(TBufferAccessModes mode) {
  return Make<TSLDataBufferAccess>(IPtr<TSLGenericBuffer>(this), mode);
}

void TSLGenericBuffer::SaveToFile(const std::string& fileName) {
  const File file = OpenFile(fileName, true);
  const std::uint32_t size = GetByteSize();
  // A zero-size buffer writes an empty file. The flush reports errors that buffered writes could
  // still hide.
  if (size > 0 && std::fwrite(ByteRead(), 1, size, file.get()) != size) throw EWriteError();
  if (std::fflush(file.get()) != 0) throw EWriteError();
}

void TSLGenericBuffer::LoadFromFile(const std::string& fileName) {
  const File file = OpenFile(fileName, false);
  const std::uint32_t size = GetByteSize();
  // ByteWrite runs before reading, so the storage is already private, with undefined contents,
  // when a short file ends in EReadError.
  std::uint8_t* bytes = ByteWrite();
  if (size > 0 && std::fread(bytes, 1, size, file.get()) != size) throw EReadError();
}

void TSLGenericBuffer::Changed() {
  // The subclass updates first, so listeners see its new state.
  DataContainerChanged();
  FChangeNotify.Call();
}

void TSLGenericBuffer::SwitchContainer(TSLSmartBuffer* container) {
  TSLSmartBuffer* old = FDataContainer;
  // The new reference is taken before the old one is dropped, so switching to the same container
  // never releases it in between.
  if (container != nullptr) container->AddReff(FOwnsData);
  SetDataContainer(container);
  if (old != nullptr) old->RemoveReff(FOwnsData);
}

}  // namespace vx
