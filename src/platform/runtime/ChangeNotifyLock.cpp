/*
 * Runs change notifications and combines a paired lock's parts. NotifyChange copies the hook and
 * listeners under the mutex and calls them after releasing it. While it runs, the calling thread
 * is recorded in notifying_, so the hook or a listener may subscribe, unsubscribe or notify
 * without deadlocking.
 */
#include "platform/runtime/ChangeNotifyLock.h"

#include <algorithm>

namespace vx::runtime {

void TChangeNotifier::NotifyChange() {
  const std::thread::id me = std::this_thread::get_id();
  std::function<void()> hook;
  std::vector<std::function<void()>> listeners;
  {
    std::lock_guard guard(mutex_);
    if (std::find(notifying_.begin(), notifying_.end(), me) != notifying_.end()) return;
    notifying_.push_back(me);
    hook = hook_;
    for (const auto& entry : listeners_) listeners.push_back(entry.second);
  }
  // Removes this thread's mark on every way out, including a throwing hook or listener; otherwise
  // that thread could never notify again.
  struct Done {
    TChangeNotifier& self;
    std::thread::id me;
    ~Done() {
      std::lock_guard guard(self.mutex_);
      self.notifying_.erase(std::find(self.notifying_.begin(), self.notifying_.end(), me));
    }
  } done{*this, me};
  if (hook) hook();
  for (const auto& listener : listeners) listener();
}

SubscriptionId TChangeNotifier::Subscribe(std::function<void()> listener) {
  std::lock_guard guard(mutex_);
  listeners_.emplace_back(next_id_, std::move(listener));
  // Ids start at 1 and only grow, so an id that was unsubscribed is never reused.
  return next_id_++;
}

void TChangeNotifier::Unsubscribe(SubscriptionId id) {
  std::lock_guard guard(mutex_);
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void TChangeNotifier::SetChangeHook(std::function<void()> hook) {
  std::lock_guard guard(mutex_);
  hook_ = std::move(hook);
}

LockParts TPairedLock::Parts() const {
  LockParts parts = first_->Parts();
  parts.Add(second_->Parts());
  return parts;
}

}  // namespace vx::runtime
