#pragma once
// The signal source pins: each takes the stream types its class and its
// ancestors declare, and hands operations on to the sinks of signal streams
// unchanged (SubmitStreamOperation); the real source pins also feed sinks of
// plain values, one value (a buffer's last item) per buffer.
//
// Type lists, the first listed first (a link uses the last listed type the
// sink takes):
//   TSLOWSourcePin           IOWClockStream (clockable pins), IOWSLUniversalStream, declared types
//   TSLOWRealSourcePin       … IOWFloatStream, IOWRealStream (NotificationSingle), IOWSLRealStream
//   TSLOWRealRangedSourcePin … IOWSLRealRangedStream
//   TSLOWComboRealSourcePin  IOWClockStream, IOWSLUniversalStream, IOWFloatStream, IOWRealStream,
//                            IOWSLRealStream, all but the clock SubmitStreamOperation

#include "dataflow/SLOWDeclaredPin.h"
#include "dataflow/SLStreamTypes.h"
#include "platform/pins/OWSourcePin.h"

namespace vx {

class TSLOWSourcePin : public TOWDispatchSourcePin {
 public:
  // CreateLock: on `ownerLock` and `inputOwnerLock` (may be null), which the
  // pin gives up while it delivers; `operationEvent` receives what sinks send
  // back upstream; `onConnect` runs after each new link. A clockable pin also
  // takes clock streams.
  TSLOWSourcePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                 IPtr<runtime::IBasicLock> inputOwnerLock, bool canClock,
                 TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {});

  // Sends the buffer as a TOWSuppliedBufferOperation; any exception raised
  // during the delivery (the nesting limit) is written to the diagnostic
  // channel and dropped here.
  TOWNotifyResult SubmitBuffer(const IPtr<ISLData>& buffer);
  virtual TOWNotifyResult Stop();
  // The stream stops because its input ended.
  TOWNotifyResult EndStop();
  // An input ended; the stream goes on.
  TOWNotifyResult FileEndNoStop();

  // A sink that is unlinked is sent a stop, the last operation it receives
  // through the link, so it always sees its stream end.
  void UnlinkSink(TOWDispatchSinkPin& sink) override;
  std::string DisplayNameOfPin(std::string_view propertyName) const override;

 protected:
  TSLOWSourcePin(TOWDataTypes declared, runtime::TComponent* owner,
                 IPtr<runtime::IBasicLock> ownerLock, IPtr<runtime::IBasicLock> inputOwnerLock,
                 bool canClock, TOWBasicPinNotificationEvent operationEvent,
                 TOWPinEvent onConnect = {});

  // The submit function of clock links: the operation goes unchanged to a
  // receiver that takes clock streams; the result is always empty.
  virtual TOWNotifyResult ClockNotification(TOWBasicPin& handler, const TOWStreamType& type,
                                            const IOWNotifyOperation& operation,
                                            TOWNotifyState state);
  // For receivers that take neither signal nor data streams; empty here.
  virtual TOWNotifyResult SubmitDataOperation(TOWBasicPin& handler, const TOWStreamType& type,
                                              const IOWNotifyOperation& operation,
                                              TOWNotifyState state);
  // The submit function of the signal types: unchanged to a receiver of data
  // streams, else SubmitDataOperation; nothing for a new-link delivery.
  TOWNotifyResult SubmitStreamOperation(TOWBasicPin& handler, const TOWStreamType& type,
                                        const IOWNotifyOperation& operation, TOWNotifyState state);
  // Adds `type` (replacing a listed one's function) with SubmitStreamOperation or
  // ClockNotification.
  void AddStreamSubmit(const TOWStreamType& type);
  void AddClockSubmit();

  void IntConnect(TOWDispatchSinkPin& sink) override;
  // The pin name the class carries; none here (the audio pins carry one).
  virtual std::string_view NameAttribute() const { return {}; }

 private:
  const TOWPinEvent FOnConnect;
};

class TSLOWClockableSourcePin : public TSLOWSourcePin {
 public:
  TSLOWClockableSourcePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                          IPtr<runtime::IBasicLock> inputOwnerLock,
                          TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {})
      : TSLOWClockableSourcePin(TOWDataTypes{}, owner, std::move(ownerLock),
                                std::move(inputOwnerLock), std::move(operationEvent),
                                std::move(onConnect)) {}

 protected:
  TSLOWClockableSourcePin(TOWDataTypes declared, runtime::TComponent* owner,
                          IPtr<runtime::IBasicLock> ownerLock,
                          IPtr<runtime::IBasicLock> inputOwnerLock,
                          TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {})
      : TSLOWSourcePin(std::move(declared), owner, std::move(ownerLock), std::move(inputOwnerLock),
                       true, std::move(operationEvent), std::move(onConnect)) {}
};

using TSLOWBinarySourcePin = TSLOWDeclaredPin<TSLOWClockableSourcePin, IOWSLBinaryStream>;
using TSLOWIntegerSourcePin = TSLOWDeclaredPin<TSLOWClockableSourcePin, IOWSLIntegerStream>;
using TSLOWComplexSourcePin = TSLOWDeclaredPin<TSLOWClockableSourcePin, IOWSLComplexStream>;
using TSLOWRealMatrixSourcePin = TSLOWDeclaredPin<TSLOWClockableSourcePin, IOWSLRealMatrixStream>;

class TSLOWRealSourcePin : public TSLOWClockableSourcePin {
 public:
  // CreateLock, and with `useFloat` False CreateLockEx's pin that sends plain
  // value sinks nothing at all.
  TSLOWRealSourcePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                     IPtr<runtime::IBasicLock> inputOwnerLock,
                     TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {},
                     bool useFloat = true)
      : TSLOWRealSourcePin(TOWDataTypes{}, owner, std::move(ownerLock), std::move(inputOwnerLock),
                           std::move(operationEvent), std::move(onConnect), useFloat) {}

 protected:
  TSLOWRealSourcePin(TOWDataTypes declared, runtime::TComponent* owner,
                     IPtr<runtime::IBasicLock> ownerLock, IPtr<runtime::IBasicLock> inputOwnerLock,
                     TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {},
                     bool useFloat = true);

  // The submit function of the plain value links: per supplied buffer its last
  // item, as a double to a receiver of doubles, else as a single to one of
  // singles; starts, stops and everything else are not sent. Always empty.
  virtual TOWNotifyResult NotificationSingle(TOWBasicPin& handler, const TOWStreamType& type,
                                             const IOWNotifyOperation& operation,
                                             TOWNotifyState state);
};

// Keeps the last range sent (until the next stop) and gives it to sinks
// linked later, after the start.
class TSLOWRealRangedSourcePin : public TSLOWRealSourcePin {
 public:
  TSLOWRealRangedSourcePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                           IPtr<runtime::IBasicLock> inputOwnerLock,
                           TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {})
      : TSLOWRealSourcePin(TOWDataTypes{&IOWSLRealRangedStream}, owner, std::move(ownerLock),
                           std::move(inputOwnerLock), std::move(operationEvent),
                           std::move(onConnect)) {}

 protected:
  void RememberSent(const IOWNotifyOperation& operation) override;
  void CollectReplay(std::vector<IOWNotifyOperation>& operations) const override;

 private:
  IOWNotifyOperation FRangeOperation;  // the last range sent, or null; under FDataSection
};

// A real source whose plain value links carry every operation: supplied
// buffers as their last item, plain values as they are, everything else
// unchanged.
class TSLOWComboRealSourcePin : public TSLOWRealSourcePin {
 public:
  TSLOWComboRealSourcePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                          IPtr<runtime::IBasicLock> inputOwnerLock,
                          TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {});

  // Sends one plain value.
  TOWNotifyResult SubmitReal(double value);
  TOWNotifyResult SubmitFloat(float value);

 protected:
  TOWNotifyResult SubmitDataOperation(TOWBasicPin& handler, const TOWStreamType& type,
                                      const IOWNotifyOperation& operation,
                                      TOWNotifyState state) override;
};

}  // namespace vx
