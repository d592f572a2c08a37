#pragma once
// The property setter rule: inside a write section of the owner's lock, compare
// the new value with the field; when it differs, store it, run the update
// procedure and notify the lock's subscribers. Nothing happens when the section
// comes back empty (a stop is pending). Each answers whether the field changed.

#include <algorithm>
#include <atomic>
#include <concepts>
#include <functional>
#include <type_traits>

#include "platform/runtime/ChangeNotifyLock.h"

namespace vx::runtime {

template <std::equality_comparable T>
bool Setter(IChangeNotifyLock& lock, T& field, const std::type_identity_t<T>& value,
            const std::function<void()>& update = {}) {
  const LockSection section = lock.WriteLock();
  if (!section || field == value) return false;
  field = value;
  if (update) update();
  lock.NotifyChange();
  return true;
}

// The same for a field that other threads read without a section (a getter
// whose section came back empty while a stop is pending still reads it).
template <std::equality_comparable T>
bool Setter(IChangeNotifyLock& lock, std::atomic<T>& field, const std::type_identity_t<T>& value,
            const std::function<void()>& update = {}) {
  const LockSection section = lock.WriteLock();
  if (!section || field.load() == value) return false;
  field.store(value);
  if (update) update();
  lock.NotifyChange();
  return true;
}

// The same, with the value first raised to `min`.
template <std::totally_ordered T>
bool SetterMin(IChangeNotifyLock& lock, T& field, const std::type_identity_t<T>& value,
               const std::type_identity_t<T>& min, const std::function<void()>& update = {}) {
  return Setter(lock, field, std::max(value, min), update);
}

// The same, with the value first lowered to `max`.
template <std::totally_ordered T>
bool SetterMax(IChangeNotifyLock& lock, T& field, const std::type_identity_t<T>& value,
               const std::type_identity_t<T>& max, const std::function<void()>& update = {}) {
  return Setter(lock, field, std::min(value, max), update);
}

// The same, with the value first held within `min` … `max`.
template <std::totally_ordered T>
bool SetterMinMax(IChangeNotifyLock& lock, T& field, const std::type_identity_t<T>& value,
                  const std::type_identity_t<T>& min, const std::type_identity_t<T>& max,
                  const std::function<void()>& update = {}) {
  const T raised = std::max(value, min);
  return Setter(lock, field, std::min(raised, max), update);
}

}  // namespace vx::runtime
