/*
 * Builds the base output component. Every notification on the audio sink pin goes to the derived
 * InputPinNotify. The clock source pin offers the clock stream and answers with an empty result.
 * Both pins and MasterPumping share the component lock.
 */
#include "audio/ALBasicAudioOut.h"

#include "platform/runtime/Setters.h"

namespace vx {

TALBasicAudioOut::TALBasicAudioOut(runtime::TComponent* owner)
    : runtime::TLockComponent(owner),
      FMasterPumping(this, FLock),
      FInputPin(NewPin<TALOWAudioSinkPin>(
          this, FLock,
          [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                 const IOWNotifyOperation& operation) { return InputPinNotify(operation); })),
      FClockOutputPin([this] {
        // The lambda is invoked at once, so the clock stream type is added before the pin is
        // stored in the member.
        PinPtr<TOWDispatchSourcePin> pin = NewPin<TOWDispatchSourcePin>(
            this,
            [](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation&) {
              return TOWNotifyResult();
            },
            nullptr, FLock);
        pin->AddStreamType(IOWClockStream, true, {});
        return pin;
      }()) {}

void TALBasicAudioOut::Publish(runtime::PropertyTable& table) {
  TLockComponent::Publish(table);
  table.AddObject("InputPin", *FInputPin);
  table.AddObject("ClockOutputPin", *FClockOutputPin);
  table.Add("Enabled", this, &TALBasicAudioOut::Enabled, &TALBasicAudioOut::SetEnabled);
  table.AddObject("MasterPumping", FMasterPumping);
}

void TALBasicAudioOut::SetEnabled(bool value) {
  // The result of Setter gates EnabledChangeDone, so setting the value it already has skips that
  // call.
  if (runtime::Setter(*FLock, FEnabled, value, [this] { EnabledChanged(); })) EnabledChangeDone();
}

void TALBasicAudioOut::SetWaveFormat(const TALWaveFormatExtensible* format) {
  const runtime::LockSection section = FLock->WriteLock();
  // When no section is granted, the stored format stays as it was.
  if (!section) return;
  if (format != nullptr) {
    FWaveFormat = *format;
  } else {
    FWaveFormat.reset();
  }
}

}  // namespace vx
