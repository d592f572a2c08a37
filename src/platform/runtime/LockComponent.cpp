/*
 * Gives a component its change-notify lock and start-up calls; each lock it makes is recorded so
 * its hook back into the component can be detached at destruction.
 */
#include "platform/runtime/LockComponent.h"

namespace vx::runtime {

// hooked_ is declared before FLock, so it exists when CreateChangeNotifyLock pushes into it here.
TLockComponent::TLockComponent(TComponent* owner)
    : TComponent(owner), FLock(CreateChangeNotifyLock()) {}

TLockComponent::~TLockComponent() {
  // The locks may outlive the component (sections, sub-objects): detach it.
  for (const auto& lock : hooked_) lock->SetChangeHook({});
}

IPtr<IChangeNotifyLock> TLockComponent::CreateChangeNotifyLock() {
  IPtr<IChangeNotifyLock> lock = Make<TChangeNotifyLock>([this] { ComponentChanged(); });
  hooked_.push_back(lock);
  return lock;
}

IPtr<IChangeNotifyLock> TLockComponent::CreatePairedLock(IPtr<IBasicLock> first,
                                                         IPtr<IBasicLock> second) {
  IPtr<IChangeNotifyLock> lock = Make<TPairedLock>(
      std::move(first), [this] { ComponentChanged(); }, std::move(second));
  hooked_.push_back(lock);
  return lock;
}

void TLockComponent::AfterConstruction() {
  TComponent::AfterConstruction();
  // While loading, Loaded makes this call instead, with false.
  if (!IsLoading()) ComponentLoaded(true);
}

void TLockComponent::Loaded() {
  TComponent::Loaded();
  ComponentLoaded(false);
}

void TLockComponent::RunDestructionStep(const std::function<void()>& step) {
  // The section keeps the lock alive while the component itself is destroyed.
  const IPtr<IChangeNotifyLock> lock = FLock;
  // Held across step(), so handlers on other threads give up rather than wait.
  const LockSection stop = lock->StopLock();
  step();
}

}  // namespace vx::runtime
