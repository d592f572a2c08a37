#pragma once
// Objects with published properties, and the table through which a stored
// description sets them by name from text ("XAxis.Samples" = "4096").
//
// Each class enters its published properties in Publish, after its parent's:
//   void TLPMasterPumping::Publish(PropertyTable& table) {
//     TLockPersistent::Publish(table);
//     table.Add("Enabled", this, &TLPMasterPumping::Enabled, &TLPMasterPumping::SetEnabled);
//   }
// Defaults are the fields' initialisers; setters follow the setter rule (Setters.h).

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/ClassName.h"
#include "platform/runtime/PropertyText.h"

namespace vx::runtime {

class TPersistent;

class PropertyTable {
 public:
  struct Entry {
    std::string name;
    std::function<std::string()> get;           // value entries
    std::function<void(std::string_view)> set;  // value entries
    TPersistent* object = nullptr;              // published sub-objects
  };

  // A value property read by `get` and written by `set` (member functions of `object`).
  template <class C, class Get, class Set>
  void Add(std::string name, C* object, Get get, Set set) {
    using T = std::remove_cvref_t<std::invoke_result_t<Get, C*>>;
    entries_.push_back(Entry{std::move(name),
                             [object, get] { return ToPropertyText<T>(std::invoke(get, object)); },
                             [object, set](std::string_view text) {
                               std::invoke(set, object, FromPropertyText<T>(text));
                             },
                             nullptr});
  }
  // A published sub-object: its own properties are reached as "Name.Property".
  void AddObject(std::string name, TPersistent& object);

  // Case-insensitive, as stored descriptions spell names freely; null when absent.
  const Entry* Find(std::string_view name) const;
  std::span<const Entry> Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

class TPersistent {
 public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  virtual void Publish(PropertyTable& table);
  PropertyTable PublishedProperties();
  // Copies every published value that `source` has under the same name, sub-objects included.
  virtual void Assign(TPersistent& source);
  std::string ClassName() const { return ClassNameOf(*this); }
};

// Sets or reads a published property by its dotted path; an unknown property or
// a text that is no value of it throws EConvertError.
void SetPublished(TPersistent& object, std::string_view path, std::string_view text);
std::string GetPublished(TPersistent& object, std::string_view path);
// The published sub-object at `path` ("Levels.Axis"); EConvertError when there is none.
TPersistent& PublishedObject(TPersistent& object, std::string_view path);

}  // namespace vx::runtime
