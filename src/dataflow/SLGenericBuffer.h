#pragma once
// The generic buffer: the base of every sized buffer (memory, real, integer,
// complex, matrix, block, media, audio). It holds a shared storage container,
// a pointer to its first data byte and its byte size, and keeps the
// copy-on-write rule:
//   ByteRead    never copies;
//   ByteWrite   when the container has other owners, the buffer first moves to
//               a new container of the same capacity whose bytes are undefined;
//   ByteModify  as ByteWrite, but the new container holds a copy of the bytes.
// Buffers made from one another (MakeCopy, the sharing constructors, Assign)
// share the container and copy nothing until one of them writes.
//
// A buffer has no lock: one holder uses it at a time. Buffers that share a
// container may live on different threads: the container counts its owners
// under its own lock, and a writer moves away from shared memory before it
// writes, so the others keep seeing the old bytes.

#include <cstdint>
#include <mutex>
#include <string>
#include <typeinfo>

#include "dataflow/SLData.h"
#include "dataflow/SLDataBufferAccess.h"
#include "dataflow/SLSmartBuffer.h"
#include "platform/runtime/MultiProc.h"
#include "platform/runtime/Serialization.h"

namespace vx {

class TSLGenericBuffer;
// Only the generic buffer's class chain implements the buffer interfaces.
using ISLDataBuffer = TSLGenericBuffer;
using ISLGenericBuffer = TSLGenericBuffer;

// Selects the constructors that share another buffer's storage.
struct TSharedStorage {
  explicit TSharedStorage() = default;
};
inline constexpr TSharedStorage kSharedStorage{};

class ISLSequenceStamp : public virtual IInterface {
 public:
  virtual bool GetAvailable() = 0;
  virtual void SetAvailable(bool available) = 0;
  virtual std::int64_t GetBufferNumber() = 0;
  virtual void SetBufferNumber(std::int64_t number) = 0;
};

// The sequence stamp of one buffer. It stores nothing itself: its values live
// in the buffer's current container, so every buffer sharing the container
// shares them, and a buffer that moves to a new container sees that
// container's values (a new container starts not available, number 0). Once
// its buffer is gone, the stamp reads as not available with number 0 and
// ignores what is set.
class TSLSequenceStamp final : public TInterfacedObject,
                               public virtual ISLSequenceStamp,
                               public virtual runtime::ISerializable {
 public:
  explicit TSLSequenceStamp(TSLGenericBuffer* buffer) : FIntBuffer(buffer) {}

  bool GetAvailable() override;
  void SetAvailable(bool available) override;
  std::int64_t GetBufferNumber() override;
  void SetBufferNumber(std::int64_t number) override;

  // "Available" (always written as True) and "BufferNumber".
  void SerializationRead(runtime::SerialReader& reader) override;
  void SerializationWrite(runtime::SerialWriter& writer) override;

 private:
  friend class TSLGenericBuffer;
  // Called by the buffer as it goes.
  void BufferGone();
  // The buffer's current container, or null once the buffer is gone; the
  // buffer cannot go while `use` runs.
  template <class Use>
  void WithContainer(Use use);

  std::mutex FMutex;
  TSLGenericBuffer* FIntBuffer;  // not counted; cleared by the buffer's destructor
};

class TSLGenericBuffer : public TSLData {
 public:
  // Create: a buffer of `byteSize` bytes over `container` (or none), with
  // copies of `other`'s custom items. The data pointer stays null.
  TSLGenericBuffer(const IPtr<ISLData>& other, TSLSmartBuffer* container, std::uint32_t byteSize);
  // CreateEx: shares `other`'s container, byte size and data pointer, with
  // copies of its custom items. Copies no data.
  TSLGenericBuffer(TSharedStorage, TSLGenericBuffer& other);
  ~TSLGenericBuffer() override;

  // The buffer behind `data`, which must be a buffer of `family`
  // (BufferFamily): EIntfCastError otherwise, also for nil.
  static TSLGenericBuffer& BufferBehind(const IPtr<ISLData>& data, const std::type_info& family);
  // The number of buffers alive in the process.
  static std::int32_t LiveBufferCount();
  // The number of buffers made in the process so far.
  static std::int64_t CreatedBufferCount();

  void AfterConstruction() override;

  // A new generic buffer sharing this one's storage.
  IPtr<ISLData> MakeCopy() override;

  // Keys "Custom", then the class's extra keys, "SequenceStamp" and "Data"
  // (the GetByteSize bytes). Reading keeps the byte size: a stored "Data"
  // fills at most GetByteSize bytes, through ByteWrite.
  void SerializationRead(runtime::SerialReader& reader) override;
  void SerializationWrite(runtime::SerialWriter& writer) override;
  // The class's own keys; nothing here.
  virtual void SerializationReadExtra(runtime::SerialReader&) {}
  virtual void SerializationWriteExtra(runtime::SerialWriter&) {}

  // Copies `count` bytes from byte `index` to byte `destIndex` of `dest`, which
  // is made private first, keeping its data. ERangeError, before anything
  // changes, when either range runs past its buffer's bytes.
  virtual void CopyRange(std::uint32_t index, TSLGenericBuffer& dest, std::uint32_t destIndex,
                         std::uint32_t count);
  // Shares the storage of the buffer behind `other` (its byte size and data
  // pointer) and takes copies of its custom items. The buffer must be of this
  // buffer's family: EIntfCastError, with nothing changed, otherwise.
  virtual void Assign(const IPtr<ISLData>& other);
  // Equal byte sizes and identical bytes.
  virtual bool IsEqual(TSLGenericBuffer& other);
  // Makes the storage private: when the container has other owners, moves to
  // a clone of it (bytes copied when `preserveData`) and answers true.
  virtual bool MakeUnique(bool preserveData);
  virtual void Unique(bool preserveData) { MakeUnique(preserveData); }
  virtual std::uint32_t GetByteSize() { return FByteSize; }
  // The item count; the byte size here.
  virtual std::uint32_t GetSize() { return FByteSize; }
  virtual const std::uint8_t* ByteRead() { return FDataPtr; }
  virtual std::uint8_t* ByteWrite();
  virtual std::uint8_t* ByteModify();
  // Gives up ownership: the buffer keeps the container alive but no longer
  // makes other holders copy, so it then sees their writes.
  virtual void RemoveOwnerShip();
  // The family of buffers whose storage this one can share: the class at the
  // root of the family. A generic buffer shares only with generic buffers.
  virtual const std::type_info& BufferFamily() const { return typeid(TSLGenericBuffer); }

  IPtr<ISLSmartBufferProxy> GetProxy(const TSLSmartBufferProxyClass& proxyClass,
                                     const ProxyParameters& parameters);
  // The byte access for `mode` (SLDataBufferAccess.h).
  IPtr<ISLBasicBufferAccess> ByteData(TBufferAccessModes mode);
  IPtr<ISLSequenceStamp> GetSequenceStamp() { return IPtr<ISLSequenceStamp>(FSequenceStamp); }

  // Writes the GetByteSize bytes and nothing else, replacing an existing file.
  // EFCreateError when the file cannot be created, EWriteError when not all
  // bytes can be written.
  void SaveToFile(const std::string& fileName);
  // Reads exactly GetByteSize bytes into ByteWrite; the size does not change.
  // EFOpenError, with nothing changed, when the file cannot be opened;
  // EReadError when it is shorter (the bytes read are already in the buffer).
  void LoadFromFile(const std::string& fileName);

  bool OwnsData() const { return FOwnsData; }
  IPtr<ISLDataBuffer> GetDataBufferIntf() { return IPtr<ISLDataBuffer>(this); }
  TSLSmartBuffer* DataContainer() const { return FDataContainer; }
  // Called after every change of container (copy-on-write, Assign, Resize).
  runtime::TMultiProc& ChangeNotify() { return FChangeNotify; }

 protected:
  // ERangeError unless first + count <= size.
  static void CheckRange(std::uint32_t first, std::uint32_t count, std::uint32_t size);

  // Stores the container reference and nothing else.
  virtual void SetDataContainer(TSLSmartBuffer* container) { FDataContainer = container; }
  // Runs after the container changed, before the listeners.
  virtual void DataContainerChanged() {}
  // DataContainerChanged, then every listener.
  void Changed();
  // Takes `container` with this buffer's ownership and gives back the old one.
  void SwitchContainer(TSLSmartBuffer* container);

  std::uint8_t* FDataPtr = nullptr;
  std::uint32_t FByteSize;

 private:
  IPtr<TSLSequenceStamp> FSequenceStamp;
  runtime::TMultiProc FChangeNotify;
  TSLSmartBuffer* FDataContainer;
  bool FOwnsData = true;
};

}  // namespace vx
