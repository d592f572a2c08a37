#include "platform/runtime/LockCollection.h"

#include <algorithm>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace vx::runtime {

IChangeNotifyLock& TLockCollectionItem::Lock() const {
  return collection_.Lock();
}

int TLockCollectionItem::Index() const {
  return collection_.IndexOf(*this);
}

void TLockCollectionItem::SetIndex(int value) {
  collection_.Move(Index(), std::clamp(value, 0, collection_.Count() - 1));
}

namespace {

// A change of the items happens even while a stop is pending on the lock.
LockSection ChangeSection(IBasicLock& lock) {
  if (LockSection section = lock.WriteLock()) return section;
  return lock.StopLock();
}

}  // namespace

TLockCollection::TLockCollection(TComponent* owner, IPtr<IChangeNotifyLock> lock,
                                 ItemFactory factory, IPtr<IBasicLock> structureLock)
    : TLockPersistent(owner, std::move(lock)),
      factory_(std::move(factory)),
      structureLock_(std::move(structureLock)) {}

TLockCollection::ChangeSections TLockCollection::EnterChange() const {
  ChangeSections sections;
  if (structureLock_) sections.structure = ChangeSection(*structureLock_);
  sections.items = ChangeSection(Lock());
  return sections;
}

TLockCollectionItem& TLockCollection::Add() {
  const ChangeSections sections = EnterChange();
  items_.push_back(factory_(*this));
  count_ = static_cast<int>(items_.size());
  TLockCollectionItem& item = *items_.back();
  ItemAdded(item);
  return item;
}

void TLockCollection::Delete(int index) {
  std::unique_ptr<TLockCollectionItem> item;  // destroyed after the sections
  const ChangeSections sections = EnterChange();
  Item(index).BeforeRemoval();  // checks the index
  // The item leaves the list before it is destroyed: its destructor may look at the collection.
  item = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  count_ = static_cast<int>(items_.size());
}

void TLockCollection::Move(int from, int to) {
  const ChangeSections sections = EnterChange();
  Item(from);
  Item(to);
  std::unique_ptr<TLockCollectionItem> item = std::move(items_[static_cast<std::size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(item));
}

void TLockCollection::Clear() {
  while (!items_.empty()) Delete(Count() - 1);
}

TLockCollectionItem& TLockCollection::Item(int index) const {
  if (index < 0 || index >= Count()) throw EListError(index);
  return *items_[static_cast<std::size_t>(index)];
}

int TLockCollection::IndexOf(const TLockCollectionItem& item) const {
  const auto found =
      std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &item; });
  return found != items_.end() ? static_cast<int>(found - items_.begin()) : -1;
}

// Each step takes the locks in their order (structure, then the collection's), as Add and
// Delete do on their own; holding the collection's lock around them would invert it.
void TLockCollection::SetCount(int count) {
  if (count < 0 || count == Count()) return;
  while (Count() < count) Add();
  while (Count() > count) Delete(Count() - 1);
  RaiseChange();
}

void TLockCollection::Publish(PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Count", this, &TLockCollection::Count, &TLockCollection::SetCount);
  for (int i = 0; i < Count(); ++i) {
    table.AddObject("Items[" + std::to_string(i) + "]", Item(i));
  }
}

void TLockCollection::Assign(TPersistent& source) {
  auto* other = dynamic_cast<TLockCollection*>(&source);
  if (other == nullptr) {
    TLockPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  SetCount(other->Count());
  for (int i = 0; i < Count(); ++i) Item(i).Assign(other->Item(i));
}

}  // namespace vx::runtime
