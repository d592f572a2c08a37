/*
 * Implements the custom-item list of the data base class. Copies are made item by item through
 * each item's own MakeCopy, reads are bounds-checked, and the list is read and written as the
 * keyed array "Custom".
 */
#include "dataflow/SLData.h"

#include "platform/rtl/Exceptions.h"

namespace vx {

void TSLData::AssignData(const IPtr<ISLData>& other) {
  FCustom.clear();
  // The list was cleared first, so a nil source leaves it empty.
  if (!other) return;
  const std::int32_t count = other->GetCustomCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const IPtr<ISLData> item = other->GetCustom(i);
    FCustom.push_back(item ? item->MakeCopy() : nullptr);
  }
}

IPtr<ISLData> TSLData::MakeCopy() {
  throw EAbstractError();
}

IPtr<ISLData> TSLData::GetCustom(std::int32_t index) {
  if (index < 0 || index >= GetCustomCount()) throw EListError(index);
  return FCustom[static_cast<std::size_t>(index)];
}

void TSLData::SerializationRead(runtime::SerialReader& reader) {
  reader.ReadArray("Custom", [this](runtime::SerialArrayReader& elements) {
    FCustom.clear();
    while (elements.HasNext()) {
      IPtr<ISLData> item = elements.ReadElement().As<ISLData>();
      // Elements that read back as nil are dropped, so the list after reading can be shorter than
      // the stored array.
      if (item) FCustom.push_back(std::move(item));
    }
  });
}

void TSLData::SerializationWrite(runtime::SerialWriter& writer) {
  writer.WriteArray("Custom", [this](runtime::SerialArrayWriter& elements) {
    for (const IPtr<ISLData>& item : FCustom) {
      // Each item is passed through its serialisable interface; the cast gives null for an item
      // that does not implement it.
      elements.WriteElement(dynamic_cast<runtime::ISerializable*>(item.Get()));
    }
  });
}

}  // namespace vx
