#pragma once
// The base of the audio output components: an audio input pin, a clock
// output pin that reports the samples of each buffer the device has played,
// the Enabled switch and the settings for claiming pump requests. It keeps a
// private copy of the format of the last stream start, or none.

#include <atomic>
#include <optional>

#include "dataflow/ALOWAudioPins.h"
#include "dataflow/ALWaveFormat.h"
#include "dataflow/LPComponent.h"
#include "platform/pins/OWSourcePin.h"
#include "platform/runtime/LockComponent.h"

namespace vx {

class TALBasicAudioOut : public runtime::TLockComponent {
 public:
  explicit TALBasicAudioOut(runtime::TComponent* owner);

  TALOWAudioSinkPin& InputPin() const { return *FInputPin; }
  // Sends a clock operation with the samples of each finished device buffer.
  TOWDispatchSourcePin& ClockOutputPin() const { return *FClockOutputPin; }
  bool Enabled() const { return FEnabled; }
  // After a change, EnabledChanged.
  void SetEnabled(bool value);
  TLPMasterPumping& MasterPumping() { return FMasterPumping; }

  void Publish(runtime::PropertyTable& table) override;

 protected:
  // After a change of Enabled, inside the component lock.
  virtual void EnabledChanged() {}
  // After a change of Enabled, once the component lock is given up.
  virtual void EnabledChangeDone() {}
  // Whatever arrives on InputPin, on the sender's thread.
  virtual TOWNotifyResult InputPinNotify(const IOWNotifyOperation& operation) = 0;
  // Inside the component lock: stores a private copy of `format`, or none.
  void SetWaveFormat(const TALWaveFormatExtensible* format);
  TOWPump PumpId() const { return static_cast<const runtime::TComponent*>(this); }

  std::optional<TALWaveFormatExtensible> FWaveFormat;  // under the component lock
  std::atomic<bool> FEnabled = true;                   // read by the sender's thread
  TLPMasterPumping FMasterPumping;
  PinPtr<TALOWAudioSinkPin> FInputPin;
  PinPtr<TOWDispatchSourcePin> FClockOutputPin;
};

}  // namespace vx
