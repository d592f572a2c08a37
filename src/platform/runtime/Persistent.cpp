/*
 * Resolves dotted property paths through published tables and copies published values between
 * objects. Tables are rebuilt by Publish for each lookup, FindEntry descends one path segment per
 * sub-object, and Assign recurses where both sides publish a sub-object under one name.
 */
#include "platform/runtime/Persistent.h"

#include <strings.h>

#include "platform/rtl/Exceptions.h"

namespace vx::runtime {

namespace {

// The entry that `path` names below `object`, descending through sub-objects.
PropertyTable::Entry FindEntry(TPersistent& object, std::string_view path) {
  const std::size_t dot = path.find('.');
  const std::string_view name = path.substr(0, dot);
  // The table lives only for this call, so entries are returned by value, their getters and
  // setters copied along.
  const PropertyTable table = object.PublishedProperties();
  // A value entry may itself carry a dotted name ("AxisLabel.Text").
  if (const PropertyTable::Entry* whole = table.Find(path); whole != nullptr && !whole->object) {
    return *whole;
  }
  const PropertyTable::Entry* entry = table.Find(name);
  // A segment followed by a dot must name a sub-object and the last one a value: "XAxis" alone,
  // when XAxis is a sub-object, throws.
  if (entry == nullptr || (dot != std::string_view::npos) != (entry->object != nullptr)) {
    throw EConvertError(
        Format("Property %.*s does not exist", static_cast<int>(path.size()), path.data()));
  }
  if (dot == std::string_view::npos) return *entry;
  return FindEntry(*entry->object, path.substr(dot + 1));
}

}  // namespace

void PropertyTable::AddObject(std::string name, TPersistent& object) {
  entries_.push_back(Entry{std::move(name), {}, {}, &object});
}

const PropertyTable::Entry* PropertyTable::Find(std::string_view name) const {
  for (const Entry& entry : entries_) {
    // Sizes are compared first, so "Axis" never matches "AxisLabel".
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
    // Names of different kinds on the two sides are skipped; values pass as text through the
    // source's getter and this object's setter.
    if (entry.object != nullptr && target->object != nullptr) {
      target->object->Assign(*entry.object);
    } else if (entry.object == nullptr && target->object == nullptr) {
      target->set(entry.get());
    }
  }
}

void SetPublished(TPersistent& object, std::string_view path, std::string_view text) {
  FindEntry(object, path).set(text);
}

std::string GetPublished(TPersistent& object, std::string_view path) {
  return FindEntry(object, path).get();
}

}  // namespace vx::runtime
