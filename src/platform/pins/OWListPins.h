#pragma once
// Pins of list values: a source pin keeps one list (of doubles or of 32-bit
// integers) and sends each new list to its sinks; a sink pin reports each list
// that reaches it to its owner's data-change handler. A sink that is newly
// linked is given the source's current list first (an empty list until one is
// set), flagged as coming with the new link.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/pins/OWOperations.h"
#include "platform/pins/OWSinkPin.h"
#include "platform/pins/OWSourcePin.h"

namespace vx {

// One list value; `NewLink` is set when it is the value a new link starts with.
template <class T>
class TOWListValueOperation : public TOWSuppliedOperation {
 public:
  TOWListValueOperation(std::vector<T> value, bool newLink)
      : TOWSuppliedOperation(1), Value(std::move(value)), NewLink(newLink) {}
  const std::vector<T> Value;
  const bool NewLink;
};

template <class T, const TOWStreamType& Type>
class TOWListSourcePin final : public TOWDispatchSourcePin {
 public:
  TOWListSourcePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock)
      : TOWDispatchSourcePin(owner, {}, nullptr, std::move(ownerLock)),
        FValue(Make<TOWListValueOperation<T>>(std::vector<T>{}, false)),
        FNewLinkValue(Make<TOWListValueOperation<T>>(std::vector<T>{}, true)) {
    AddStreamType(Type, true, {});
  }

  // Keeps `value` and sends it to every sink.
  void SetValue(std::vector<T> value) {
    Notify(Make<TOWListValueOperation<T>>(std::move(value), false));
  }
  std::vector<T> Value() const {
    const std::lock_guard guard(FDataSection);
    return FValue->Value;
  }

 protected:
  void RememberSent(const IOWNotifyOperation& operation) override {
    TOWDispatchSourcePin::RememberSent(operation);
    if (auto* value = operation->As<TOWListValueOperation<T>>()) {
      FValue = IPtr<TOWListValueOperation<T>>(value);
      FNewLinkValue = Make<TOWListValueOperation<T>>(value->Value, true);
    }
  }
  void CollectReplay(std::vector<IOWNotifyOperation>& operations) const override {
    TOWDispatchSourcePin::CollectReplay(operations);
    operations.push_back(FNewLinkValue);
  }

 private:
  // The current list, as sent and as given to new sinks; under FDataSection.
  IPtr<TOWListValueOperation<T>> FValue;
  IPtr<TOWListValueOperation<T>> FNewLinkValue;
};

template <class T, const TOWStreamType& Type>
class TOWListSinkPin final : public TOWDispatchSinkPin {
 public:
  // The list that reached `pin`, and whether it came with a new link.
  using TDataChangeEvent =
      std::function<void(TOWListSinkPin& pin, const std::vector<T>& value, bool newLink)>;

  // `onDataChange` runs in the sending thread for every list that arrives;
  // other operations are ignored.
  TOWListSinkPin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                 TDataChangeEvent onDataChange)
      : TOWDispatchSinkPin(
            owner,
            [onDataChange = std::move(onDataChange)](TOWBasicPin& pin, const TOWStreamType&,
                                                     TOWNotifyState,
                                                     const IOWNotifyOperation& operation) {
              const auto* value = operation->As<TOWListValueOperation<T>>();
              if (value != nullptr && onDataChange) {
                onDataChange(static_cast<TOWListSinkPin&>(pin), value->Value, value->NewLink);
              }
              return TOWNotifyResult();
            },
            std::move(ownerLock)) {
    AddStreamType(Type, true, {});
  }
};

using TOWRealListSourcePin = TOWListSourcePin<double, IOWRealListStream>;
using TOWRealListSinkPin = TOWListSinkPin<double, IOWRealListStream>;
using TOWIntegerListSourcePin = TOWListSourcePin<std::int32_t, IOWIntegerListStream>;
using TOWIntegerListSinkPin = TOWListSinkPin<std::int32_t, IOWIntegerListStream>;

}  // namespace vx
