#pragma once
// The audio pins: a clockable source pin and a sink pin of the audio stream
// type, both named "Audio".
//
// The source pin keeps, besides the last wave start (a later start of another
// kind does not replace it), the last pause or resume it
// sent (until the next stop) and gives it to a sink linked later right after
// the start, so that a late sink learns whether the stream runs before any
// buffer reaches it.

#include <string_view>
#include <vector>

#include "dataflow/ALStreamTypes.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLOWSourcePins.h"

namespace vx {

inline constexpr std::string_view kAudioPinName = "Audio";

class TALOWAudioSourcePin : public TSLOWClockableSourcePin {
 public:
  TALOWAudioSourcePin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                      IPtr<runtime::IBasicLock> inputOwnerLock,
                      TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {})
      : TALOWAudioSourcePin(TOWDataTypes{}, owner, std::move(ownerLock), std::move(inputOwnerLock),
                            std::move(operationEvent), std::move(onConnect)) {}

 protected:
  TALOWAudioSourcePin(TOWDataTypes declared, runtime::TComponent* owner,
                      IPtr<runtime::IBasicLock> ownerLock, IPtr<runtime::IBasicLock> inputOwnerLock,
                      TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {})
      : TSLOWClockableSourcePin(WithDeclared({&IOWALAudioStream}, declared), owner,
                                std::move(ownerLock), std::move(inputOwnerLock),
                                std::move(operationEvent), std::move(onConnect)) {}

  void RememberSent(const IOWNotifyOperation& operation) override;
  void CollectReplay(std::vector<IOWNotifyOperation>& operations) const override;
  std::string_view NameAttribute() const override { return kAudioPinName; }

 private:
  // The last pause or resume sent since the last stop, or null; under FDataSection.
  IOWNotifyOperation FResumeOperation;
};

class TALOWAudioSinkPin : public TSLOWSinkPin {
 public:
  TALOWAudioSinkPin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                    TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {},
                    TOWPinEvent onDisconnect = {})
      : TALOWAudioSinkPin(TOWDataTypes{}, owner, std::move(ownerLock), std::move(operationEvent),
                          std::move(onConnect), std::move(onDisconnect)) {}

 protected:
  TALOWAudioSinkPin(TOWDataTypes declared, runtime::TComponent* owner,
                    IPtr<runtime::IBasicLock> ownerLock,
                    TOWBasicPinNotificationEvent operationEvent, TOWPinEvent onConnect = {},
                    TOWPinEvent onDisconnect = {})
      : TSLOWSinkPin(WithDeclared({&IOWALAudioStream}, declared), owner, std::move(ownerLock),
                     std::move(operationEvent), std::move(onConnect), std::move(onDisconnect)) {}

  std::string_view NameAttribute() const override { return kAudioPinName; }
};

}  // namespace vx
