#include "audio/ALAudioOut.h"

#include <utility>

#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/Setters.h"
#include "platform/wave/WaveDevices.h"

namespace vx {

namespace {

constexpr const char* kPauseError = "Can't pause audio device.";
constexpr std::uint32_t kHeaderSize = sizeof(wave::WaveHeader);

}  // namespace

TALAudioOut::TALAudioOut(runtime::TComponent* owner)
    : TALBasicAudioOut(owner),
      FDevice(this, FLock,
              [this](const std::string& text, std::uint32_t code) { DoWarning(text, code); }) {}

TALAudioOut::~TALAudioOut() = default;

void TALAudioOut::Publish(runtime::PropertyTable& table) {
  TALBasicAudioOut::Publish(table);
  table.Add("PrefillInterval", this, &TALAudioOut::PrefillInterval,
            &TALAudioOut::SetPrefillInterval);
  table.AddObject("Device", FDevice);
}

void TALAudioOut::SetPrefillInterval(std::uint32_t value) {
  runtime::Setter(*FLock, FPrefillInterval, value);
}

void TALAudioOut::SetOnError(TSLErrorEvent handler) {
  FLock->ExecuteWrite([&] { FOnError = std::move(handler); });
}

void TALAudioOut::SetOnWarning(TSLWarningEvent handler) {
  FLock->ExecuteWrite([&] { FOnWarning = std::move(handler); });
}

void TALAudioOut::SetOnQueueEmpty(TNotifyEvent handler) {
  const std::lock_guard guard(FOnQueueEmptySection);
  FOnQueueEmpty = std::move(handler);
}

void TALAudioOut::SetOnStop(TNotifyEvent handler) {
  FOnStop = std::move(handler);
}

void TALAudioOut::DoError(const std::string& text, std::uint32_t code) {
  RaiseComponentError(FOnError, *this, text, code);
}

void TALAudioOut::ThreadStepFailed(std::exception_ptr failure) {
  RaiseThreadFailure(FOnError, *this, std::move(failure));
}

void TALAudioOut::DoWarning(const std::string& text, std::uint32_t code) {
  RaiseComponentWarning(FOnWarning, *this, text, code);
}

void TALAudioOut::ReportDeviceLost(std::uint32_t code, std::uint32_t opening) {
  // Once per opening; openings only grow, so one older than the latest
  // reported is closed already.
  std::uint32_t reported = FLostOpening.load();
  do {
    if (reported >= opening) return;
  } while (!FLostOpening.compare_exchange_weak(reported, opening));
  auto stop = [this, code, opening] {
    // Nothing stops, and nothing is said, when the device was opened anew
    // since: the one open now is not the one lost.
    if (StopOnItsOwn(opening)) DoError(kDeviceRestartError, code);
  };
  runtime::ExecuteOnMainThread(static_cast<runtime::TComponent*>(this), true, std::move(stop));
}

// ---- the user-interface thread ----

void TALAudioOut::EnabledChanged() {
  if (!FEnabled) return;  // the device stays as it is; input is dropped
  FStartResumed = false;
  FStartInterval = 0;
  FPaused = true;
  if (FWaveFormat) {
    FResumed = false;
    const TALWaveFormatExtensible format = *FWaveFormat;
    OpenDevice(format);
    FStopped = false;
  } else {
    Pause();
  }
}

bool TALAudioOut::Open() {
  bool opened = false;
  {
    const runtime::LockSection section = FLock->WriteLock();
    if (!section || HOut != 0 || !FWaveFormat) return false;
    const TALWaveFormatExtensible format = *FWaveFormat;
    opened = OpenWithThread(format);
  }
  if (opened) ProcessQueue(false);
  EndRetiredThreads();
  return opened;
}

void TALAudioOut::Close() {
  {
    const runtime::LockSection section = FLock->WriteLock();
    if (section) CloseDevice(true);
  }
  EndRetiredThreads();
}

void TALAudioOut::Flush() {
  FlushDevice();
}

bool TALAudioOut::StopOnItsOwn(std::uint32_t opening) {
  bool wasEnabled;
  {
    // One section for the check and the disabling: a start on the sender's
    // thread opens under this lock, so none opens in between.
    const runtime::LockSection section = FLock->WriteLock();
    if (!section) return false;  // a pending stop: the component goes, and its device with it
    if (opening != FOpening) return false;
    // Disabling updates nothing (the device stays as it is until the close
    // below), so the section may hold it: the close ends the retired threads.
    wasEnabled = runtime::Setter(*FLock, FEnabled, false);
  }
  if (wasEnabled && FOnStop) FOnStop(*this);
  Close();
  return true;
}

void TALAudioOut::BeforeDestruction() {
  {
    const runtime::LockSection section = FLock->WriteLock();
    FInputPin->Disconnect();
    try {
      CloseDevice(true);
    } catch (...) {
      // OnError saw it but left it unhandled; the component goes anyway.
      DiagnoseGiveUp("Closing the device of " + NameOrClassName() + " as it goes");
    }
  }
  runtime::DropMainThreadEntries(static_cast<runtime::TComponent*>(this));
  EndRetiredThreads();
  TALBasicAudioOut::BeforeDestruction();
}

// ---- the device ----

void TALAudioOut::OpenDevice(const TALWaveFormatExtensible& format) {
  if (!FEnabled) return;
  if (HOut != 0) CloseDevice(false);  // keeps the pump
  if (HOut != 0 || !OpenWithThread(format)) return;
  if (const wave::MMRESULT result = wave::waveOutPause(HOut); result != wave::MMSYSERR_NOERROR) {
    DoError(kPauseError, result);
  }
}

bool TALAudioOut::OpenWithThread(const TALWaveFormatExtensible& format) {
  IPtr<IALWaveThread> thread = Make<TALWaveThread>(
      *this, [this](std::uint32_t uMsg, wave::WaveHandle device, wave::WaveHeader* header) {
        WaveMessage(uMsg, device, header);
      });
  const std::uint32_t device = FDevice.GetDeviceID();
  wave::WaveHandle opened = 0;
  const wave::MMRESULT result =
      wave::waveOutOpen(&opened, device, wave::RecordBytes(format), WaveThreadCallback,
                        reinterpret_cast<std::uintptr_t>(thread.Get()), DeviceOpenFlags(device));
  SetWaveFormat(&format);
  if (result != wave::MMSYSERR_NOERROR) {
    // Nothing stays open (the new thread never had a notice), so the next
    // start opens anew.
    thread = nullptr;
    DoError(kDeviceOpenError, result);
    return false;
  }
  {
    const runtime::LockSection params = FParams->Lock(FLock.Get());
    HOut = opened;
    ++FOpening;
    FParams->SetIsOpen(true);
  }
  FWaveThread = std::move(thread);
  return true;
}

void TALAudioOut::CloseDevice(bool resetPump) {
  wave::WaveHandle device;
  {
    const runtime::LockSection params = FParams->Lock(FLock.Get());
    device = HOut;
    if (device == 0) return;
    if (FWaveThread) {
      FWaveThread->Lock();
      FWaveThread->ClearRecords();
      FWaveThread->Unlock();
    }
    if (resetPump) FParams->SetIsPump(false);
    FParams->SetIsOpen(false);
  }
  if (const wave::MMRESULT result = wave::waveOutReset(device); result != wave::MMSYSERR_NOERROR) {
    DoError(kDeviceRestartError, result);
    return;  // still open: the next close tries again
  }
  const runtime::LockSection params = FParams->Lock(FLock.Get());
  for (const std::unique_ptr<TALWaveBuffer>& buffer : FParams->TakeAll()) {
    wave::waveOutUnprepareHeader(device, &buffer->header, kHeaderSize);
  }
  // The close still calls the thread's callback: it is retired only after.
  wave::waveOutClose(device);
  HOut = 0;
  // It may be waiting for the component lock: it ends once that is given up.
  const std::lock_guard guard(FRetiredSection);
  FRetired.push_back(std::move(FWaveThread));
}

void TALAudioOut::EndRetiredThreads() {
  std::vector<IPtr<IALWaveThread>> retired;
  {
    const std::lock_guard guard(FRetiredSection);
    retired.swap(FRetired);
  }
  retired.clear();  // each waits for its thread to end
}

void TALAudioOut::FlushDevice() {
  FBufferQueue->Clear();
  const runtime::LockSection params = FParams->Lock();
  if (!FParams->GetIsOpen()) return;
  FStartResumed = false;
  FPaused = true;
  FStartInterval = 0;
  wave::waveOutReset(HOut);
  wave::waveOutPause(HOut);
}

void TALAudioOut::Pause() {
  FPaused = true;
  if (HOut != 0) wave::waveOutPause(HOut);
}

void TALAudioOut::Resume() {
  if (!FEnabled || !FPaused) return;
  FResumed = true;
  FPaused = false;
  // In this order (FOpening): a handle of a later opening reports no loss of this one.
  const std::uint32_t opening = FOpening;
  const wave::WaveHandle device = HOut;
  if (device == 0) return;  // nothing open (a failed open): nothing to restart
  if (const wave::MMRESULT result = wave::waveOutRestart(device);
      result != wave::MMSYSERR_NOERROR) {
    if (result == wave::MMSYSERR_NODRIVER) {
      ReportDeviceLost(result, opening);
    } else {
      DoError(kDeviceRestartError, result);
    }
  }
  for (std::int32_t missed = FMissedPumps; missed > 0; missed = FMissedPumps) {
    if (FMissedPumps.compare_exchange_weak(missed, missed - 1)) FInputPin->MasterPump(PumpId());
  }
}

void TALAudioOut::PlayBuffer(const IPtr<TALAudioBuffer>& buffer) {
  if (!FEnabled) return;
  wave::WaveHandle device;
  std::uint32_t opening;
  wave::WaveHeader* header;
  {
    const runtime::LockSection params = FParams->Lock(FLock.Get());
    device = HOut;
    opening = FOpening;
    if (!FParams->GetIsOpen() || device == 0) return;  // nothing to play on
    auto wave = std::make_unique<TALWaveBuffer>();
    wave->device = device;
    wave->data = buffer;
    buffer->Unique(true);  // the samples the device reads are this buffer's alone
    wave->header.lpData = const_cast<std::uint8_t*>(buffer->Read());
    wave->header.dwBufferLength = buffer->GetByteSize();
    TALWaveBuffer& listed = FParams->Add(std::move(wave));
    listed.header.dwUser = reinterpret_cast<std::uintptr_t>(&listed);
    header = &listed.header;
    wave::waveOutPrepareHeader(device, header, kHeaderSize);
  }
  if (const wave::MMRESULT result = wave::waveOutWrite(device, header, kHeaderSize);
      result != wave::MMSYSERR_NOERROR) {
    // A refused buffer is never handed back. Only a device that is gone is
    // lost; another refusal (a handle closed meanwhile) costs this buffer.
    {
      const runtime::LockSection params = FParams->Lock(FLock.Get());
      wave::waveOutUnprepareHeader(device, header, kHeaderSize);
      FParams->Take(device, header);
    }
    // The device may have been reopened since the handle was read: the loss is of that opening.
    if (result == wave::MMSYSERR_NODRIVER) ReportDeviceLost(result, opening);
    return;
  }
  if (FStartResumed) return;
  // The prefill, in whole milliseconds per buffer; a buffer without a rate adds nothing.
  if (const std::uint32_t rate = buffer->GetSampleRate(); rate != 0) {
    FStartInterval += static_cast<std::uint32_t>(buffer->GetSize() * 1000u) / rate;
  }
  if (FStartInterval > FPrefillInterval) {
    Resume();
    FStartResumed = true;
  }
}

void TALAudioOut::ClaimPump(TOWPumpRequestOperation& request) {
  if (!FMasterPumping.Enabled()) return;
  if (request.PumpType == TOWPumpType::ptHardware &&
      request.PumpPriority >= FMasterPumping.Priority()) {
    return;
  }
  // A trial open tells whether the device can play at all.
  const TALWaveFormatExtensible probe = MakeWaveFormat(11025, 16, 1, 1);
  const std::uint32_t device = FDevice.GetDeviceID();
  wave::WaveHandle trial = 0;
  if (wave::waveOutOpen(&trial, device, wave::RecordBytes(probe), WaveThreadCallback, 0,
                        DeviceOpenFlags(device)) != wave::MMSYSERR_NOERROR) {
    FParams->SetIsPump(false);
    return;
  }
  request.Pump = PumpId();
  request.PumpPriority = FMasterPumping.Priority();
  request.PumpType = TOWPumpType::ptHardware;
  FParams->SetIsPump(true);
  wave::waveOutClose(trial);
}

// ---- the sender's thread ----

TOWNotifyResult TALAudioOut::InputPinNotify(const IOWNotifyOperation& operation) {
  if (operation->IsType<TOWSLResumeOperation>()) {
    Resume();
  } else if (operation->IsType<TOWFlushStreamOperation>()) {
    FlushDevice();
  } else if (FEnabled) {
    if (operation->IsType<TOWStopOperation>()) {
      ++FStopping;
      // A stream shorter than the prefill still plays.
      if (!FStartResumed && FPaused) {
        Resume();
        FStartResumed = true;
      }
    } else if (operation->IsType<TOWStartWaveOperation>()) {
      ++FStopping;
    }
    FBufferQueue->Push(operation, false);
  } else if (const auto* start = operation->As<TOWStartWaveOperation>()) {
    SetWaveFormat(&start->WaveFormat);  // for a later enabling
  } else if (operation->IsType<TOWStopOperation>()) {
    SetWaveFormat(nullptr);
  }
  if (!FResumed || !FStartResumed) ProcessQueue(false);
  bool process;
  {
    // While the device plays two buffers or more, operations wait for the next one done.
    const runtime::LockSection params = FParams->Lock();
    process = FStopping > 0 || FParams->Count() <= 1;
  }
  if (process) ProcessQueue(false);
  EndRetiredThreads();
  return {};
}

void TALAudioOut::ProcessQueue(bool fromDone) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  IOWNotifyOperation operation;
  while (FBufferQueue->Pop(operation)) {
    if (!IntDispatch(operation, fromDone)) return;
  }
}

bool TALAudioOut::IntDispatch(const IOWNotifyOperation& operation, bool fromDone) {
  if (const auto* start = operation->As<TOWStartWaveOperation>()) {
    --FStopping;
    FStartResumed = false;
    FStartInterval = 0;
    FPaused = true;
    if (FParams->GetIsOpen() && !FStopped) return false;  // the stream goes on: dropped
    if (fromDone) {
      // Reopening ends the wave thread, which cannot be done on it.
      FBufferQueue->PushBack(operation);
      ++FStopping;
      runtime::ExecuteOnMainThread(static_cast<runtime::TComponent*>(this), false, [this] {
        ProcessQueue(false);
        EndRetiredThreads();
      });
      return false;
    }
    FResumed = false;
    OpenDevice(start->WaveFormat);
    FStopped = false;
  } else if (operation->IsType<TOWStartPumpOperation>()) {
    if (FParams->GetIsPump() && FMasterPumping.Enabled()) {
      FInputPin->MasterPump(PumpId());
      if (FPrefillInterval > 0) FInputPin->MasterPump(PumpId());
    }
  } else if (operation->IsType<TOWStopOperation>()) {
    --FStopping;
    FStopped = true;
  } else if (operation->IsType<TOWSLPauseOperation>()) {
    Pause();
  } else if (auto* request = operation->As<TOWPumpRequestOperation>()) {
    ClaimPump(*request);
  } else if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
    PlayBuffer(TALAudioBuffer::CreateUniversal(supplied->Value));
    if (FMasterPumping.Enabled() && !FStartResumed) FInputPin->MasterPump(PumpId());
  }
  return true;
}

// ---- the wave thread ----

void TALAudioOut::WaveMessage(std::uint32_t uMsg, wave::WaveHandle device,
                              wave::WaveHeader* header) {
  if (uMsg == wave::MM_WOM_DONE) WOMDone(device, header);
}

void TALAudioOut::WOMDone(wave::WaveHandle device, wave::WaveHeader* header) {
  runtime::LockSection params = FParams->Lock();
  if (!FParams->GetIsOpen()) return;
  // Only a buffer still listed: a late notice may name one freed meanwhile.
  const TALWaveBuffer* buffer = FParams->Find(device, header);
  if (buffer == nullptr) return;
  const bool isPump = FParams->GetIsPump();
  if (isPump || FClockOutputPin->IsConnected()) {
    // The played buffer's own frame size: the stored format may be gone.
    const std::uint32_t step = buffer->data->GetDataStep();
    const auto samples = static_cast<std::int32_t>(step != 0 ? header->dwBufferLength / step : 0);
    params.Release();
    if (FPaused) ++FMissedPumps;
    FClockOutputPin->Notify(Make<TOWClockOperation>(samples));
    if (isPump) FInputPin->MasterPump(PumpId());
    params = FParams->Lock();
    // Closed meanwhile: the buffer is gone with the device.
    if (!FParams->GetIsOpen() || FParams->Find(device, header) == nullptr) return;
  }
  wave::waveOutUnprepareHeader(device, header, kHeaderSize);
  FParams->Take(device, header);
  if (FParams->Count() == 0) {
    const std::lock_guard guard(FOnQueueEmptySection);
    if (FOnQueueEmpty) {
      runtime::ExecuteOnMainThread(static_cast<runtime::TComponent*>(this), true, [this] {
        TNotifyEvent handler;
        {
          const std::lock_guard guard(FOnQueueEmptySection);
          handler = FOnQueueEmpty;
        }
        if (handler) handler(*this);
      });
    }
  }
  params.Release();
  ProcessQueue(true);
}

}  // namespace vx
