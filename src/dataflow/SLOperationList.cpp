/*
 * Implements the locked operation queue: each method holds FSection for its whole body, so each
 * call is atomic, and each count it answers is taken under that same lock. Operations displaced by
 * Push, Pop, Peek or Clear are moved into locals declared before the guard, so they are destroyed
 * only after the guard has released the lock.
 */
#include "dataflow/SLOperationList.h"

#include <utility>

namespace vx {

std::int32_t TSLOperationList::PushBack(IOWNotifyOperation value) {
  std::lock_guard guard(FSection);
  // The head, not the tail: the next Pop returns this operation.
  FList.push_front(std::move(value));
  return Count();
}

std::int32_t TSLOperationList::Push(IOWNotifyOperation value, bool singleItem) {
  std::deque<IOWNotifyOperation> removed;  // released after the section is left
  std::lock_guard guard(FSection);
  if (singleItem) removed.swap(FList);
  FList.push_back(std::move(value));
  return Count();
}

std::int32_t TSLOperationList::PushLimit(IOWNotifyOperation value, std::int32_t limit) {
  std::lock_guard guard(FSection);
  // With limit 3 and three queued, the value is dropped and 3 is answered; a limit of 0 or less
  // never appends.
  if (Count() < limit) FList.push_back(std::move(value));
  return Count();
}

bool TSLOperationList::Pop(IOWNotifyOperation& operation) {
  IOWNotifyOperation previous;  // what `operation` held, released after the section
  std::lock_guard guard(FSection);
  if (FList.empty()) {
    previous = std::exchange(operation, nullptr);
    return false;
  }
  previous = std::exchange(operation, std::move(FList.front()));
  FList.pop_front();
  return true;
}

bool TSLOperationList::Peek(IOWNotifyOperation& operation) {
  IOWNotifyOperation previous;  // what `operation` held, released after the section
  std::lock_guard guard(FSection);
  previous = std::exchange(operation, FList.empty() ? nullptr : FList.front());
  return operation != nullptr;
}

std::int32_t TSLOperationList::ItemsCount() {
  std::lock_guard guard(FSection);
  return Count();
}

void TSLOperationList::Clear() {
  std::deque<IOWNotifyOperation> removed;  // released after the section is left
  std::lock_guard guard(FSection);
  removed.swap(FList);
}

}  // namespace vx
