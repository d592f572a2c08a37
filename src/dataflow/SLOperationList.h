#pragma once
// The thread-safe queue of pin operations that a component keeps when it cannot
// handle an operation in the sender's thread (a worker's queue, a device's queue
// of operations waiting for the device).
//
// Every call is atomic with respect to the others; a sequence of calls is not:
// a caller that checks ItemsCount and then pushes may race with other pushers,
// whereas PushLimit checks and appends in one step. No call waits for an item;
// waiting is the holder's business. A nil operation is queued like any other.

#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/pins/OWNotifyOperation.h"
#include "platform/rtl/Interfaces.h"

namespace vx {

class ISLOperationList : public virtual IInterface {
 public:
  // Inserts at the head: the next Pop returns it (an operation put back to be
  // handled first). Answers the count after.
  virtual std::int32_t PushBack(IOWNotifyOperation value) = 0;
  // Appends at the tail, after removing every queued operation when
  // `singleItem`. Answers the count after.
  virtual std::int32_t Push(IOWNotifyOperation value, bool singleItem) = 0;
  // Appends at the tail only while fewer than `limit` are queued, otherwise
  // drops `value`. Answers the count after.
  virtual std::int32_t PushLimit(IOWNotifyOperation value, std::int32_t limit) = 0;
  // Takes the head into `operation`; false, with `operation` nil, when empty.
  virtual bool Pop(IOWNotifyOperation& operation) = 0;
  // Sets `operation` to the head without removing it (nil when empty); answers
  // whether it is not nil.
  virtual bool Peek(IOWNotifyOperation& operation) = 0;
  virtual std::int32_t ItemsCount() = 0;
  virtual void Clear() = 0;
};

// The queue holds one reference per queued operation; Pop hands it to the caller.
// Operations that leave the queue otherwise are released after the queue's lock
// is given up, so that their destructors never run under it.
class TSLOperationList final : public TInterfacedObject, public virtual ISLOperationList {
 public:
  std::int32_t PushBack(IOWNotifyOperation value) override;
  std::int32_t Push(IOWNotifyOperation value, bool singleItem) override;
  std::int32_t PushLimit(IOWNotifyOperation value, std::int32_t limit) override;
  bool Pop(IOWNotifyOperation& operation) override;
  bool Peek(IOWNotifyOperation& operation) override;
  std::int32_t ItemsCount() override;
  void Clear() override;

 private:
  std::int32_t Count() const { return static_cast<std::int32_t>(FList.size()); }

  std::mutex FSection;                   // guards FList
  std::deque<IOWNotifyOperation> FList;  // head first
};

}  // namespace vx
