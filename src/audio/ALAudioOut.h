#pragma once
// The output component: plays the audio stream arriving on InputPin through
// a playback device chosen by name through Device.
//
// Each start operation (or enabling with a stored format) opens the device
// paused; once more than PrefillInterval milliseconds of sound have been
// written (counted per buffer in whole milliseconds: 23 ms for 1024 samples
// at 44100 Hz, so the 14th buffer starts playback) it is restarted. A stop
// during the prefill starts playback of what was written. Each buffer the
// device has played is freed, reported on ClockOutputPin and, when the
// component won the pump election (MasterPumping.Enabled and a trial open of
// the device succeeded), answered with a master pump upstream. OnQueueEmpty is
// raised on the user-interface thread each time the last written buffer has
// played. Disabling leaves the device as it is and drops new input. A device
// that is lost, or a wave thread whose steps fail again and again, stops the
// output on its own: on the user-interface thread it is disabled, OnStop is
// raised and the device is closed. A loss stops only the opening it came
// from: a call on a handle read before a reopening may answer after it, and a
// loss found so, or still on its way to the user-interface thread when the
// device is opened anew, leaves the new opening playing.
//
// Operations wait in FBufferQueue while the device holds two buffers or more
// and no start or stop is pending; each finished buffer lets the queue move.
//
// Errors go to OnError and are raised as ESLException "%s - %u - %x" unless a
// handler sets Handled: "Can't open audio device." (nothing stays open: the
// next start opens anew), "Can't pause audio device.", "Can't restart audio
// device." (also a lost device: reported once, on the user-interface thread,
// after the output stopped).
//
// Buffers, in processing order:
//   FBufferQueue      operations waiting for the device (sender's thread in,
//                     sender's, wave or user-interface thread out)
//   the wave buffers  each holds an audio buffer the device plays; listed in
//                     the parameters while the device holds them
//
// Threads: the sender's thread (the mixer's clock) delivers operations; the
// wave thread (a new one per opening) frees played buffers and moves the
// queue; the user-interface thread runs Enabled, Open, Close, Flush, a start
// met on the wave thread and OnQueueEmpty. Lock order: the component lock,
// the parameters' lock, the wave thread's section. A closed device's wave
// thread is ended only once the component lock is given up, as it may wait
// for that lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "audio/ALAudioDevice.h"
#include "audio/ALBasicAudioOut.h"
#include "audio/ALWaveThread.h"
#include "audio/SLErrorEvents.h"
#include "dataflow/SLOperationList.h"

namespace vx {

class TALAudioOutDevice final : public TALAudioDevice {
 public:
  TALAudioOutDevice(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock,
                    TWarning onWarning)
      : TALAudioDevice(owner, std::move(lock), wave::WaveDirection::Playback,
                       std::move(onWarning)) {}
};
using TALAudioOutDeviceItem = TALAudioDeviceItem;

class TALAudioOut : public TALBasicAudioOut {
 public:
  using TNotifyEvent = std::function<void(runtime::TComponent& sender)>;

  explicit TALAudioOut(runtime::TComponent* owner);
  ~TALAudioOut() override;

  std::uint32_t PrefillInterval() const { return FPrefillInterval; }
  void SetPrefillInterval(std::uint32_t value);
  TALAudioOutDevice& Device() { return FDevice; }
  void SetDevice(TALAudioOutDevice& value) { FDevice.Assign(value); }
  void SetOnError(TSLErrorEvent handler);
  void SetOnWarning(TSLWarningEvent handler);
  void SetOnQueueEmpty(TNotifyEvent handler);
  // On the user-interface thread when the output stops on its own (it was enabled).
  void SetOnStop(TNotifyEvent handler);

  // Opens the device with the stored format, not paused; true when it opened.
  bool Open();
  void Close();
  // Drops the waiting operations and what the device holds; the device is paused.
  void Flush();

  void Publish(runtime::PropertyTable& table) override;
  void BeforeDestruction() override;

 protected:
  void EnabledChanged() override;
  void EnabledChangeDone() override { EndRetiredThreads(); }
  // The wave thread's failures: through OnError; failing on, the output stops on its own.
  void ThreadStepFailed(std::exception_ptr failure) override;
  void StopFailingWork() override { StopOnItsOwn(FOpening); }  // whatever is open
  TOWNotifyResult InputPinNotify(const IOWNotifyOperation& operation) override;

 private:
  void ProcessQueue(bool fromDone);
  // False: stop moving the queue.
  bool IntDispatch(const IOWNotifyOperation& operation, bool fromDone);
  // Inside the component lock: opens the chosen device, paused.
  void OpenDevice(const TALWaveFormatExtensible& format);
  // Inside the component lock: a new wave thread and the device opened with
  // it; on failure nothing stays open and the error is raised.
  bool OpenWithThread(const TALWaveFormatExtensible& format);
  // Inside the component lock: drops the pending notices, resets the device,
  // frees its buffers and closes it; its wave thread is retired.
  void CloseDevice(bool resetPump);
  // Ends the retired wave threads; only with no section of the component lock held.
  void EndRetiredThreads();
  void PlayBuffer(const IPtr<TALAudioBuffer>& buffer);
  void Pause();
  void Resume();
  void ClaimPump(TOWPumpRequestOperation& request);
  void FlushDevice();
  void WaveMessage(std::uint32_t uMsg, wave::WaveHandle device, wave::WaveHeader* header);
  void WOMDone(wave::WaveHandle device, wave::WaveHeader* header);
  void DoError(const std::string& text, std::uint32_t code);
  void DoWarning(const std::string& text, std::uint32_t code);
  // From any thread, once per opening: the device of `opening` is gone. On
  // the user-interface thread, unless another was opened since, the output
  // stops, then the loss is reported.
  void ReportDeviceLost(std::uint32_t code, std::uint32_t opening);
  // On the user-interface thread, unless another opening than `opening` was
  // made since: disabled, OnStop (when it was enabled), the device closed.
  // Answers whether it stopped.
  bool StopOnItsOwn(std::uint32_t opening);

  std::uint32_t FPrefillInterval = 300;
  TALAudioOutDevice FDevice;
  std::atomic<wave::WaveHandle> HOut = 0;  // the open device; written under the parameters' lock
  // Counts the successful openings: the number of the one HOut is or was.
  // Written after HOut, under the component lock and the parameters' lock. A
  // reader without them reads it before HOut: the handle it reads then is of
  // that opening or of a later one, whose loss it reports as of a closed
  // opening (dropped; the next write finds it again), never the other way.
  std::atomic<std::uint32_t> FOpening = 0;
  const IPtr<IALAudioParams> FParams = Make<TALAudioParams>();
  std::atomic<bool> FStopped = false;  // the last stream was stopped
  IPtr<IALWaveThread> FWaveThread;     // of the open device; under the component lock
  std::atomic<bool> FResumed = false;  // restarted since the last opening
  std::atomic<bool> FPaused = false;
  std::atomic<std::int32_t> FMissedPumps = 0;  // buffers finished while paused
  const IPtr<ISLOperationList> FBufferQueue = Make<TSLOperationList>();
  std::atomic<bool> FStartResumed = false;       // the prefill is complete
  std::atomic<std::int32_t> FStopping = 0;       // starts and stops received, not yet handled
  std::atomic<std::int64_t> FStartInterval = 0;  // milliseconds written since the opening
  std::atomic<std::uint32_t> FLostOpening = 0;   // the latest opening whose loss was reported
  std::mutex FRetiredSection;                    // guards FRetired
  std::vector<IPtr<IALWaveThread>> FRetired;     // wave threads of closed devices
  std::mutex FOnQueueEmptySection;               // guards FOnQueueEmpty
  TNotifyEvent FOnQueueEmpty;
  TNotifyEvent FOnStop;  // the user-interface thread only
  TSLErrorEvent FOnError;
  TSLWarningEvent FOnWarning;
};

}  // namespace vx
