#pragma once
// The base of components that process the buffers arriving on their input pin,
// either in the sender's thread (the default) or, with Threading.Enabled set at
// a stream start, on a worker thread of their own (SLFilterThread.h), so that a
// slow computation does not hold up the source.
//
// The component gives its input pin InputHandler. Stream starts and stops are
// acted on, then go on to ForwardingPin (none in the base), as does every
// other operation; supplied buffers are processed and not forwarded.
// Processing runs inside a write section of the output lock, inline or on the
// worker: HandleData receives a copy of each buffer sharing its storage.
//
// Lock order: FLock is the input lock, then the output lock (LPComponent.h).
// A sender waiting for room in the worker's full queue holds neither.
//
// Filter: idle → start: running, with a worker when Threading.Enabled is set
// then → stop: idle, the worker ended (what it still had queued is dropped).
// Enabled changes nothing until the next start; Priority applies at once.

#include <memory>

#include "dataflow/LPComponent.h"
#include "dataflow/SLFilterThread.h"
#include "dataflow/SLGenericBuffer.h"
#include "dataflow/SLThreading.h"
#include "platform/pins/OWSourcePin.h"

namespace vx {

class TSLBasicTypedThreadedFilter : public TLPInputOutputLockComponent {
 public:
  explicit TSLBasicTypedThreadedFilter(runtime::TComponent* owner);

  TSLThreading& Threading() const { return *FThreading; }
  // Drops what the worker has queued, when there is a worker.
  void FlushQueue();
  // Ends the worker first.
  void BeforeDestruction() override;

 protected:
  // The handler to give the input pin: IntDispatch.
  TOWBasicPinNotificationEvent InputHandler();
  // Between a stream start and its stop.
  bool IsRunning() const { return FRunning; }
  // The worker, or nil (also while a stop is pending); through it a filter
  // can wait until what was queued is processed (GetQueueEvent).
  IPtr<ISLFilterThread> FilterThread() const;

  // Whether a supplied buffer is processed now; true here.
  virtual bool IsReadyToProcess() { return true; }
  // Operations that fail on and on on the worker stop the stream.
  void StopFailingWork() override { StreamStop(); }
  // The worker's procedure: HandleOperation inside a write section of the output lock.
  virtual void ProcessUnderLock(const IOWNotifyOperation& operation);
  // HandleData with a copy of the supplied buffer that shares its storage;
  // nothing for a supplied nil. EIntfCastError for a supplied object that is
  // no buffer.
  virtual TOWNotifyResult HandleOperation(const IOWNotifyOperation& operation);
  // What a filter does with one buffer; nothing here.
  virtual TOWNotifyResult HandleData(const IPtr<ISLDataBuffer>& /*data*/) { return {}; }
  // A supplied buffer: skipped while a stop is pending or the filter is not
  // ready; queued for the worker when there is one; else processed at once.
  virtual TOWNotifyResult HandleInput(const IOWNotifyOperation& operation);
  // Inside a stop section of FLock: ends the worker, then the filter is idle.
  virtual void StreamStop();
  // The filter runs, with a new worker when Threading.Enabled is set and none
  // exists (not while a stop is pending or the component is being destroyed).
  virtual void StreamStart();
  // A worker on the input lock that runs ProcessUnderLock.
  virtual IPtr<ISLFilterThread> CreateProcessingThread();
  // Every operation from the input pin, in the sender's thread.
  virtual TOWNotifyResult IntDispatch(const IOWNotifyOperation& operation);
  // Notify on ForwardingPin, unless the component is being destroyed.
  virtual TOWNotifyResult PassOperationOn(const IOWNotifyOperation& operation);
  virtual TOWDispatchSourcePin* ForwardingPin() { return nullptr; }

 private:
  std::unique_ptr<TSLThreading> FThreading;
  // Written under a write or stop section of FLock, read under the output lock.
  IPtr<ISLFilterThread> FFilterThread;
  bool FRunning = false;  // under FLock
};

// Publishes Threading.
class TSLBasicThreadedFilter : public TSLBasicTypedThreadedFilter {
 public:
  using TSLBasicTypedThreadedFilter::TSLBasicTypedThreadedFilter;
  void Publish(runtime::PropertyTable& table) override;
};

}  // namespace vx
