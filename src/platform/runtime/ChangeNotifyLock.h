#pragma once
// Locks that also notify changes: the component lock (a change-notify lock over
// one plain lock) and the paired lock (two locks taken as one, first then second).
//
// A notification calls the lock's change hook (the owning component's) and then
// every subscriber. A notification raised again on a thread that is already
// running one of the same lock is skipped.

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/Lock.h"

namespace vx::runtime {

using SubscriptionId = std::uint64_t;

class IChangeNotifyLock : public virtual IBasicLock {
 public:
  virtual void NotifyChange() = 0;
  virtual SubscriptionId Subscribe(std::function<void()> listener) = 0;
  virtual void Unsubscribe(SubscriptionId id) = 0;
  // The owner's hook, called first on every notification; empty to detach the owner.
  virtual void SetChangeHook(std::function<void()> hook) = 0;
};

// The notification machinery both lock kinds share.
class TChangeNotifier : public TInterfacedObject, public virtual IChangeNotifyLock {
 public:
  explicit TChangeNotifier(std::function<void()> hook) : hook_(std::move(hook)) {}

  void NotifyChange() override;
  SubscriptionId Subscribe(std::function<void()> listener) override;
  void Unsubscribe(SubscriptionId id) override;
  void SetChangeHook(std::function<void()> hook) override;

 private:
  std::mutex mutex_;
  std::function<void()> hook_;
  std::vector<std::pair<SubscriptionId, std::function<void()>>> listeners_;
  SubscriptionId next_id_ = 1;
  std::vector<std::thread::id> notifying_;
};

// A change-notify lock over one plain lock.
class TChangeNotifyLock final : public TChangeNotifier {
 public:
  explicit TChangeNotifyLock(std::function<void()> hook = {}, IPtr<TLock> lock = CreateLock())
      : TChangeNotifier(std::move(hook)), lock_(std::move(lock)) {}
  LockParts Parts() const override { return lock_->Parts(); }

 private:
  IPtr<TLock> lock_;
};

// Two locks taken as one: a section takes `first` and then `second` (yielding
// `first` after the 20th failed try for `second`); a stop flags both.
class TPairedLock final : public TChangeNotifier {
 public:
  TPairedLock(IPtr<IBasicLock> first, std::function<void()> hook, IPtr<IBasicLock> second)
      : TChangeNotifier(std::move(hook)), first_(std::move(first)), second_(std::move(second)) {}
  LockParts Parts() const override;

 private:
  IPtr<IBasicLock> first_;
  IPtr<IBasicLock> second_;
};

}  // namespace vx::runtime
