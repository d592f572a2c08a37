#pragma once
// The signal sink pins: each takes IOWSLUniversalStream and the stream types
// its class and its ancestors declare, hands every operation from its source
// to the owner's handler and sends operations upstream to sources of signal
// streams. A link is accepted whenever the source finds a type the sink takes.

#include "dataflow/SLOWDeclaredPin.h"
#include "dataflow/SLStreamTypes.h"
#include "platform/pins/OWOperations.h"
#include "platform/pins/OWSinkPin.h"

namespace vx {

class TSLOWSinkPin : public TOWDispatchSinkPin {
 public:
  // CreateLock: `operationEvent` receives every operation from the linked
  // source; `onConnect` and `onDisconnect` run after a link is made or ended.
  TSLOWSinkPin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
               TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {},
               TOWPinEvent onDisconnect = {})
      : TSLOWSinkPin(TOWDataTypes{}, owner, std::move(ownerLock), std::move(operationEvent),
                     std::move(onConnect), std::move(onDisconnect)) {}

  // Asks upstream for one more buffer: a TOWMasterPumpOperation naming `sender`.
  TOWNotifyResult MasterPump(TOWPump sender);
  std::string DisplayNameOfPin(std::string_view propertyName) const override;

 protected:
  TSLOWSinkPin(TOWDataTypes declared, runtime::TComponent* owner,
               IPtr<runtime::IBasicLock> ownerLock, TOWBasicPinNotificationEvent operationEvent,
               TOWPinEvent onConnect = {}, TOWPinEvent onDisconnect = {});

  // The upstream submit function: unchanged to a source of signal streams;
  // nothing to any other source and for a new-link delivery.
  TOWNotifyResult SubmitStreamOperation(TOWBasicPin& handler, const TOWStreamType& type,
                                        const IOWNotifyOperation& operation, TOWNotifyState state);

  void IntConnect(TOWDispatchSourcePin& source) override;
  void Disconnected(TOWDispatchSourcePin& source) override;
  // The pin name the class carries; none here (the audio pins carry one).
  virtual std::string_view NameAttribute() const { return {}; }

 private:
  const TOWPinEvent FOnConnect;
  const TOWPinEvent FOnDisconnect;
};

using TSLOWIntegerSinkPin = TSLOWDeclaredPin<TSLOWSinkPin, IOWSLIntegerStream>;
using TSLOWRealSinkPin = TSLOWDeclaredPin<TSLOWSinkPin, IOWSLRealStream>;
using TSLOWComboRealSinkPin = TSLOWDeclaredPin<TSLOWRealSinkPin, IOWFloatStream, IOWRealStream>;
using TSLOWComboRealIntSinkPin =
    TSLOWDeclaredPin<TSLOWComboRealSinkPin, IOWSLIntegerStream, IOWIntegerStream>;
// The waterfall's input: real, integer and matrix buffers and plain values.
using TSLOWComboRealIntMatrixSinkPin =
    TSLOWDeclaredPin<TSLOWComboRealIntSinkPin, IOWSLRealMatrixStream>;
using TSLOWComplexSinkPin = TSLOWDeclaredPin<TSLOWSinkPin, IOWSLComplexStream>;
using TSLOWRealComplexSinkPin = TSLOWDeclaredPin<TSLOWSinkPin, IOWSLRealStream, IOWSLComplexStream>;

}  // namespace vx
