#include "platform/runtime/Persistent.h"

#include <strings.h>

#include "platform/rtl/Exceptions.h"

namespace vx::runtime {

namespace {

[[noreturn]] void ThrowNoProperty(std::string_view path) {
  throw EConvertError(
      Format("Property %.*s does not exist", static_cast<int>(path.size()), path.data()));
}

// The entry that `path` names below `object`, descending through sub-objects.
// A value entry may carry a dotted name of its own ("AxisLabel.Visible"): the
// whole rest of the path is tried as a value name first.
PropertyTable::Entry FindEntry(TPersistent& object, std::string_view path) {
  const PropertyTable table = object.PublishedProperties();
  if (const PropertyTable::Entry* whole = table.Find(path); whole != nullptr && !whole->object) {
    return *whole;
  }
  const std::size_t dot = path.find('.');
  const PropertyTable::Entry* entry = table.Find(path.substr(0, dot));
  if (entry == nullptr || entry->object == nullptr) ThrowNoProperty(path);
  if (dot == std::string_view::npos) return *entry;
  return FindEntry(*entry->object, path.substr(dot + 1));
}

// A value entry of `path`; a sub-object there is no value.
PropertyTable::Entry FindValue(TPersistent& object, std::string_view path) {
  PropertyTable::Entry entry = FindEntry(object, path);
  if (entry.object != nullptr) ThrowNoProperty(path);
  return entry;
}

}  // namespace

void PropertyTable::AddObject(std::string name, TPersistent& object) {
  entries_.push_back(Entry{std::move(name), {}, {}, &object});
}

const PropertyTable::Entry* PropertyTable::Find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    if (entry.name.size() == name.size() &&
        strncasecmp(entry.name.data(), name.data(), name.size()) == 0) {
      return &entry;
    }
  }
  return nullptr;
}

void TPersistent::Publish(PropertyTable&) {}

PropertyTable TPersistent::PublishedProperties() {
  PropertyTable table;
  Publish(table);
  return table;
}

void TPersistent::Assign(TPersistent& source) {
  const PropertyTable mine = PublishedProperties();
  const PropertyTable theirs = source.PublishedProperties();
  for (const PropertyTable::Entry& entry : theirs.Entries()) {
    const PropertyTable::Entry* target = mine.Find(entry.name);
    if (target == nullptr) continue;
    if (entry.object != nullptr && target->object != nullptr) {
      target->object->Assign(*entry.object);
    } else if (entry.object == nullptr && target->object == nullptr) {
      target->set(entry.get());
    }
  }
}

void SetPublished(TPersistent& object, std::string_view path, std::string_view text) {
  FindValue(object, path).set(text);
}

std::string GetPublished(TPersistent& object, std::string_view path) {
  return FindValue(object, path).get();
}

TPersistent& PublishedObject(TPersistent& object, std::string_view path) {
  const PropertyTable::Entry entry = FindEntry(object, path);
  if (entry.object == nullptr) ThrowNoProperty(path);
  return *entry.object;
}

}  // namespace vx::runtime
