/*
 * Implements the filter worker. Senders append to a bounded operation list and signal FEvent. The
 * worker drains the list, signals FProcessedEvent whenever there is room, and signals the
 * queue-empty event once the list is empty.
 */
#include "dataflow/SLFilterThread.h"

#include "platform/runtime/Component.h"
#include "platform/runtime/MainThread.h"

namespace vx {

TSLFilterThread::TSLFilterThread(runtime::TComponent& owner, IPtr<runtime::IBasicLock> lock,
                                 TSLThreading& threading, TOwnerNotify ownerNotify)
    : TBasicThread(owner, "TSLFilterThread"),
      FOwner(&owner),
      FLock(std::move(lock)),
      FOwnerNotify(std::move(ownerNotify)),
      FThreading(threading),
      FEvent(runtime::CreateEvent()),
      FProcessedEvent(runtime::CreateEvent()),
      FOperationQueue(Make<TSLOperationList>()),
      FQueueEmptyEvent(runtime::CreateEvent(runtime::EventReset::Manual, true)) {
  SetPriority(threading.Priority());
}

void TSLFilterThread::FlushQueue() {
  const std::lock_guard guard(FEmptySection);
  FOperationQueue->Clear();
  FQueueEmptyEvent->Signal();
}

void TSLFilterThread::PushOperation(IOWNotifyOperation value) {
  if (Terminated()) return;
  TSLThreadingQueue& queue = FThreading.Queue();
  // This is a loop, not a single test: a woken sender checks again, since another sender may have
  // taken the freed slot first.
  while (static_cast<std::uint32_t>(FOperationQueue->ItemsCount()) >= queue.Size()) {
    if (Terminated()) {
      // Terminate woke one waiting sender; this one wakes the next.
      FProcessedEvent->Signal();
      return;
    }
    if (const TSLThreading::TQueueFullEvent onQueueFull = FThreading.OnQueueFull()) {
      const ISLFilterThread* sender = this;
      runtime::ExecuteOnMainThread(FOwner, false, [onQueueFull, sender] { onQueueFull(sender); });
    }
    if (queue.FullMode() == TSLQueueFullMode::fmDropData) return;
    // Waits with every level of the shared lock released, so the worker, whose owner procedure may
    // take that lock, can drain the queue.
    FLock->ExecuteUnlockAll([this] { FProcessedEvent->WaitFor(runtime::kInfinite); });
  }
  {
    const std::lock_guard guard(FEmptySection);
    // Reset and push happen together under FEmptySection, so SignalWhenDrained cannot see an empty
    // queue between them and leave the event signalled over the new operation.
    FQueueEmptyEvent->Reset();
    FOperationQueue->Push(std::move(value), false);
  }
  FEvent->Signal();
}

void TSLFilterThread::RunStep() {
  FStarted.store(true);
  FEvent->WaitFor(runtime::kInfinite);
  if (Terminated()) return;
  IOWNotifyOperation operation;
  while (!Terminated() && FOperationQueue->Pop(operation)) {
    RunReported([&] { FOwnerNotify(operation); });
    operation = nullptr;
    // Signals room after each processed operation; with an auto-reset event each signal wakes at
    // most one waiting sender.
    if (static_cast<std::uint32_t>(FOperationQueue->ItemsCount()) <= FThreading.Queue().Size()) {
      FProcessedEvent->Signal();
    }
  }
  SignalWhenDrained();
}

void TSLFilterThread::SignalWhenDrained() {
  const std::lock_guard guard(FEmptySection);
  if (Terminated() || FOperationQueue->ItemsCount() == 0) FQueueEmptyEvent->Signal();
}

void TSLFilterThread::Terminate() {
  TBasicThread::Terminate();
  FEvent->Signal();
  FProcessedEvent->Signal();
  // Joins only when the worker has entered RunStep.
  if (FStarted.load()) WaitFor();
}

}  // namespace vx
