#pragma once
// The lockable component: the base of every processing element.
//
// It creates its component lock FLock (a change-notify lock whose notifications
// call ComponentChanged) and calls ComponentLoaded when it is ready to start:
// with true right after construction by code, with false after loading from a
// stored description. BeforeDestruction and the destruction each run inside a
// stop section of FLock, so handlers on other threads give up instead of waiting
// while the component goes away.

#include "platform/runtime/ChangeNotifyLock.h"
#include "platform/runtime/Component.h"

namespace vx::runtime {

class TLockComponent : public TComponent {
 public:
  explicit TLockComponent(TComponent* owner);

  IChangeNotifyLock& Lock() const { return *FLock; }
  const IPtr<IChangeNotifyLock>& LockPtr() const { return FLock; }

  void AfterConstruction() override;
  void Loaded() override;

 protected:
  ~TLockComponent() override;

  // The start-up hook; sources start their stream here.
  virtual void ComponentLoaded(bool createdByCode) { static_cast<void>(createdByCode); }
  // The change hook: called when a change is notified through the component's locks.
  virtual void ComponentChanged() {}
  // A new change-notify lock whose notifications call ComponentChanged.
  IPtr<IChangeNotifyLock> CreateChangeNotifyLock();
  // A new paired lock (`first`, then `second`) whose notifications call ComponentChanged.
  IPtr<IChangeNotifyLock> CreatePairedLock(IPtr<IBasicLock> first, IPtr<IBasicLock> second);
  void RunDestructionStep(const std::function<void()>& step) override;

 private:
  // The locks that call ComponentChanged; declared first, as FLock is one of them.
  std::vector<IPtr<IChangeNotifyLock>> hooked_;

 protected:
  IPtr<IChangeNotifyLock> FLock;
};

}  // namespace vx::runtime
