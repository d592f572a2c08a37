/*
 * Implements the queue's operations over a deque, each holding the queue's mutex for its whole
 * body, and instantiates them for double, which the header declares extern so that other units
 * link to these definitions.
 */
#include "waterfall/SLRealQueue.h"

#include "platform/rtl/Exceptions.h"

namespace vx {

template <class T>
void TSLTypedDataQueue<T>::Add(T value) {
  const std::lock_guard guard(FSection);
  FList.push_back(value);
}

template <class T>
bool TSLTypedDataQueue<T>::Pop(T& value) {
  const std::lock_guard guard(FSection);
  if (FList.empty()) return false;
  // Copied out before pop_front, which destroys the front element.
  value = FList.front();
  FList.pop_front();
  return true;
}

template <class T>
std::int32_t TSLTypedDataQueue<T>::GetCount() const {
  const std::lock_guard guard(FSection);
  return static_cast<std::int32_t>(FList.size());
}

template <class T>
void TSLTypedDataQueue<T>::Remove() {
  const std::lock_guard guard(FSection);
  if (!FList.empty()) FList.pop_front();
}

template <class T>
void TSLTypedDataQueue<T>::Clear() {
  const std::lock_guard guard(FSection);
  FList.clear();
}

template <class T>
T TSLTypedDataQueue<T>::GetItem(std::int32_t index) const {
  const std::lock_guard guard(FSection);
  CheckIndex(index);
  return FList[static_cast<std::size_t>(index)];
}

template <class T>
void TSLTypedDataQueue<T>::SetItem(std::int32_t index, T value) {
  const std::lock_guard guard(FSection);
  CheckIndex(index);
  FList[static_cast<std::size_t>(index)] = value;
}

// Takes no lock of its own: GetItem and SetItem already hold FSection, and std::mutex is not
// recursive.
template <class T>
void TSLTypedDataQueue<T>::CheckIndex(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= FList.size()) throw EListError(index);
}

template class TSLTypedDataQueue<double>;

}  // namespace vx
