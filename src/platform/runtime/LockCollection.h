#pragma once
// Owned collections of persistent items (a mixer's channels). The items share
// the collection's lock and know their index; a collection frees its items, the
// last first. Adding, deleting and moving items take the owner's structure lock
// (when given) and then the collection's lock, so threads that walk the items
// inside either see whole changes; a deleted item is destroyed after both are
// left, since its end may wait for other threads.
//
// Every item added, however it comes (Add, a count raised by SetCount or a
// stored "Count", Assign), passes through ItemAdded, where a collection gives
// its new items their first settings.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/LockPersistent.h"

namespace vx::runtime {

class TLockCollection;

class TLockCollectionItem : public TPersistent {
 public:
  explicit TLockCollectionItem(TLockCollection& collection) : collection_(collection) {}

  TLockCollection& Collection() const { return collection_; }
  IChangeNotifyLock& Lock() const;
  int Index() const;
  // Moves the item to `value` (clamped to the collection), shifting the others.
  virtual void SetIndex(int value);
  // The name shown for the item; by default its class name.
  virtual std::string GetDisplayName() const { return ClassName(); }

 protected:
  friend class TLockCollection;
  // Inside the locks of a deletion, just before the item leaves the collection.
  virtual void BeforeRemoval() {}

 private:
  TLockCollection& collection_;
};

class TLockCollection : public TLockPersistent {
 public:
  using ItemFactory = std::function<std::unique_ptr<TLockCollectionItem>(TLockCollection&)>;

  // `structureLock`: a lock of the owner, taken before the collection's own
  // around every change of the items (may be null).
  TLockCollection(TComponent* owner, IPtr<IChangeNotifyLock> lock, ItemFactory factory,
                  IPtr<IBasicLock> structureLock = nullptr);
  ~TLockCollection() override { Clear(); }

  // Appends a new item made by the collection's factory, then calls ItemAdded.
  TLockCollectionItem& Add();
  void Delete(int index);
  void Clear();
  // Safe from any thread: the count is kept apart from the list it follows.
  int Count() const { return count_.load(); }
  // Throws EListError outside 0 … Count() − 1.
  TLockCollectionItem& Item(int index) const;
  // -1 when the item is not in the collection.
  int IndexOf(const TLockCollectionItem& item) const;
  // Adds or deletes (the last first) items until `count` remain, then notifies a change.
  void SetCount(int count);

  // Stored descriptions reach the items as "Count" and "Items[i]".
  void Publish(PropertyTable& table) override;
  // As many items as `source` has, each assigned from its counterpart.
  void Assign(TPersistent& source) override;
  // Moves the item at `from` to `to` (both checked).
  void Move(int from, int to);

 protected:
  // Called for each new item once it is in the collection, inside the locks of
  // its addition, so that threads walking the items see it complete; nothing
  // by default.
  virtual void ItemAdded(TLockCollectionItem& item) { static_cast<void>(item); }

 private:
  // Sections of the structure lock and of the collection's lock.
  struct ChangeSections {
    LockSection structure;
    LockSection items;
  };
  ChangeSections EnterChange() const;

  ItemFactory factory_;
  const IPtr<IBasicLock> structureLock_;
  std::vector<std::unique_ptr<TLockCollectionItem>> items_;
  std::atomic<int> count_{0};  // items_.size(), written under the change sections
};

// A collection of one item class, constructed as ItemClass(collection).
template <class ItemClass>
class TLockCollectionOf : public TLockCollection {
 public:
  TLockCollectionOf(TComponent* owner, IPtr<IChangeNotifyLock> lock,
                    IPtr<IBasicLock> structureLock = nullptr)
      : TLockCollection(
            owner, std::move(lock),
            [](TLockCollection& c) { return std::make_unique<ItemClass>(c); },
            std::move(structureLock)) {}
  ItemClass& Add() { return static_cast<ItemClass&>(TLockCollection::Add()); }
  ItemClass& operator[](int index) const { return static_cast<ItemClass&>(Item(index)); }
};

}  // namespace vx::runtime
