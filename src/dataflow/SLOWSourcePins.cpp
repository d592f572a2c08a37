/*
 * Implements the signal source pins. Each constructor registers stream types, each bound to a
 * submit function that decides what a receiver on that type gets. SubmitStreamOperation passes
 * operations unchanged to data-stream receivers and otherwise falls to the virtual
 * SubmitDataOperation, which the combo pin overrides to reduce supplied operations to one plain
 * value. The real pin rebinds the float and real types to NotificationSingle, which forwards only
 * supplied operations, reduced by PlainValueOf and sent by SendPlainValue. The ranged pin
 * remembers its last range operation so it can be handed to sinks linked later.
 */
#include "dataflow/SLOWSourcePins.h"

#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/pins/OWSinkPin.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"

namespace vx {

namespace {

// The value a supplied operation gives a receiver of plain values: the last
// item of the real buffer it carries, or the plain value it is. ERangeError for
// an empty buffer; EIntfCastError for anything else.
double PlainValueOf(const TOWNotifyOperation& operation) {
  // Plain values pass as they are; a float is widened here and may be narrowed again by
  // SendPlainValue.
  if (const auto* value = operation.As<TOWTypedSuppliedOperation<double>>()) return value->Value;
  if (const auto* value = operation.As<TOWTypedSuppliedOperation<float>>()) return value->Value;
  const auto* data = operation.As<TOWTypedSuppliedDataOperation>();
  // Only a data operation whose value is a real buffer counts; other data, or no data operation at
  // all, leaves buffer null and ends in EIntfCastError.
  auto* buffer = data != nullptr ? dynamic_cast<TSLRealBuffer*>(data->Value.Get()) : nullptr;
  if (buffer == nullptr) throw EIntfCastError();
  // A 256-item buffer gives index 255; the size is cast to a signed 32-bit value, so an empty
  // buffer asks for index −1 rather than a wrapped unsigned index.
  return buffer->GetItem(static_cast<std::int32_t>(buffer->GetSize()) - 1);
}

// `value` as a double to a receiver of doubles, else as a single to a receiver
// of singles; empty for any other receiver.
TOWNotifyResult SendPlainValue(TOWBasicPin& handler, const TOWStreamType& type, double value,
                               TOWNotifyState state) {
  // Doubles are checked first, so a receiver taking both stream types gets the value without
  // narrowing.
  if (handler.Implements(IOWRealStream)) {
    return handler.Dispatch(type, Make<TOWTypedSuppliedOperation<double>>(value), state);
  }
  if (handler.Implements(IOWFloatStream)) {
    // Narrowed to single precision, so 0.1 arrives as the nearest float rather than the exact
    // double.
    return handler.Dispatch(type, Make<TOWTypedSuppliedOperation<float>>(static_cast<float>(value)),
                            state);
  }
  // An empty result: nothing was dispatched.
  return {};
}

}  // namespace

// ---- TSLOWSourcePin ----

TSLOWSourcePin::TSLOWSourcePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                               IPtr<runtime::IBasicLock> inputOwnerLock, bool canClock,
                               TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect)
    : TSLOWSourcePin(TOWDataTypes{}, owner, std::move(ownerLock), std::move(inputOwnerLock),
                     canClock, std::move(operationEvent), std::move(onConnect)) {}

// The order of registration matters: a link uses the last listed type the sink takes, so the clock
// goes first, the universal stream next and the declared types last, letting a declared type win
// over the universal one.
TSLOWSourcePin::TSLOWSourcePin(TOWDataTypes declared, runtime::TComponent* owner,
                               IPtr<runtime::IBasicLock> ownerLock,
                               IPtr<runtime::IBasicLock> inputOwnerLock, bool canClock,
                               TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect)
    : TOWDispatchSourcePin(owner, std::move(operationEvent), std::move(inputOwnerLock),
                           std::move(ownerLock)),
      FOnConnect(std::move(onConnect)) {
  // Only clockable pins list the clock type, and it is bound to ClockNotification rather than
  // SubmitStreamOperation.
  if (canClock) AddClockSubmit();
  AddStreamSubmit(IOWSLUniversalStream);
  for (const TOWStreamType* type : declared) AddStreamSubmit(*type);
}

void TSLOWSourcePin::AddStreamSubmit(const TOWStreamType& type) {
  AddStreamType(type, true, BindSubmit(this, &TSLOWSourcePin::SubmitStreamOperation));
}

void TSLOWSourcePin::AddClockSubmit() {
  AddStreamType(IOWClockStream, true, BindSubmit(this, &TSLOWSourcePin::ClockNotification));
}

TOWNotifyResult TSLOWSourcePin::SubmitBuffer(const IPtr<ISLData>& buffer) {
  // A buffer is never replayed to a later sink: without sinks nobody receives
  // it, so no operation is made for it.
  if (!IsConnected()) return {};
  // Any exception from the delivery is caught here, so the caller of SubmitBuffer never sees it.
  try {
    return Notify(Make<TOWSuppliedBufferOperation>(buffer));
  } catch (...) {
    DiagnoseGiveUp("A buffer's delivery from a source pin of " + OwnerName());
    return {};  // no caller reads the result of a failed delivery
  }
}

// Unlike SubmitBuffer, Stop, EndStop and FileEndNoStop notify even without sinks and let
// exceptions from the delivery reach their caller; each makes a fresh operation.
TOWNotifyResult TSLOWSourcePin::Stop() {
  return Notify(Make<TOWStopOperation>());
}

TOWNotifyResult TSLOWSourcePin::EndStop() {
  return Notify(Make<TOWEndStopOperation>());
}

TOWNotifyResult TSLOWSourcePin::FileEndNoStop() {
  return Notify(Make<TOWFileEndNoStopOperation>());
}

void TSLOWSourcePin::UnlinkSink(TOWDispatchSinkPin& sink) {
  // The stop goes to RemoveLink together with the sink, so the sink's stream is ended as the link
  // goes.
  RemoveLink(sink, Make<TOWStopOperation>());
}

std::string TSLOWSourcePin::DisplayNameOfPin(std::string_view propertyName) const {
  // The "OutputPin" default and the class's name attribute are combined with the property name; an
  // empty result falls back to the base class's display name.
  std::string name = AttributedPinName(NameAttribute(), propertyName, "OutputPin");
  return name.empty() ? TOWDispatchSourcePin::DisplayNameOfPin(propertyName) : name;
}

TOWNotifyResult TSLOWSourcePin::ClockNotification(TOWBasicPin& handler, const TOWStreamType& type,
                                                  const IOWNotifyOperation& operation,
                                                  TOWNotifyState state) {
  // The dispatch result is discarded; a receiver that does not take clock streams gets nothing.
  if (handler.Implements(IOWClockStream)) handler.Dispatch(type, operation, state);
  return {};
}

TOWNotifyResult TSLOWSourcePin::SubmitDataOperation(TOWBasicPin&, const TOWStreamType&,
                                                    const IOWNotifyOperation&, TOWNotifyState) {
  // The default for receivers that take no data streams is to send nothing; the combo pin
  // overrides this.
  return {};
}

TOWNotifyResult TSLOWSourcePin::SubmitStreamOperation(TOWBasicPin& handler,
                                                      const TOWStreamType& type,
                                                      const IOWNotifyOperation& operation,
                                                      TOWNotifyState state) {
  // Deliveries flagged nsNewLink are dropped for every type bound here, with an empty result.
  if (state.Contains(TOWNotifyStateItem::nsNewLink)) return {};
  // Receivers of signal streams and of other data streams alike (the signal
  // streams derive from the data stream).
  if (handler.Implements(IOWDataStream)) return handler.Dispatch(type, operation, state);
  // Virtual, so the combo pin's override decides what receivers without data streams get.
  return SubmitDataOperation(handler, type, operation, state);
}

void TSLOWSourcePin::IntConnect(TOWDispatchSinkPin&) {
  // The optional callback receives this pin; the newly linked sink is not passed on.
  if (FOnConnect) FOnConnect(*this);
}

// ---- TSLOWRealSourcePin ----

TSLOWRealSourcePin::TSLOWRealSourcePin(TOWDataTypes declared, runtime::TComponent* owner,
                                       IPtr<runtime::IBasicLock> ownerLock,
                                       IPtr<runtime::IBasicLock> inputOwnerLock,
                                       TOWBasicPinNotificationEvent operationEvent,
                                       TOWPinEvent onConnect, bool useFloat)
    : TSLOWClockableSourcePin(
          WithDeclared({&IOWFloatStream, &IOWRealStream, &IOWSLRealStream}, declared), owner,
          std::move(ownerLock), std::move(inputOwnerLock), std::move(operationEvent),
          std::move(onConnect)) {
  // With useFloat false the float and real types keep the SubmitStreamOperation binding from the
  // base constructor, whose default SubmitDataOperation sends plain-value receivers nothing.
  if (!useFloat) return;
  for (const TOWStreamType* plain : {&IOWFloatStream, &IOWRealStream}) {
    // Adding a type that is already listed replaces its submit function, so these two now go
    // through NotificationSingle.
    AddStreamType(*plain, true, BindSubmit(this, &TSLOWRealSourcePin::NotificationSingle));
  }
}

TOWNotifyResult TSLOWRealSourcePin::NotificationSingle(TOWBasicPin& handler,
                                                       const TOWStreamType& type,
                                                       const IOWNotifyOperation& operation,
                                                       TOWNotifyState state) {
  if (state.Contains(TOWNotifyStateItem::nsNewLink)) return {};
  // Only supplied operations are forwarded. PlainValueOf may throw, for instance for an empty
  // buffer, and nothing here catches it.
  if (operation->IsType<TOWSuppliedOperation>()) {
    // The send's result is discarded; NotificationSingle always answers empty.
    SendPlainValue(handler, type, PlainValueOf(*operation), state);
  }
  return {};
}

// ---- TSLOWRealRangedSourcePin ----

void TSLOWRealRangedSourcePin::RememberSent(const IOWNotifyOperation& operation) {
  // The base bookkeeping runs first; the range tracking is added on top of it.
  TSLOWRealSourcePin::RememberSent(operation);
  if (operation->IsType<TOWTypedSuppliedRangeOperation<double>>()) {
    // Only the latest range is kept; a new one replaces the previous.
    FRangeOperation = operation;
  } else if (operation->IsType<TOWStopOperation>()) {
    // A stop ends the stream, so a sink linked after it is not given the old range.
    FRangeOperation = nullptr;
  }
}

void TSLOWRealRangedSourcePin::CollectReplay(std::vector<IOWNotifyOperation>& operations) const {
  TSLOWRealSourcePin::CollectReplay(operations);
  // The range is appended after whatever the base collects, so a late sink receives it last.
  if (FRangeOperation) operations.push_back(FRangeOperation);
}

// ---- TSLOWComboRealSourcePin ----

TSLOWComboRealSourcePin::TSLOWComboRealSourcePin(runtime::TComponent* owner,
                                                 IPtr<runtime::IBasicLock> ownerLock,
                                                 IPtr<runtime::IBasicLock> inputOwnerLock,
                                                 TOWBasicPinNotificationEvent operationEvent,
                                                 TOWPinEvent onConnect)
    : TSLOWRealSourcePin(owner, std::move(ownerLock), std::move(inputOwnerLock),
                         std::move(operationEvent), std::move(onConnect)) {
  // The base constructor already listed the types and bound float and real to NotificationSingle;
  // clearing and re-adding binds all of them to SubmitStreamOperation instead.
  ClearStreamTypes();
  // The clock is added again first so that it stays the first listed type.
  AddClockSubmit();
  for (const TOWStreamType* type :
       {&IOWSLUniversalStream, &IOWFloatStream, &IOWRealStream, &IOWSLRealStream}) {
    // With this order a sink that takes the SL real stream links on it, since it is listed last.
    AddStreamSubmit(*type);
  }
}

TOWNotifyResult TSLOWComboRealSourcePin::SubmitReal(double value) {
  // Data-stream receivers get the plain value unchanged; others go through SubmitDataOperation.
  return Notify(Make<TOWTypedSuppliedOperation<double>>(value));
}

TOWNotifyResult TSLOWComboRealSourcePin::SubmitFloat(float value) {
  return Notify(Make<TOWTypedSuppliedOperation<float>>(value));
}

TOWNotifyResult TSLOWComboRealSourcePin::SubmitDataOperation(TOWBasicPin& handler,
                                                             const TOWStreamType& type,
                                                             const IOWNotifyOperation& operation,
                                                             TOWNotifyState state) {
  // A buffer ending in 0.25 sends 0.25 as a double to a receiver of doubles, or as a single to a
  // receiver of singles.
  if (operation->IsType<TOWSuppliedOperation>()) {
    return SendPlainValue(handler, type, PlainValueOf(*operation), state);
  }
  // Other operations, such as stops, go unchanged to plain-value receivers; every other receiver
  // gets nothing.
  if (handler.Implements(IOWRealStream) || handler.Implements(IOWFloatStream)) {
    return handler.Dispatch(type, operation, state);
  }
  return {};
}

}  // namespace vx
