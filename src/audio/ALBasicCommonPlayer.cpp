#include "audio/ALBasicCommonPlayer.h"

#include <cstring>
#include <limits>

#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/pins/OWDeliveryCancel.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/Setters.h"

namespace vx {

namespace {

// Settings and flags that a stop changes are atomic and read as they stand.
template <class T>
T ReadLocked(runtime::IChangeNotifyLock& /*lock*/, const std::atomic<T>& field) {
  return field.load();
}

// Reads `field` inside a section of `lock`; no stop changes it, so while
// another thread stops the player (the section comes back empty) it is read as
// it stands.
template <class T>
T ReadLocked(runtime::IChangeNotifyLock& lock, const T& field) {
  const runtime::LockSection section = lock.ReadLock();
  return field;
}

}  // namespace

TALBasicCommonPlayer::TALBasicCommonPlayer(runtime::TComponent* owner)
    : TLockComponent(owner),
      FOutputPin(NewPin<TALOWAudioSourcePin>(
          this, FLock, nullptr,
          [this](TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                 const IOWNotifyOperation& operation) {
            return OutputPinNotify(pin, type, state, operation);
          })),
      FProgressPin(NewPin<TOWInt64TimeRangedStatePin>(
          this, FLock, [this](std::int64_t value) { SetCurrentSample(value); })),
      FClockPin(NewPin<TOWClockMultiSinkPin>(
          this, FLock,
          [this](TOWClockMultiSinkPin&, const TOWClockOperation&) {
            const runtime::LockSection section = FLock->WriteLock();
            if (!section || !(FPaused || (FIsPump && IsExternalClock()))) return;
            MakeFramesOwed();
            if (section.StillHeld()) IntPump();
          },
          [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState, const IOWNotifyOperation&) {
            NotifyClockNeeded(FEnabled && !FPaused);
            return TOWNotifyResult();
          })) {
  FOutputPin->AddFunctionSource(*FClockPin);  // an external clock paces the output
}

bool TALBasicCommonPlayer::IsExternalClock() const {
  return vx::IsExternalClock(FClockSource, FClockPin->IsConnected());
}

void TALBasicCommonPlayer::SetClockSource(TSLClockSource value) {
  runtime::Setter(*FLock, FClockSource, value);
}

void TALBasicCommonPlayer::NotifyClockNeeded(bool needed) {
  FClockPin->Notify(Make<TOWClockNeededOperation>(needed));
}

std::int64_t TALBasicCommonPlayer::ScaleCount(std::int64_t value, std::int64_t multiplier,
                                              std::int64_t divisor) {
  if (divisor == 0) return 0;
  const __int128 scaled = static_cast<__int128>(value) * multiplier / divisor;
  if (scaled > std::numeric_limits<std::int64_t>::max()) {
    return std::numeric_limits<std::int64_t>::max();
  }
  if (scaled < std::numeric_limits<std::int64_t>::min()) {
    return std::numeric_limits<std::int64_t>::min();
  }
  return static_cast<std::int64_t>(scaled);
}

// ---- properties ----

bool TALBasicCommonPlayer::Enabled() const {
  return ReadLocked(*FLock, FEnabled);
}

void TALBasicCommonPlayer::SetEnabled(bool value) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  // True again while no file is open (nor opening) retries the start.
  if (value == FEnabled && !(value && !FOpened && !FOpening)) return;
  FEnabled = value;
  FLock->NotifyChange();
  if (value) {
    if (!IsLoading()) StartStream(false);
  } else {
    DoStop(true, true, FRestartOnNewFile);
  }
}

const std::string TALBasicCommonPlayer::FileName() const {
  return ReadLocked(*FLock, FFileName);
}

void TALBasicCommonPlayer::SetFileName(std::string value) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !runtime::Setter(*FLock, FFileName, value)) return;
  if (!FEnabled) {
    // A file that Open opened for the old name is not the one to play: the
    // next start opens the new one. (A stream still running has its stop on
    // the way to the user-interface thread, which closes it.)
    if (FOpened && !FRunning) CloseFile();
    return;
  }
  if (FRestartOnNewFile) {
    SetEnabled(false);
    SetEnabled(true);
  } else if (!IsLoading()) {
    IntStop(false, false, false);
    // The stream goes on with the new file: the player stays enabled.
    FEnabled = true;
    StartStream(false);
  }
}

std::uint32_t TALBasicCommonPlayer::PumpPriority() const {
  return ReadLocked(*FLock, FPumpPriority);
}

void TALBasicCommonPlayer::SetPumpPriority(std::uint32_t value) {
  runtime::Setter(*FLock, FPumpPriority, value);
}

bool TALBasicCommonPlayer::RestartOnNewFile() const {
  return ReadLocked(*FLock, FRestartOnNewFile);
}

void TALBasicCommonPlayer::SetRestartOnNewFile(bool value) {
  runtime::Setter(*FLock, FRestartOnNewFile, value);
}

std::int32_t TALBasicCommonPlayer::BufferSize() const {
  return ReadLocked(*FLock, FBufferSize);
}

void TALBasicCommonPlayer::SetBufferSize(std::int32_t value) {
  runtime::Setter(*FLock, FBufferSize, std::max(value, 1));
}

bool TALBasicCommonPlayer::Paused() const {
  return ReadLocked(*FLock, FPaused);
}

void TALBasicCommonPlayer::SetPaused(bool value) {
  value ? Pause() : Resume();
}

bool TALBasicCommonPlayer::Loop() const {
  return ReadLocked(*FLock, FLoop);
}

void TALBasicCommonPlayer::SetLoop(bool value) {
  runtime::Setter(*FLock, FLoop, value);
}

void TALBasicCommonPlayer::SetOnProgress(TLPProgressEvent handler) {
  FLock->ExecuteWrite([&] { FOnProgress = std::move(handler); });
}

void TALBasicCommonPlayer::SetOnStop(TNotifyEvent handler) {
  FLock->ExecuteWrite([&] { FOnStop = std::move(handler); });
}

TALWaveFormatExtensible TALBasicCommonPlayer::WaveFormat() const {
  // While another thread stops the player the file is being closed: no format.
  const runtime::LockSection section = FLock->ReadLock();
  return section ? FWaveFormat : TALWaveFormatExtensible{};
}

bool TALBasicCommonPlayer::Opened() const {
  return ReadLocked(*FLock, FOpened);
}

std::int64_t TALBasicCommonPlayer::CurrentTime() const {
  const runtime::LockSection section = FLock->ReadLock();
  if (!section) return 0;  // another thread is closing the file
  return ScaleCount(CurrentSample(), kUnitsPerSecond, FWaveFormat.nSamplesPerSec);
}

std::int64_t TALBasicCommonPlayer::DurationTime() const {
  const runtime::LockSection section = FLock->ReadLock();
  if (!section) return 0;  // another thread is closing the file
  return ScaleCount(SamplesCount(), kUnitsPerSecond, FWaveFormat.nSamplesPerSec);
}

void TALBasicCommonPlayer::Publish(runtime::PropertyTable& table) {
  TLockComponent::Publish(table);
  table.AddObject("OutputPin", *FOutputPin);
  table.Add("Enabled", this, &TALBasicCommonPlayer::Enabled, &TALBasicCommonPlayer::SetEnabled);
  table.Add("FileName", this, &TALBasicCommonPlayer::FileName, &TALBasicCommonPlayer::SetFileName);
  table.Add("PumpPriority", this, &TALBasicCommonPlayer::PumpPriority,
            &TALBasicCommonPlayer::SetPumpPriority);
  table.Add("RestartOnNewFile", this, &TALBasicCommonPlayer::RestartOnNewFile,
            &TALBasicCommonPlayer::SetRestartOnNewFile);
  table.Add("BufferSize", this, &TALBasicCommonPlayer::BufferSize,
            &TALBasicCommonPlayer::SetBufferSize);
  table.Add("Paused", this, &TALBasicCommonPlayer::Paused, &TALBasicCommonPlayer::SetPaused);
  table.Add("Loop", this, &TALBasicCommonPlayer::Loop, &TALBasicCommonPlayer::SetLoop);
  table.Add("ClockSource", this, &TALBasicCommonPlayer::ClockSource,
            &TALBasicCommonPlayer::SetClockSource);
  table.AddObject("ProgressPin", *FProgressPin);
  table.AddObject("ClockPin", *FClockPin);
}

// ---- start and stop ----

void TALBasicCommonPlayer::ComponentLoaded(bool createdByCode) {
  if (createdByCode) FEnabled = false;
  TLockComponent::ComponentLoaded(createdByCode);
  if (Enabled()) StartStream(false);
}

void TALBasicCommonPlayer::ElectPump(double desiredRate) {
  const IPtr<TOWPumpRequestOperation> request =
      Make<TOWPumpRequestOperation>(this, TOWPumpType::ptMaster, FPumpPriority, desiredRate);
  FOutputPin->Notify(request);
  FIsPump = request->Pump == this;
  if (!FIsPump) FMasterPump = request->Pump;
}

void TALBasicCommonPlayer::StartStream(bool restartStream) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  if (IsExternalClock()) {
    FIsPump = true;
    StartPlaying(restartStream);
    return;
  }
  ElectPump(1.0);
  AsStartPlaying([&] { StartPlaying(restartStream); });
}

void TALBasicCommonPlayer::AsStartPlaying(const std::function<void()>& play) {
  if (FIsPump) {
    play();
    return;
  }
  struct InStartPump {
    bool& flag;
    explicit InStartPump(bool& f) : flag(f) { flag = true; }
    ~InStartPump() { flag = false; }
  } inStartPump(FInStartPump);
  play();
}

void TALBasicCommonPlayer::RunForStream(std::uint64_t stream, bool forcePost,
                                        std::function<void()> step) {
  runtime::ExecuteOnMainThread(static_cast<runtime::TComponent*>(this), forcePost,
                               [this, stream, step = std::move(step)] {
                                 const runtime::LockSection section = FLock->WriteLock();
                                 if (section && (FOpened || FOpening) && FStreamId == stream) {
                                   step();
                                 }
                               });
}

void TALBasicCommonPlayer::IntStop(bool sendStop, bool destroyTimer, bool isEndStop) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  FEnabled = false;
  NotifyClockNeeded(false);
  if (!FOpened && !FOpening) return;
  RunForStream(FStreamId, false, [this, sendStop, destroyTimer, isEndStop] {
    DoStop(sendStop, destroyTimer, isEndStop);
    if (isEndStop) FEnabled = false;
  });
}

void TALBasicCommonPlayer::QueueEndStop() {
  if (FEndQueued) return;
  FEndQueued = true;
  RunForStream(FStreamId, true, [this] {
    if (FEndQueued) IntStop(FRestartOnNewFile, true, true);
  });
}

void TALBasicCommonPlayer::DoStop(bool sendStop, bool destroyTimer, bool isEndStop) {
  const runtime::LockSection section = FLock->WriteLock();
  // A start that waits for its file stops as one that plays.
  if (!section || !(FOpened || FOpening)) return;
  FEnabled = false;
  FFirstRequest = true;
  FResumeFrameOwed = false;  // to the stream that ends here
  if (FOnStop) FOnStop(*this);
  if (destroyTimer) ReleaseTimer();
  if (sendStop) {
    isEndStop ? FOutputPin->EndStop() : FOutputPin->Stop();
    FRunning = false;
  }
  CloseFile();
}

void TALBasicCommonPlayer::AnnounceFormat(bool restartStream) {
  if (!restartStream && FRunning &&
      std::memcmp(&FStreamFormat, &FWaveFormat, sizeof FWaveFormat) == 0) {
    return;
  }
  FStreamFormat = FWaveFormat;
  FOutputPin->Notify(Make<TOWStartWaveOperation>(&FWaveFormat, FPaused));
}

void TALBasicCommonPlayer::EndStream() {
  if (!FRunning) return;
  FResumeFrameOwed = false;
  ReleaseTimer();
  FRestartOnNewFile ? FOutputPin->EndStop() : FOutputPin->Stop();
  FRunning = false;
}

void TALBasicCommonPlayer::Open() {
  FLock->ExecuteWrite([this] {
    if (FOpened) return;
    // Enabled and closed, the player's start found no file to open: opening
    // one now is that start. Opened alone, the file would never be announced
    // and downstream would go on with the format of the file before it.
    if (FEnabled && !IsLoading()) {
      StartStream(false);
    } else {
      OpenFile();
    }
  });
}

void TALBasicCommonPlayer::Close() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !(FOpened || FOpening)) return;
  FOutputPin->EndStop();
  FRunning = false;
  FResumeFrameOwed = false;
  // A closed stream needs no clock.
  ReleaseTimer();
  CloseFile();
}

void TALBasicCommonPlayer::BeforeDestruction() {
  TLockComponent::BeforeDestruction();
  FLock->ExecuteWrite([this] {
    DoStop(true, true, false);
    ReleaseTimer();  // also when no file is open: its ticks reach this player
  });
}

// ---- pacing ----

void TALBasicCommonPlayer::CreateTimer() {
  FStreamStarted = true;
  if (!FIsPump || IsExternalClock() || FClockGen) return;
  // At the frame's exact duration: whole milliseconds would take a file off
  // its pace (23 ms for 23.22 at 44100 Hz: 1 % fast).
  const std::int64_t interval = FrameIntervalFor(FBufferSize);
  FClockGen = Make<TSLClockGen>(static_cast<runtime::TComponent&>(*this), interval, [this] {
    const runtime::LockSection section = FLock->WriteLock();
    if (!section || FPaused) return;
    // Resume released one tick at once for its frames: whichever tick comes
    // first makes them instead of its own, so that the pace stays as it was.
    if (!MakeFramesOwed()) IntPump();
    // The frame's delivery gave the lock up; a stop (the player's end) may
    // have kept it since.
    if (!section.StillHeld()) return;
    UpdateFrameInterval();
  });
}

void TALBasicCommonPlayer::UpdateFrameInterval() {
  if (!FOpened || !FClockGen) return;
  const std::int64_t interval = FrameIntervalFor(FBufferSize);
  // Against the generator's own interval: a file opened while it runs (a new
  // file without restart, a loop over a file rewritten) has a rate of its own.
  if (interval == FClockGen->Interval()) return;
  FFrameDelay = FrameDelayFor(FBufferSize);
  // The new generator paces the next frame. Released on its own thread inside
  // its tick, the old one ends after the tick (and after the new one has
  // registered, so the master clock's timer goes on).
  IPtr<TSLClockGen> old = std::move(FClockGen);
  CreateTimer();
}

void TALBasicCommonPlayer::ReleaseTimer() {
  FStreamStarted = false;
  // A tick may wait for a read of the file, which may never come back.
  DropRead();
  IPtr<TSLClockGen> clock = std::move(FClockGen);
  if (!clock) return;
  // A tick may be waiting for this lock: give it up while the generator ends.
  // Its frame may wait further down the chain for room: that delivery gives
  // up, so the end never waits for the chain.
  const TOWDeliveryCancel cancel(*FOutputPin);
  const runtime::LockSection unlocked = FLock->UnlockAll();
  clock = nullptr;
}

void TALBasicCommonPlayer::Pause() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || FPaused) return;
  FPaused = true;
  if (FEnabled) FOutputPin->Notify(Make<TOWSLPauseOperation>());
  ReleaseTimer();
  NotifyClockNeeded(false);
}

void TALBasicCommonPlayer::Resume() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !FPaused) return;
  FPaused = false;
  if (FEnabled) FOutputPin->Notify(Make<TOWSLResumeOperation>());
  // Only a stream that runs is paced; a file that is merely open waits for its start.
  if (FRunning && FOpened) CreateTimer();
  // Made on the frame thread, not here (see the top of the header).
  if (FRunning && FEnabled) FResumeFrameOwed = true;
  if (FResumeFrameOwed && FClockGen) FClockGen->TickNow();
  NotifyClockNeeded(FEnabled);
}

bool TALBasicCommonPlayer::MakeFramesOwed() {
  // Paused again, they wait for the next Resume.
  if (!FResumeFrameOwed || FPaused) return false;
  FResumeFrameOwed = false;
  const runtime::LockSection section = FLock->WriteLock();
  IntPump();
  // Each frame's delivery gives the lock up: a stop may have kept it since.
  for (; section.StillHeld() && FPumpCounter > 0; --FPumpCounter) IntPump();
  return true;
}

void TALBasicCommonPlayer::Pump() {
  FLock->ExecuteWrite([this] {
    if (FPaused || IsExternalClock()) IntPump();
  });
}

void TALBasicCommonPlayer::ProcessMasterPump(TOWPump pump, std::uint32_t operationId) {
  if (!FIsPump && pump == FMasterPump && (operationId != FLastOperationID || FFirstRequest)) {
    MakeFramesOwed();
    IntPump();
  }
  FFirstRequest = false;
  FLastOperationID = operationId;
}

TOWNotifyResult TALBasicCommonPlayer::OutputPinNotify(TOWBasicPin&, const TOWStreamType&,
                                                      TOWNotifyState,
                                                      const IOWNotifyOperation& operation) {
  // The pin library runs this inside a write section of the component lock.
  if (const auto* masterPump = operation->As<TOWMasterPumpOperation>()) {
    ProcessMasterPump(masterPump->Pump, masterPump->OperationID());
    return {};
  }
  if (operation->IsType<TOWStartSampleRateOperation>()) {
    StartPlaying(false);
  } else if (operation->IsType<TOWStopOperation>()) {
    IntStop(true, true, false);
  } else if (operation->IsType<TOWQueryStreamOperation>()) {
    if (!FEnabled || FFileName.empty()) FOutputPin->Notify(Make<TOWIgnoreStreamOperation>());
  }
  return FOutputPin->Notify(operation);
}

}  // namespace vx
