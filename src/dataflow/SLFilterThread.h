#pragma once
// The worker thread of a component that processes its input off the sender's
// thread: senders queue operations (PushOperation) and the worker hands them,
// in order, to the owner's procedure. Its queue holds at most
// Threading.Queue.Size operations; a sender that meets a full queue raises
// Threading.OnQueueFull on the user-interface thread and then waits for room
// (fmBlock) or drops its operation (fmDropData).
//
// Create one with Make<TSLFilterThread>(...) and end it by releasing it (the
// last release from another thread terminates it and waits for it) or with
// Terminate. Operations still queued then are dropped, and every sender that
// waits for room returns, dropping its operation.
//
// Locks: a waiting sender gives up every level it holds of the lock given at
// creation, so the worker and the user-interface thread are not locked out;
// it must hold no other lock that the owner's procedure takes.

#include <atomic>
#include <functional>
#include <mutex>

#include "dataflow/SLOperationList.h"
#include "dataflow/SLThreading.h"
#include "platform/runtime/BasicThread.h"
#include "platform/runtime/Lock.h"
#include "platform/runtime/SyncObjects.h"

namespace vx {

class ISLFilterThread : public virtual runtime::IBasicThread {
 public:
  // Drops every queued operation.
  virtual void FlushQueue() = 0;
  // Queues `value` (may be nil: the owner's procedure then receives nil), as
  // described above; nothing once the worker is terminated.
  virtual void PushOperation(IOWNotifyOperation value) = 0;
  // A manual-reset event, signalled while the queue is empty (or the worker is
  // terminated): a component waits on it until the worker has drained what
  // was queued.
  virtual IPtr<runtime::IEvent> GetQueueEvent() = 0;
};

class TSLFilterThread : public runtime::TBasicThread, public virtual ISLFilterThread {
 public:
  // Processes one operation; runs on the worker.
  using TOwnerNotify = std::function<void(const IOWNotifyOperation& operation)>;

  // CreateEx: the thread "<owner's name>.TSLFilterThread" at `threading`'s
  // priority, on `lock`. `threading` (the owner's settings) must outlive it.
  TSLFilterThread(runtime::TComponent& owner, IPtr<runtime::IBasicLock> lock,
                  TSLThreading& threading, TOwnerNotify ownerNotify);

  void FlushQueue() override;
  void PushOperation(IOWNotifyOperation value) override;
  IPtr<runtime::IEvent> GetQueueEvent() override { return FQueueEmptyEvent; }
  // Wakes the worker and every waiting sender, and waits until the worker has
  // ended (not when called on the worker itself).
  void Terminate() override;

 protected:
  // Waits for work, then processes the queue until it is empty. Each
  // operation is one step of the thread: an exception of the owner's
  // procedure drops its operation, is reported through the owner's failure
  // path, and the worker goes on (BasicThread.h).
  void RunStep() override;

 private:
  // Signals the queue-empty event when the queue is empty or the worker terminated.
  void SignalWhenDrained();

  const void* const FOwner;  // the owning component, for the user-interface calls it queues
  const IPtr<runtime::IBasicLock> FLock;
  const TOwnerNotify FOwnerNotify;
  TSLThreading& FThreading;
  const IPtr<runtime::IEvent> FEvent;           // work queued (auto-reset)
  const IPtr<runtime::IEvent> FProcessedEvent;  // the queue has room (auto-reset)
  std::atomic<bool> FStarted{false};            // the worker has entered its loop
  const IPtr<ISLOperationList> FOperationQueue;
  const IPtr<runtime::IEvent> FQueueEmptyEvent;  // manual reset, created signalled
  // Makes a push (reset, append) and the worker's test of an empty queue
  // (test, signal) atomic with respect to each other, so that the event is
  // never left signalled over a queued operation.
  std::mutex FEmptySection;
};

}  // namespace vx
