#pragma once
// Persistent sub-objects of a component (formats, devices, axes, settings).
// Given the owner's lock they share it, so their setters lock the component and
// their changes reach the component's change hook; otherwise they make their own.

#include "platform/runtime/ChangeNotifyLock.h"
#include "platform/runtime/Component.h"

namespace vx::runtime {

class TLockPersistent : public TPersistent {
 public:
  explicit TLockPersistent(TComponent* owner, IPtr<IChangeNotifyLock> lock = nullptr);

  TComponent* Owner() const { return FOwner; }
  IChangeNotifyLock& Lock() const { return *FLock; }
  const IPtr<IChangeNotifyLock>& LockPtr() const { return FLock; }
  // Raises the change notification of the lock.
  void RaiseChange() { FLock->NotifyChange(); }

 protected:
  TComponent* FOwner;
  IPtr<IChangeNotifyLock> FLock;
};

}  // namespace vx::runtime
