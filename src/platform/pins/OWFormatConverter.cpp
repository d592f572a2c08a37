/*
 * Keeps one process-wide list of converter classes under a reader-writer lock and wires a
 * converter's two pins. Registration appends in call order; copies and lookups read under a shared
 * lock, and a lookup returns the first class for which the source takes the input type and the
 * sink takes the output type.
 */
#include "platform/pins/OWFormatConverter.h"

#include <mutex>
#include <shared_mutex>

namespace vx {

namespace {

struct ConverterRegistry {
  std::shared_mutex mutex;
  std::vector<TOWConverterClass> classes;
};

ConverterRegistry& TheRegistry() {
  static ConverterRegistry registry;
  return registry;
}

}  // namespace

void TOWFormatConverter::SetPins(PinPtr<TOWDispatchSinkPin> input,
                                 PinPtr<TOWDispatchSourcePin> output) {
  FInputPin = std::move(input);
  FOutputPin = std::move(output);
}

TOWBasicPinNotificationEvent TOWFormatConverter::UpstreamHandler() {
  // Each operation the output pin gets from its sinks goes to the input pin's Notify; it captures
  // this and needs SetPins to have run first.
  return [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                const IOWNotifyOperation& operation) { return FInputPin->Notify(operation); };
}

void OWRegisterTypeConverter(TOWConverterClass converterClass) {
  ConverterRegistry& registry = TheRegistry();
  const std::unique_lock guard(registry.mutex);
  registry.classes.push_back(std::move(converterClass));
}

std::vector<TOWConverterClass> OWRegisteredTypeConverters() {
  ConverterRegistry& registry = TheRegistry();
  const std::shared_lock guard(registry.mutex);
  // A copy, so the caller iterates without holding the lock.
  return registry.classes;
}

std::optional<TOWConverterClass> OWFindTypeConverter(const TOWBasicPin& source,
                                                     const TOWBasicPin& sink) {
  ConverterRegistry& registry = TheRegistry();
  const std::shared_lock guard(registry.mutex);
  // Earlier registrations win when several classes fit the same pair.
  for (const TOWConverterClass& converterClass : registry.classes) {
    if (source.Takes(*converterClass.types.from) && sink.Takes(*converterClass.types.to)) {
      return converterClass;
    }
  }
  return std::nullopt;
}

}  // namespace vx
