#pragma once
// Format converters: small components with one input pin and one output pin
// that the library puts between a source and a sink sharing no stream type.
// Each converter class names, in its attribute kConvertDataType, the stream type
// its input takes and the one its output produces; the library picks the first
// registered class whose input the source feeds and whose output the sink takes.
//
// A converter class derives from TOWFormatConverter, creates its two pins on
// its own lock in its constructor, hands them to SetPins, and converts in its
// input pin's handler; what the sinks send back upstream goes through the base.

#include <functional>
#include <optional>
#include <vector>

#include "platform/pins/OWSinkPin.h"
#include "platform/pins/OWSourcePin.h"
#include "platform/runtime/LockComponent.h"

namespace vx {

struct OWConvertDataTypeAttribute {
  const TOWStreamType* from;  // what the input takes
  const TOWStreamType* to;    // what the output produces
};

class TOWFormatConverter : public runtime::TLockComponent {
 public:
  using TLockComponent::TLockComponent;

  TOWDispatchSinkPin& InputPin() const { return *FInputPin; }
  TOWDispatchSourcePin& OutputPin() const { return *FOutputPin; }

 protected:
  // The converter's pins; the base owns them from now on.
  void SetPins(PinPtr<TOWDispatchSinkPin> input, PinPtr<TOWDispatchSourcePin> output);
  // The handler to give the output pin: what its sinks send back goes on
  // upstream through the input pin, whose result it returns.
  TOWBasicPinNotificationEvent UpstreamHandler();

 private:
  PinPtr<TOWDispatchSinkPin> FInputPin;
  PinPtr<TOWDispatchSourcePin> FOutputPin;
};

struct TOWConverterClass {
  OWConvertDataTypeAttribute types;
  std::function<runtime::ComponentPtr<TOWFormatConverter>()> create;
};

// Registration happens at start-up, before any pin is linked.
void OWRegisterTypeConverter(TOWConverterClass converterClass);

template <class C>
void OWRegisterTypeConverter() {
  OWRegisterTypeConverter({C::kConvertDataType, [] {
                             return runtime::ComponentPtr<TOWFormatConverter>(
                                 runtime::NewComponent<C>(nullptr));
                           }});
}

template <class... C>
void OWRegisterTypeConverters() {
  (OWRegisterTypeConverter<C>(), ...);
}

std::vector<TOWConverterClass> OWRegisteredTypeConverters();
// The first registered converter whose input type `source` lists and whose
// output type `sink` takes; none when there is no such class.
std::optional<TOWConverterClass> OWFindTypeConverter(const TOWBasicPin& source,
                                                     const TOWBasicPin& sink);

}  // namespace vx
