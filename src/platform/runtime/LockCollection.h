#pragma once
// Owned collections of persistent items (a mixer's channels). The items share
// the collection's lock and know their index; a collection frees its items, the
// last first. Callers take the lock around changes that other threads may see.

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
  // The name shown for the item; by default its class name.
  virtual std::string GetDisplayName() const { return ClassName(); }

 private:
  TLockCollection& collection_;
};

class TLockCollection : public TLockPersistent {
 public:
  using ItemFactory = std::function<std::unique_ptr<TLockCollectionItem>(TLockCollection&)>;

  TLockCollection(TComponent* owner, IPtr<IChangeNotifyLock> lock, ItemFactory factory);
  ~TLockCollection() override { Clear(); }

  // Appends a new item made by the collection's factory.
  TLockCollectionItem& Add();
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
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

 private:
  ItemFactory factory_;
  std::vector<std::unique_ptr<TLockCollectionItem>> items_;
};

// A collection of one item class, constructed as ItemClass(collection).
template <class ItemClass>
class TLockCollectionOf : public TLockCollection {
 public:
  TLockCollectionOf(TComponent* owner, IPtr<IChangeNotifyLock> lock)
      : TLockCollection(owner, std::move(lock),
                        [](TLockCollection& c) { return std::make_unique<ItemClass>(c); }) {}
  ItemClass& Add() { return static_cast<ItemClass&>(TLockCollection::Add()); }
  ItemClass& operator[](int index) const { return static_cast<ItemClass&>(Item(index)); }
};

}  // namespace vx::runtime
