#pragma once
// The data object base: every buffer that travels on a pin derives from
// TSLData and is held through ISLData references. It carries a list of custom
// data objects that ride along with it, the copy entry point that each buffer
// class fills in, and its part of the keyed serialisation (the key "Custom").

#include <cstdint>
#include <vector>

#include "platform/rtl/Interfaces.h"
#include "platform/runtime/Serialization.h"

namespace vx {

class TSLData;

class ISLData : public virtual IInterface {
 public:
  virtual TSLData* GetInstance() = 0;
  // A new data object with the same content; the class of the copy is the buffer class's choice.
  virtual IPtr<ISLData> MakeCopy() = 0;
  // Appends `data` to the custom list: no copy, no check for duplicates or nil.
  virtual void AddCustom(IPtr<ISLData> data) = 0;
  virtual std::int32_t GetCustomCount() = 0;
  // Throws EListError outside 0 … GetCustomCount() − 1.
  virtual IPtr<ISLData> GetCustom(std::int32_t index) = 0;
};

// No lock of its own: the custom list may be changed only while no other thread
// uses the object; any number of threads may read it.
class TSLData : public TInterfacedObject,
                public virtual ISLData,
                public virtual runtime::ISerializable {
 public:
  TSLData() = default;
  // CreateEx: a new object with copies of `other`'s custom items (none for nil).
  explicit TSLData(const IPtr<ISLData>& other) { AssignData(other); }

  // Replaces the custom list by copies of `other`'s items, each made by its own
  // class, in order; a nil item is copied as nil.
  void AssignData(const IPtr<ISLData>& other);
  IPtr<ISLData> GetDataIntf() { return IPtr<ISLData>(this); }

  TSLData* GetInstance() override { return this; }
  // Abstract here: throws EAbstractError.
  IPtr<ISLData> MakeCopy() override;
  void AddCustom(IPtr<ISLData> data) override { FCustom.push_back(std::move(data)); }
  std::int32_t GetCustomCount() override { return static_cast<std::int32_t>(FCustom.size()); }
  IPtr<ISLData> GetCustom(std::int32_t index) override;

  // "Custom": an array of the custom items; nil elements are skipped on reading.
  void SerializationRead(runtime::SerialReader& reader) override;
  void SerializationWrite(runtime::SerialWriter& writer) override;

 private:
  std::vector<IPtr<ISLData>> FCustom;
};

}  // namespace vx
