#pragma once
// The capture component: records sound from a capture device and submits it
// on OutputPin, one audio buffer of AudioFormat.BufferSize samples per device
// buffer. The device is chosen by name through Device.
//
// Starting (Enabled set after loading, or Start) sends a hardware pump request
// downstream, then the start of the stream, opens the device and starts it.
// When nobody downstream claimed the request the device paces the chain: 40
// buffers are queued, and each one the device fills is submitted whole
// (whatever byte count the device reports; one with nothing recorded is not
// submitted) and replaced by a fresh one. When the request was claimed the
// device runs without buffers and master pumps from downstream are ignored.
// Stopping resets the device, frees its buffers, resets it again, closes it,
// drops the notices still pending and sends the end of the stream.
//
// Errors go to OnError and are raised as ESLException "%s - %u - %x" unless a
// handler sets Handled: "Can't open audio device." (the stream that was
// announced is stopped again; with the reason, and before anything is
// announced or opened, for a format the chain cannot carry: ALStreamLimits.h,
// also in a start from downstream, which is then not passed on), "Can't
// start audio device.", "Can't restart audio device." (a reset in Stop, which
// can be retried: Enabled stays True; or a device that was lost: reported
// once, on the user-interface thread).
//
// Buffers, in processing order:
//   the wave buffers  each an audio buffer whose samples the device fills,
//                     listed in the parameters while the device holds them
//                     (the list under the parameters' lock; filled on the
//                     device's thread, submitted on the wave thread)
//
// Threads and locks: Enabled, Start, Stop and the device list on the
// user-interface thread, inside the component lock (a stop section for Stop);
// the wave thread (kept for the component's lifetime) finds a filled buffer
// under the parameters' lock and submits it without any lock. Stop cancels
// that delivery (OWDeliveryCancel.h) and waits for it to end before it ends
// the stream. Lock order: the component lock, the parameters' lock, the wave
// thread's section.

#include <atomic>
#include <cstdint>
#include <thread>

#include "audio/ALAudioDevice.h"
#include "audio/ALAudioFormat.h"
#include "audio/ALWaveThread.h"
#include "audio/SLErrorEvents.h"
#include "dataflow/ALOWAudioPins.h"
#include "platform/runtime/LockComponent.h"

namespace vx {

class TALAudioCaptureDevice final : public TALAudioDevice {
 public:
  TALAudioCaptureDevice(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
                        TWarning onWarning)
      : TALAudioDevice(owner, std::move(lock), wave::WaveDirection::Capture, std::move(onWarning)) {
  }
};
using TALAudioCaptureDeviceItem = TALAudioDeviceItem;

class TALAudioIn : public runtime::TLockComponent {
 public:
  static constexpr int kQueuedBuffers = 40;

  explicit TALAudioIn(runtime::TComponent* owner);
  ~TALAudioIn() override;

  bool Enabled() const { return FEnabled; }
  // After loading: True starts capturing, False stops it.
  void SetEnabled(bool value);
  std::uint32_t PumpPriority() const;
  void SetPumpPriority(std::uint32_t value);
  TALAudioCaptureDevice& Device() { return FDevice; }
  void SetDevice(TALAudioCaptureDevice& value) { FDevice.Assign(value); }
  TALAudioFormat& AudioFormat() { return FAudioFormat; }
  void SetAudioFormat(TALAudioFormat& value) { FAudioFormat.Assign(value); }
  TALOWAudioSourcePin& OutputPin() const { return *FOutputPin; }
  void SetOnError(TSLErrorEvent handler);
  void SetOnWarning(TSLWarningEvent handler);

  // Starts capturing unless enabled already.
  void Start();
  void Stop();

  void Publish(runtime::PropertyTable& table) override;
  void BeforeDestruction() override;

 protected:
  void ComponentLoaded(bool createdByCode) override;
  // The wave thread's failures: through OnError; failing on, capture stops.
  void ThreadStepFailed(std::exception_ptr failure) override;
  void StopFailingWork() override { Stop(); }

 private:
  void StartCapture();
  // Announces the stream, opens and starts the device; false when it failed.
  bool StartDevice();
  // Inside the component lock: closes an open device, then opens the chosen
  // one; answers the open's result (nothing is open after a failure).
  wave::MMRESULT OpenDevice(const TALWaveFormatExtensible& format);
  // Resets the device, frees its buffers, resets again, closes it and drops
  // its pending notices; false, with the error raised unless handled, when
  // a reset failed (the device stays open for a retry).
  bool CloseDevice();
  // Hands one fresh buffer to the device.
  void QueueBuffer();
  // Waits until a buffer that another thread is submitting has been delivered.
  void AwaitSubmit();
  void WaveMessage(std::uint32_t uMsg, wave::WaveHandle device, wave::WaveHeader* header);
  void WIMData(wave::WaveHandle device, wave::WaveHeader* header);
  TOWNotifyResult OutputPinNotify(const IOWNotifyOperation& operation);
  void DoError(const std::string& text, std::uint32_t code);
  void DoWarning(const std::string& text, std::uint32_t code);
  // Once per opening, on the user-interface thread: the device is gone.
  void ReportDeviceLost(std::uint32_t code);
  TOWPump PumpId() const { return static_cast<const runtime::TComponent*>(this); }

  std::atomic<bool> FEnabled = true;  // read without a section by the getter
  std::uint32_t FPumpPriority = 0;
  TSLErrorEvent FOnError;
  TSLWarningEvent FOnWarning;
  TALAudioFormat FAudioFormat;
  TALAudioCaptureDevice FDevice;
  PinPtr<TALOWAudioSourcePin> FOutputPin;
  const IPtr<IALAudioParams> FParams = Make<TALAudioParams>();
  IPtr<IALWaveThread> FWaveThread;
  // The open device; 0 when none. Kept after a failed reset, so that the
  // next Stop resets and closes it again.
  wave::WaveHandle HIn = 0;                 // written under the parameters' lock
  TALWaveFormatExtensible FOpenFormat{};    // of the open device; under the parameters' lock
  std::atomic<bool> FLossReported = false;  // the device loss of this opening was reported
  std::atomic<std::thread::id> FSubmitter;  // the wave thread while it submits a buffer
  bool FLoaded = false;
};

}  // namespace vx
