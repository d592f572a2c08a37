#pragma once
// The real-to-audio converter: N streams of real buffers in, one interleaved
// PCM stream out; input pin i becomes channel i, N is AudioFormat.Channels.
// The output rate is the highest rate of the linked, running inputs; each
// input is queued (SLMultiInput.h) and stretched from the samples it needs
// per output buffer to AudioFormat.BufferSize. Every value x is written as
// Round(x) (with Normalize, Round(x × 2^(bits − 1))) in the low bits of the
// sample, 8-bit samples around 127: nothing is clipped, values out of range wrap.
//
// The output starts once every linked input has started and sends buffers
// while every linked input has enough queued; when every running input
// has stopped, what is left goes out in one shorter buffer and the output stops.
//
// Threads and locks: the handlers run on the thread of the delivering source;
// starting, sending and the handling of operations from downstream hold the
// component lock, which the output pin gives up while it delivers.

#include <cstdint>
#include <vector>

#include "audio/ALAudioFormat.h"
#include "audio/SLMultiInput.h"
#include "dataflow/ALOWAudioPins.h"
#include "platform/pins/OWPinList.h"
#include "platform/runtime/LockComponent.h"

namespace vx {

class TALRealToAudio : public runtime::TLockComponent {
 public:
  explicit TALRealToAudio(runtime::TComponent* owner);

  TALOWAudioSourcePin& OutputPin() const { return *FOutputPin; }
  TOWPinList& InputPins() { return FInputPins; }
  // Input pin `index`; throws EListError outside the list.
  TSLOWQueuedRealSinkPin& InputPin(int index) const;
  bool Normalize() const;
  void SetNormalize(bool value);
  TALAudioFormat& AudioFormat() { return FAudioFormat; }
  // Copies `value`'s settings (the input pins then follow its channel count).
  void SetAudioFormat(TALAudioFormat& value) { FAudioFormat.Assign(value); }

  void Publish(runtime::PropertyTable& table) override;
  void BeforeDestruction() override;

 private:
  TOWNotifyResult InputPinNotify(TOWBasicPin& pin, const IOWNotifyOperation& operation);
  TOWNotifyResult OutputPinNotify(const IOWNotifyOperation& operation);
  // Input pins added or removed to match AudioFormat.Channels, then UpdateRates.
  void DoFormatChange();
  // The output rate and, once every linked input runs, the samples each needs.
  void UpdateRates();
  void StartIfAllRunning();
  // Output buffers while every linked input has its samples queued.
  void TrySend();
  // One output buffer of `size` samples (0: AudioFormat.BufferSize), when running.
  void CalculateSendOutput(std::uint32_t size);
  // Once every running input has its stop: the rest in one last buffer, then the stop.
  void FlushStopping();
  void StopOutput();
  // Every linked input satisfies `test`.
  template <class Test>
  bool AllLinked(const Test& test) const;

  TALAudioFormat FAudioFormat;
  PinPtr<TALOWAudioSourcePin> FOutputPin;
  TOWPinList FInputPins;
  bool FNormalize = false;
  double FCalculatedRate = 0;  // the highest rate of the linked, running inputs
  bool FRunning = false;       // the output stream has been started
};

}  // namespace vx
