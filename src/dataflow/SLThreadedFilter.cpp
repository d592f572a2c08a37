/*
 * Implements the filter base. Input operations arrive through InputHandler at IntDispatch, which
 * updates the running state on start and stop before forwarding those operations. Supplied buffers
 * go to HandleInput, which either processes them inline under the output lock or queues them for
 * the worker, which later calls ProcessUnderLock. FFilterThread is shared state: it is created in
 * StreamStart under an FLock write section, cleared in StreamStop under a stop section, and read
 * under the output lock. A change to Threading's priority retargets a live worker.
 */
#include "dataflow/SLThreadedFilter.h"

#include "dataflow/SLStreamOperations.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

// Enabled gets no notify callback because it is only read at the next StreamStart.
TSLBasicTypedThreadedFilter::TSLBasicTypedThreadedFilter(runtime::TComponent* owner)
    : TLPInputOutputLockComponent(owner),
      FThreading(std::make_unique<TSLThreading>(
          this, FInputLock,
          [this] {
            if (const runtime::LockSection section = FLock->WriteLock()) {
              // Without a worker there is nothing to update.
              if (FFilterThread) FFilterThread->SetPriority(FThreading->Priority());
            }
          },
          nullptr)) {}

void TSLBasicTypedThreadedFilter::FlushQueue() {
  // The write section keeps StreamStart and StreamStop from replacing or clearing the worker
  // during the flush.
  if (const runtime::LockSection section = FLock->WriteLock()) {
    if (FFilterThread) FFilterThread->FlushQueue();
  }
}

void TSLBasicTypedThreadedFilter::BeforeDestruction() {
  // The worker is ended before the base class's teardown runs.
  if (FFilterThread) FFilterThread->Terminate();
  TLPInputOutputLockComponent::BeforeDestruction();
}

IPtr<ISLFilterThread> TSLBasicTypedThreadedFilter::FilterThread() const {
  const runtime::LockSection section = FOutputLock->ReadLock();
  // Answers nullptr when the read section is refused, for example while a stop is pending.
  return section ? FFilterThread : nullptr;
}

TOWBasicPinNotificationEvent TSLBasicTypedThreadedFilter::InputHandler() {
  return [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                const IOWNotifyOperation& operation) { return IntDispatch(operation); };
}

TOWNotifyResult TSLBasicTypedThreadedFilter::IntDispatch(const IOWNotifyOperation& operation) {
  // Start and stop change this filter's state before they are forwarded; supplied buffers return
  // early and are never forwarded.
  if (operation->IsType<TOWStartSampleRateOperation>()) {
    StreamStart();
  } else if (operation->IsType<TOWStopOperation>()) {
    StreamStop();
  } else if (operation->IsType<TOWSuppliedBufferOperation>()) {
    return HandleInput(operation);
  }
  return PassOperationOn(operation);
}

void TSLBasicTypedThreadedFilter::StreamStart() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  FRunning = true;
  // Enabled is sampled only here. A repeated start keeps an existing worker.
  if (FThreading->Enabled() && !FFilterThread && !IsDestroying()) {
    FFilterThread = CreateProcessingThread();
  }
}

void TSLBasicTypedThreadedFilter::StreamStop() {
  const runtime::LockSection section = FLock->StopLock();
  // The worker gives up at once on the pending stop, so waiting for it here
  // cannot block; a sender that waits for room in its queue returns.
  if (FFilterThread) FFilterThread->Terminate();
  // Clearing the pointer lets the next start create a fresh worker.
  FFilterThread = nullptr;
  FRunning = false;
}

IPtr<ISLFilterThread> TSLBasicTypedThreadedFilter::CreateProcessingThread() {
  return Make<TSLFilterThread>(
      *this, FInputLock, *FThreading,
      [this](const IOWNotifyOperation& operation) { ProcessUnderLock(operation); });
}

TOWNotifyResult TSLBasicTypedThreadedFilter::HandleInput(const IOWNotifyOperation& operation) {
  IPtr<ISLFilterThread> worker;
  {
    const runtime::LockSection section = FOutputLock->WriteLock();
    // When the section is refused or the filter is not ready, the buffer is dropped with an empty
    // result.
    if (!section || !IsReadyToProcess()) return {};
    if (!FFilterThread) return HandleOperation(operation);
    // The pointer is copied under the lock, so a concurrent StreamStop that clears FFilterThread
    // leaves this reference valid.
    worker = FFilterThread;
  }
  // Queued without the output lock: the worker processes under it, so a sender
  // that waits for room in a full queue must not hold it.
  worker->PushOperation(operation);
  return {};
}

void TSLBasicTypedThreadedFilter::ProcessUnderLock(const IOWNotifyOperation& operation) {
  if (const runtime::LockSection section = FOutputLock->WriteLock()) HandleOperation(operation);
}

TOWNotifyResult TSLBasicTypedThreadedFilter::HandleOperation(const IOWNotifyOperation& operation) {
  // A null operation, or any operation other than typed supplied data, gives an empty result.
  const auto* supplied = operation ? operation->As<TOWTypedSuppliedDataOperation>() : nullptr;
  if (supplied == nullptr || !supplied->Value) return {};
  // The copy shares storage with the sender's buffer, so copy-on-write keeps a filter's Write or
  // Modify from altering the sender's buffer.
  const IPtr<ISLData> copy = supplied->Value->MakeCopy();
  auto* buffer = dynamic_cast<TSLGenericBuffer*>(copy.Get());
  if (buffer == nullptr) throw EIntfCastError();
  return HandleData(IPtr<ISLDataBuffer>(buffer));
}

TOWNotifyResult TSLBasicTypedThreadedFilter::PassOperationOn(const IOWNotifyOperation& operation) {
  // Nothing is forwarded once destruction has begun.
  if (IsDestroying()) return {};
  TOWDispatchSourcePin* pin = ForwardingPin();
  return pin != nullptr ? pin->Notify(operation) : TOWNotifyResult();
}

void TSLBasicThreadedFilter::Publish(runtime::PropertyTable& table) {
  TSLBasicTypedThreadedFilter::Publish(table);
  table.AddObject("Threading", Threading());
}

}  // namespace vx
