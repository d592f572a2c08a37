/*
 * Builds the signal sink pin. The constructor registers the universal stream and every declared
 * type, each with the same upstream submit function. The connect hooks pass link changes on to the
 * owner's optional callbacks. The display name prefers the class's name attribute over the
 * library's default.
 */
#include "dataflow/SLOWSinkPins.h"

namespace vx {

TSLOWSinkPin::TSLOWSinkPin(TOWDataTypes declared, runtime::TComponent* owner,
                           IPtr<runtime::IBasicLock> ownerLock,
                           TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect,
                           TOWPinEvent onDisconnect)
    : TOWDispatchSinkPin(owner, std::move(operationEvent), std::move(ownerLock)),
      FOnConnect(std::move(onConnect)),
      FOnDisconnect(std::move(onDisconnect)) {
  // The universal stream comes first, then the declared types in the order WithDeclared gives
  // them.
  for (const TOWStreamType* type : WithDeclared({&IOWSLUniversalStream}, declared)) {
    // Every type gets a submit function bound to this pin's SubmitStreamOperation.
    AddStreamType(*type, true, BindSubmit(this, &TSLOWSinkPin::SubmitStreamOperation));
  }
}

TOWNotifyResult TSLOWSinkPin::MasterPump(TOWPump sender) {
  return Notify(Make<TOWMasterPumpOperation>(sender));
}

std::string TSLOWSinkPin::DisplayNameOfPin(std::string_view propertyName) const {
  std::string name = AttributedPinName(NameAttribute(), propertyName, "InputPin");
  // An empty result, as for a class without a name attribute, falls back to the base class's name.
  return name.empty() ? TOWDispatchSinkPin::DisplayNameOfPin(propertyName) : name;
}

TOWNotifyResult TSLOWSinkPin::SubmitStreamOperation(TOWBasicPin& handler, const TOWStreamType& type,
                                                    const IOWNotifyOperation& operation,
                                                    TOWNotifyState state) {
  // A new-link delivery answers with an empty result and is not passed on.
  if (state.Contains(TOWNotifyStateItem::nsNewLink)) return {};
  // Sources that are not of a signal stream also get an empty result.
  if (!handler.Implements(IOWSLGenericStream)) return {};
  return handler.Dispatch(type, operation, state);
}

void TSLOWSinkPin::IntConnect(TOWDispatchSourcePin&) {
  // An unset callback is skipped, so a pin built without hooks ignores link changes.
  if (FOnConnect) FOnConnect(*this);
}

void TSLOWSinkPin::Disconnected(TOWDispatchSourcePin&) {
  if (FOnDisconnect) FOnDisconnect(*this);
}

}  // namespace vx
