/*
 * Implements the threading settings. Every value setter goes through SetShared, which changes the
 * atomic only inside a granted write section of the shared owner lock and announces the change
 * only when the value actually differs. The queue settings share the same lock through LockPtr.
 * The queue-full event sits behind its own mutex, because senders copy it without taking the
 * owner's lock.
 */
#include "dataflow/SLThreading.h"

#include <algorithm>
#include <array>

#include "platform/runtime/Lock.h"

namespace vx {

namespace {

// Indexed by the enum's value, so the order must match the declaration of TSLQueueFullMode.
constexpr std::array<std::string_view, 2> kQueueFullModeNames = {"fmBlock", "fmDropData"};

// The setter rule (Setters.h) for a value that other threads read without the lock.
template <class T>
void SetShared(runtime::IChangeNotifyLock& lock, std::atomic<T>& field, T value,
               const std::function<void()>& update = {}) {
  const runtime::LockSection section = lock.WriteLock();
  // An unchanged value skips both the callback and NotifyChange.
  if (!section || field.load() == value) return;
  field.store(value);
  // The callback runs inside the section, after the store, so it already sees the new value.
  if (update) update();
  lock.NotifyChange();
}

}  // namespace

std::span<const std::string_view> EnumNames(TSLQueueFullMode) {
  return kQueueFullModeNames;
}

// ---- TSLThreadingQueue ----

void TSLThreadingQueue::SetSize(std::uint32_t value) {
  // SetSize(0) stores 1; calling SetSize(1) afterwards is then no change and sends no
  // notification.
  SetShared(Lock(), FSize, std::max<std::uint32_t>(value, 1));
}

void TSLThreadingQueue::SetFullMode(TSLQueueFullMode value) {
  SetShared(Lock(), FFullMode, value);
}

void TSLThreadingQueue::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Size", this, &TSLThreadingQueue::Size, &TSLThreadingQueue::SetSize);
  table.Add("FullMode", this, &TSLThreadingQueue::FullMode, &TSLThreadingQueue::SetFullMode);
}

// ---- TSLThreading ----

TSLThreading::TSLThreading(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
                           std::function<void()> priorityNotify, std::function<void()> enableNotify)
    : TLockPersistent(owner, std::move(lock)),
      FPriorityNotify(std::move(priorityNotify)),
      FEnableNotify(std::move(enableNotify)),
      FQueue(owner, LockPtr()) {}

void TSLThreading::SetEnabled(bool value) {
  SetShared(Lock(), FEnabled, value, FEnableNotify);
}

void TSLThreading::SetPriority(runtime::TThreadPriority value) {
  SetShared(Lock(), FPriority, value, FPriorityNotify);
}

TSLThreading::TQueueFullEvent TSLThreading::OnQueueFull() const {
  // Returns a copy, so the caller can invoke it without holding the mutex.
  const std::lock_guard guard(FEventSection);
  return FOnQueueFull;
}

void TSLThreading::SetOnQueueFull(TQueueFullEvent value) {
  // The new handler is not compared with the old one, so every granted call notifies a change.
  const runtime::LockSection section = Lock().WriteLock();
  if (!section) return;
  {
    const std::lock_guard guard(FEventSection);
    FOnQueueFull = std::move(value);
  }
  Lock().NotifyChange();
}

void TSLThreading::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Enabled", this, &TSLThreading::Enabled, &TSLThreading::SetEnabled);
  table.Add("Priority", this, &TSLThreading::Priority, &TSLThreading::SetPriority);
  table.AddObject("Queue", FQueue);
}

}  // namespace vx
