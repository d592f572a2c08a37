#include "audio/ALAudioIn.h"

#include <utility>

#include "audio/ALStreamLimits.h"
#include "dataflow/OWStartWaveOperation.h"
#include "platform/pins/OWDeliveryCancel.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/Setters.h"
#include "platform/wave/WaveDevices.h"

namespace vx {

namespace {

constexpr const char* kStartError = "Can't start audio device.";
constexpr std::uint32_t kHeaderSize = sizeof(wave::WaveHeader);

}  // namespace

TALAudioIn::TALAudioIn(runtime::TComponent* owner)
    : runtime::TLockComponent(owner),
      FAudioFormat(this, {}, FLock),
      FDevice(this, FLock,
              [this](const std::string& text, std::uint32_t code) { DoWarning(text, code); }),
      FOutputPin(NewPin<TALOWAudioSourcePin>(
          this, FLock, nullptr,
          [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                 const IOWNotifyOperation& operation) { return OutputPinNotify(operation); })),
      FWaveThread(Make<TALWaveThread>(
          *this, [this](std::uint32_t uMsg, wave::WaveHandle device, wave::WaveHeader* header) {
            WaveMessage(uMsg, device, header);
          })) {}

TALAudioIn::~TALAudioIn() = default;

void TALAudioIn::Publish(runtime::PropertyTable& table) {
  TLockComponent::Publish(table);
  table.Add("Enabled", this, &TALAudioIn::Enabled, &TALAudioIn::SetEnabled);
  table.Add("PumpPriority", this, &TALAudioIn::PumpPriority, &TALAudioIn::SetPumpPriority);
  table.AddObject("Device", FDevice);
  table.AddObject("AudioFormat", FAudioFormat);
  table.AddObject("OutputPin", *FOutputPin);
}

void TALAudioIn::SetEnabled(bool value) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || FEnabled == value) return;
  if (!FLoaded) {
    FEnabled = value;  // a stored value: starts once loading completes
  } else if (value) {
    StartCapture();
  } else {
    Stop();
  }
  FLock->NotifyChange();
}

std::uint32_t TALAudioIn::PumpPriority() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FPumpPriority;
}

void TALAudioIn::SetPumpPriority(std::uint32_t value) {
  runtime::Setter(*FLock, FPumpPriority, value);
}

void TALAudioIn::SetOnError(TSLErrorEvent handler) {
  FLock->ExecuteWrite([&] { FOnError = std::move(handler); });
}

void TALAudioIn::SetOnWarning(TSLWarningEvent handler) {
  FLock->ExecuteWrite([&] { FOnWarning = std::move(handler); });
}

void TALAudioIn::DoError(const std::string& text, std::uint32_t code) {
  RaiseComponentError(FOnError, *this, text, code);
}

void TALAudioIn::ThreadStepFailed(std::exception_ptr failure) {
  RaiseThreadFailure(FOnError, *this, std::move(failure));
}

void TALAudioIn::DoWarning(const std::string& text, std::uint32_t code) {
  RaiseComponentWarning(FOnWarning, *this, text, code);
}

void TALAudioIn::ComponentLoaded(bool createdByCode) {
  if (createdByCode) FEnabled = false;
  TLockComponent::ComponentLoaded(createdByCode);
  FLoaded = true;
  if (FEnabled) StartCapture();
}

void TALAudioIn::BeforeDestruction() {
  try {
    Stop();
    if (HIn != 0) CloseDevice();  // opened by a start from downstream while disabled
  } catch (...) {
    // OnError saw it but left it unhandled; the component goes anyway.
    DiagnoseGiveUp("Closing the device of " + NameOrClassName() + " as it goes");
  }
  runtime::DropMainThreadEntries(static_cast<runtime::TComponent*>(this));
  FWaveThread = nullptr;  // ends it: nothing is open to notify it any more
  TLockComponent::BeforeDestruction();
}

void TALAudioIn::Start() {
  const runtime::LockSection section = FLock->WriteLock();
  if (section && !FEnabled) StartCapture();
}

void TALAudioIn::StartCapture() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  const IPtr<TOWPumpRequestOperation> request =
      Make<TOWPumpRequestOperation>(PumpId(), TOWPumpType::ptHardware, FPumpPriority, 1.0);
  FOutputPin->Notify(request);
  // Nobody claimed the request: the device paces the chain with its buffers.
  const bool isPump = request->Pump == PumpId();
  FParams->SetIsPump(isPump);
  FEnabled = false;
  if (!StartDevice()) return;
  if (isPump) {
    for (int i = 0; i < kQueuedBuffers; ++i) QueueBuffer();
  }
  FEnabled = true;
}

bool TALAudioIn::StartDevice() {
  const TALWaveFormatExtensible format = FAudioFormat.GetWaveFormat();
  // Refused before downstream hears of it: the mixer could not take it.
  if (const std::string why = WhyNotCarried(format); !why.empty()) {
    DoError(Format("Can't open audio device (%s).", why.c_str()), wave::WAVERR_BADFORMAT);
    return false;
  }
  FOutputPin->Notify(Make<TOWStartWaveOperation>(&format, false));
  if (const wave::MMRESULT result = OpenDevice(format); result != wave::MMSYSERR_NOERROR) {
    // Downstream was told the stream starts: it must not wait for it.
    FOutputPin->Stop();
    DoError(kDeviceOpenError, result);
    return false;
  }
  if (const wave::MMRESULT result = wave::waveInStart(HIn); result != wave::MMSYSERR_NOERROR) {
    DoError(kStartError, result);
  }
  return true;
}

wave::MMRESULT TALAudioIn::OpenDevice(const TALWaveFormatExtensible& format) {
  if (HIn != 0) {
    Stop();  // ends the stream when enabled
    if (HIn != 0 && !CloseDevice()) return wave::MMSYSERR_ALLOCATED;
  }
  FLossReported = false;
  const std::uint32_t device = FDevice.GetDeviceID();
  wave::WaveHandle opened = 0;
  const wave::MMRESULT result = wave::waveInOpen(
      &opened, device, wave::RecordBytes(format), WaveThreadCallback,
      reinterpret_cast<std::uintptr_t>(FWaveThread.Get()), DeviceOpenFlags(device));
  if (result != wave::MMSYSERR_NOERROR) return result;  // nothing is open: the next start is clean
  const runtime::LockSection params = FParams->Lock(FLock.Get());
  HIn = opened;
  FOpenFormat = format;
  FParams->SetIsOpen(true);
  return wave::MMSYSERR_NOERROR;
}

bool TALAudioIn::CloseDevice() {
  wave::WaveHandle device;
  {
    // From here on a filled buffer is neither submitted nor replaced.
    const runtime::LockSection params = FParams->Lock(FLock.Get());
    FParams->SetIsOpen(false);
    device = HIn;
  }
  if (device == 0) return true;
  if (const wave::MMRESULT result = wave::waveInReset(device); result != wave::MMSYSERR_NOERROR) {
    DoError(kDeviceRestartError, result);
    return false;  // still open: the next Stop tries again
  }
  {
    const runtime::LockSection params = FParams->Lock(FLock.Get());
    for (const std::unique_ptr<TALWaveBuffer>& buffer : FParams->TakeAll()) {
      wave::waveInUnprepareHeader(device, &buffer->header, kHeaderSize);
    }
  }
  if (const wave::MMRESULT result = wave::waveInReset(device); result != wave::MMSYSERR_NOERROR) {
    DoError(kDeviceRestartError, result);
    return false;
  }
  wave::waveInClose(device);
  {
    const runtime::LockSection params = FParams->Lock(FLock.Get());
    HIn = 0;
  }
  // The notices of the closed device name buffers that are gone.
  FWaveThread->Lock();
  FWaveThread->ClearRecords();
  FWaveThread->Unlock();
  return true;
}

void TALAudioIn::Stop() {
  // A buffer on its way may wait further down the chain for room: it gives up
  // at once, so that the stop never waits for the chain.
  const TOWDeliveryCancel cancel(*FOutputPin);
  // A stop section: a thread that needs this lock meanwhile (an operation from
  // downstream in the delivery awaited below) gives up instead of waiting.
  const runtime::LockSection section = FLock->StopLock();
  if (!FEnabled) return;
  if (!CloseDevice()) return;  // Enabled stays True
  AwaitSubmit();
  FOutputPin->EndStop();
  FEnabled = false;
}

void TALAudioIn::AwaitSubmit() {
  const std::thread::id me = std::this_thread::get_id();
  for (std::thread::id submitter = FSubmitter.load();
       submitter != std::thread::id() && submitter != me; submitter = FSubmitter.load()) {
    FSubmitter.wait(submitter);
  }
}

void TALAudioIn::QueueBuffer() {
  const runtime::LockSection params = FParams->Lock(FLock.Get());
  if (!FParams->GetIsOpen()) return;  // stopping: the device takes no more
  // Buffers in the format the device records in; their size as set now.
  const TALWaveFormatExtensible& f = FOpenFormat;
  auto buffer = std::make_unique<TALWaveBuffer>();
  buffer->data = TALAudioBuffer::CreateSizeEx(f.nSamplesPerSec, f.wValidBitsPerSample, f.nChannels,
                                              FAudioFormat.BufferSize(),
                                              TALSpeakers::FromBits(f.dwChannelMask));
  buffer->device = HIn;
  buffer->header.lpData = buffer->data->Write();
  buffer->header.dwBufferLength = buffer->data->GetByteSize();
  TALWaveBuffer& listed = FParams->Add(std::move(buffer));
  listed.header.dwUser = reinterpret_cast<std::uintptr_t>(&listed);
  wave::waveInPrepareHeader(HIn, &listed.header, kHeaderSize);
  if (const wave::MMRESULT result = wave::waveInAddBuffer(HIn, &listed.header, kHeaderSize);
      result != wave::MMSYSERR_NOERROR) {
    // A refused buffer is never handed back. Only a device that is gone is
    // lost; another refusal (a handle closed meanwhile) costs this buffer.
    wave::waveInUnprepareHeader(HIn, &listed.header, kHeaderSize);
    FParams->Take(HIn, &listed.header);
    if (result == wave::MMSYSERR_NODRIVER) ReportDeviceLost(result);
  }
}

void TALAudioIn::ReportDeviceLost(std::uint32_t code) {
  if (FLossReported.exchange(true)) return;
  runtime::ExecuteOnMainThread(static_cast<runtime::TComponent*>(this), true,
                               [this, code] { DoError(kDeviceRestartError, code); });
}

void TALAudioIn::WaveMessage(std::uint32_t uMsg, wave::WaveHandle device,
                             wave::WaveHeader* header) {
  if (uMsg == wave::MM_WIM_DATA) WIMData(device, header);
}

void TALAudioIn::WIMData(wave::WaveHandle device, wave::WaveHeader* header) {
  runtime::LockSection params = FParams->Lock();
  if (!FParams->GetIsOpen()) return;
  // Only a buffer still listed: a late notice may name one freed meanwhile.
  const TALWaveBuffer* buffer = FParams->Find(device, header);
  if (buffer == nullptr) return;
  // The whole buffer, however much was recorded; nothing when nothing was.
  if (header->dwBytesRecorded > 0) {
    // Submitted without the parameters' lock, which a stop needs: the stop
    // cancels the delivery instead and waits for it to end, so no buffer
    // follows the end of the stream.
    const IPtr<TALAudioBuffer> data = buffer->data;
    FSubmitter = std::this_thread::get_id();
    params.Release();
    FOutputPin->SubmitBuffer(data);
    FSubmitter = std::thread::id();
    FSubmitter.notify_all();
    params = FParams->Lock();
    // The device may have been closed meanwhile, and the buffer freed with it.
    if (!FParams->GetIsOpen() || FParams->Find(device, header) == nullptr) return;
  }
  wave::waveInUnprepareHeader(device, header, kHeaderSize);
  FParams->Take(device, header);
  params.Release();
  QueueBuffer();
}

TOWNotifyResult TALAudioIn::OutputPinNotify(const IOWNotifyOperation& operation) {
  if (const auto* start = operation->As<TOWStartWaveOperation>()) {
    // Refused before the open device is stopped, and not passed on: the
    // mixer could not take it.
    if (const std::string why = WhyNotCarried(start->WaveFormat); !why.empty()) {
      DoError(Format("Can't open audio device (%s).", why.c_str()), wave::WAVERR_BADFORMAT);
      return {};
    }
    if (const wave::MMRESULT result = OpenDevice(start->WaveFormat);
        result != wave::MMSYSERR_NOERROR) {
      DoError(kDeviceOpenError, result);
    }
    return FOutputPin->Notify(operation);
  }
  if (operation->IsType<TOWStopOperation>()) {
    Stop();
    return FOutputPin->Notify(operation);
  }
  if (operation->IsType<TOWMasterPumpOperation>()) return {};
  return FOutputPin->Notify(operation);
}

}  // namespace vx
