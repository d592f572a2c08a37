#include "audio/SLCommonGen.h"

#include <utility>

#include "dataflow/SLClockGen.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/pins/OWDeliveryCancel.h"
#include "platform/rtl/Conversions.h"
#include "platform/runtime/MainThread.h"
#include "platform/runtime/Setters.h"

namespace vx {

// ---- TSLBasicCommonGen ----

TSLBasicCommonGen::TSLBasicCommonGen(runtime::TComponent* owner)
    : runtime::TLockComponent(owner),
      FClockPin(NewPin<TOWClockMultiSinkPin>(
          this, FLock,
          [this](TOWClockMultiSinkPin&, const TOWClockOperation&) {
            if (const runtime::LockSection section = FLock->WriteLock()) {
              if (FIsPump && IsExternalClock()) GenerateData();
            }
          },
          [this](TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                 const IOWNotifyOperation& operation) {
            return ClockPinNotify(pin, type, state, operation);
          })) {}

TSLBasicCommonGen::~TSLBasicCommonGen() = default;

void TSLBasicCommonGen::Publish(runtime::PropertyTable& table) {
  TLockComponent::Publish(table);
  table.Add("Enabled", this, &TSLBasicCommonGen::Enabled, &TSLBasicCommonGen::SetEnabled);
  table.Add("PumpPriority", this, &TSLBasicCommonGen::PumpPriority,
            &TSLBasicCommonGen::SetPumpPriority);
  table.Add("ClockSource", this, &TSLBasicCommonGen::ClockSource,
            &TSLBasicCommonGen::SetClockSource);
  table.AddObject("ClockPin", *FClockPin);
}

bool TSLBasicCommonGen::Enabled() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FEnabled;
}

void TSLBasicCommonGen::SetEnabled(bool value) {
  runtime::Setter(*FLock, FEnabled, value, [this] {
    if (FEnabled) {
      TryStart();
    } else {
      StreamStop();
    }
  });
}

std::uint32_t TSLBasicCommonGen::PumpPriority() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FPumpPriority;
}

void TSLBasicCommonGen::SetPumpPriority(std::uint32_t value) {
  runtime::Setter(*FLock, FPumpPriority, value);
}

TSLClockSource TSLBasicCommonGen::ClockSource() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FClockSource;
}

void TSLBasicCommonGen::SetClockSource(TSLClockSource value) {
  // Declared before the section: the clock's thread may be waiting for the
  // lock, so it is joined only once the section has ended.
  IPtr<runtime::IBasicThread> retired;
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || FClockSource == value) return;
  if (FIsRunning && !IsExternalClock()) retired = std::move(FClockGen);
  FClockSource = value;
  if (FIsRunning) {
    RequestPump();
    StartPump();
  }
  FLock->NotifyChange();
}

void TSLBasicCommonGen::SetOnStop(TNotifyEvent value) {
  if (const runtime::LockSection section = FLock->WriteLock()) FOnStop = std::move(value);
}

bool TSLBasicCommonGen::IsRunning() const {
  return FIsRunning;
}

void TSLBasicCommonGen::Pump() {
  if (const runtime::LockSection section = FLock->WriteLock()) {
    if (IsExternalClock()) GenerateData();
  }
}

bool TSLBasicCommonGen::IsExternalClock() const {
  return vx::IsExternalClock(FClockSource, FClockPin->IsConnected());
}

void TSLBasicCommonGen::ComponentLoaded(bool createdByCode) {
  if (createdByCode) FEnabled = false;
  TLockComponent::ComponentLoaded(createdByCode);
  FLoaded = true;
  if (FEnabled) TryStart();
}

void TSLBasicCommonGen::BeforeDestruction() {
  // The clock released below may be waiting further down the chain.
  const TOWDeliveryCancel cancel(OutputSourcePin());
  StreamStop();
  // A clock release queued for the user-interface thread runs now, while the
  // generator still stands; its ticks give up on the pending stop.
  runtime::DropMainThreadEntries(static_cast<runtime::TComponent*>(this));
  TLockComponent::BeforeDestruction();
}

void TSLBasicCommonGen::TryStart() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !FLoaded || FIsRunning || !CanStart()) return;
  FFirstRequest = true;
  ElectPump();
  StartGeneration();
}

void TSLBasicCommonGen::ElectPump() {
  if (IsExternalClock()) {
    FIsPump = true;
    return;
  }
  const IPtr<TOWPumpRequestOperation> request = Make<TOWPumpRequestOperation>(
      PumpId(), TOWPumpType::ptMaster, FPumpPriority, GetSampleRate() / GetSamplesPerPump());
  NotifyOutput(request);
  if (request->Pump == PumpId()) {
    FPumpRate = request->DesiredRate;
    FIsPump = true;
  } else {
    FIsPump = false;
    FMasterPump = request->Pump;
  }
}

void TSLBasicCommonGen::RequestPump() {
  if (const runtime::LockSection section = FLock->WriteLock()) ElectPump();
}

void TSLBasicCommonGen::StartGeneration() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  FFirstRequest = true;
  FInStopping = false;
  RequestPump();
  StreamStart();
  FIsRunning = true;
  if (!IsExternalClock() && !FIsPump) NotifyOutput(Make<TOWStartPumpOperation>(FMasterPump));
  StartPump();
  FClockPin->Notify(Make<TOWClockNeededOperation>(true));
}

void TSLBasicCommonGen::StreamStop() {
  // A buffer on its way may wait further down the chain for room; it gives up,
  // so the stop and the release of the clock never wait for the chain.
  const TOWDeliveryCancel cancel(OutputSourcePin());
  const runtime::LockSection section = FLock->StopLock();
  FInStopping = false;
  FIsRunning = false;
  // The stop goes downstream before the clock is released: the clock's thread
  // may be waiting for room in a consumer's queue, which the stop gives up.
  NotifyOutput(Make<TOWStopOperation>());
  // The clock's thread cannot end inside its own tick (a stop the fill asked
  // for), so the user-interface thread releases it.
  if (FClockGen) {
    runtime::ExecuteOnMainThread(static_cast<runtime::TComponent*>(this), false,
                                 [clock = std::move(FClockGen)]() mutable { clock = nullptr; });
  }
  FEnabled = false;
  FFirstRequest = true;
  FClockPin->Notify(Make<TOWClockNeededOperation>(false));
  if (FOnStop) FOnStop(*this);
}

TOWNotifyResult TSLBasicCommonGen::SendIgnoreStream() {
  return NotifyOutput(Make<TOWIgnoreStreamOperation>());
}

void TSLBasicCommonGen::ServeMasterPump(TOWPump pump, std::uint32_t operationId) {
  if (!FIsPump && pump == FMasterPump && (operationId != FLastOperationID || FFirstRequest)) {
    GenerateData();
  }
  FFirstRequest = false;
  FLastOperationID = operationId;
}

TOWNotifyResult TSLBasicCommonGen::PinNotify(const IOWNotifyOperation& operation) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return {};
  if (const auto* start = operation->As<TOWStartSampleRateOperation>()) {
    RequestPump();
    SampleRateChanged(start->SampleRate);
    StartPump();
  } else if (operation->IsType<TOWStopOperation>()) {
    StreamStop();
  } else if (operation->IsType<TOWQueryStreamOperation>()) {
    if (!FEnabled) SendIgnoreStream();
  } else if (const auto* pump = operation->As<TOWMasterPumpOperation>()) {
    ServeMasterPump(pump->Pump, pump->OperationID());
  }
  return {};
}

TOWNotifyResult TSLBasicCommonGen::ClockPinNotify(TOWBasicPin&, const TOWStreamType&,
                                                  TOWNotifyState, const IOWNotifyOperation&) {
  if (const runtime::LockSection section = FLock->ReadLock()) {
    FClockPin->Notify(Make<TOWClockNeededOperation>(FEnabled));
  }
  return {};
}

// ---- TSLCommonGen ----

void TSLCommonGen::Publish(runtime::PropertyTable& table) {
  TSLBasicCommonGen::Publish(table);
  table.Add("SampleRate", this, &TSLCommonGen::SampleRate, &TSLCommonGen::SetSampleRate);
}

double TSLCommonGen::SampleRate() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FSampleRate;
}

void TSLCommonGen::SetSampleRate(double value) {
  if (value == 0) {
    value = 0.000001;
  } else if (value < 0) {
    value = 0;
  }
  runtime::Setter(*FLock, FSampleRate, value);
}

void TSLCommonGen::RequestPump() {
  FBuffersPerGen = 1;
  TSLBasicCommonGen::RequestPump();
}

void TSLCommonGen::StreamStart() {
  ResetState();
  SampleRateChanged(FSampleRate);
  NotifyOutput(Make<TOWStartSampleRateOperation>(FSampleRate));
}

void TSLCommonGen::StartPump() {
  if (!FIsPump || IsExternalClock() || FClockGen) return;
  // A rate below one sample per second counts as one (the rule needs a divisor).
  const std::int64_t rate = std::max<std::int64_t>(Round(FSampleRate), 1);
  const std::int64_t samples = GetSamplesPerPump();
  // Whole 100-ns units, cut short: the fewest buffers a tick that lasts at least 1 ms.
  const auto ticks = [&](std::int64_t k) {
    return static_cast<std::int64_t>(static_cast<__int128>(samples) * k *
                                     (TSLClockGen::kMillisecond * 1000) / rate);
  };
  std::int64_t k = 1;
  while (ticks(k) < TSLClockGen::kMillisecond) ++k;
  FBuffersPerGen = static_cast<std::int32_t>(k);
  const std::int64_t interval = ticks(k);
  FClockGen = Make<TSLClockGen>(*this, interval, [this](runtime::TBasicThread& clock) {
    const runtime::LockSection section = FLock->WriteLock();
    // A clock that a stop off the user-interface thread left for that thread
    // to end ticks until then: it makes nothing for a new stream.
    if (!section || FClockGen.Get() != &clock) return;
    for (std::int32_t i = 0; i < FBuffersPerGen; ++i) {
      GenerateData();
      // The delivery gave the lock up; a stop may have kept it since.
      if (!section.StillHeld()) return;
    }
  });
}

// ---- TSLCommonBufferGen ----

void TSLCommonBufferGen::Publish(runtime::PropertyTable& table) {
  TSLCommonGen::Publish(table);
  table.Add("BufferSize", this, &TSLCommonBufferGen::BufferSize,
            &TSLCommonBufferGen::SetBufferSize);
}

std::int32_t TSLCommonBufferGen::BufferSize() const {
  const runtime::LockSection section = FLock->ReadLock();
  return FBufferSize;
}

void TSLCommonBufferGen::SetBufferSize(std::int32_t value) {
  runtime::SetterMin(*FLock, FBufferSize, value, 1);
}

void TSLCommonBufferGen::SetOnStart(TSLStartNotify value) {
  if (const runtime::LockSection section = FLock->WriteLock()) FOnStart = std::move(value);
}

void TSLCommonBufferGen::TryStart() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  if (!FIsRunning) FStreamBufferSize = FBufferSize;
  TSLCommonGen::TryStart();
}

void TSLCommonBufferGen::StartGeneration() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  if (FOnStart) FOnStart(*this, static_cast<double>(FStreamBufferSize));
  TSLCommonGen::StartGeneration();
}

// ---- TSLCommonBaseRealGen ----

void TSLCommonBaseRealGen::GenerateSample(double& value) {
  const IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateValue(value, 1);
  bool send = true;
  bool stop = false;
  FillBuffer(*buffer, send, stop);
  if (send) value = buffer->GetItem(0);
  if (stop) StreamStop();
}

// ---- TSLCommonRealGen ----

TSLCommonRealGen::TSLCommonRealGen(runtime::TComponent* owner)
    : TSLCommonBaseRealGen(owner),
      FOutputPin(NewPin<TSLOWComboRealSourcePin>(
          this, FLock, nullptr,
          [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                 const IOWNotifyOperation& operation) { return PinNotify(operation); })) {
  FOutputPin->AddFunctionSource(ClockPin());  // an external clock paces the output
}

void TSLCommonRealGen::Publish(runtime::PropertyTable& table) {
  TSLCommonBaseRealGen::Publish(table);
  table.AddObject("OutputPin", *FOutputPin);
}

TOWNotifyResult TSLCommonRealGen::NotifyOutput(const IOWNotifyOperation& operation) {
  return FOutputPin->Notify(operation);
}

void TSLCommonRealGen::GenerateData() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || FInStopping || !FEnabled) return;
  const IPtr<TSLRealBuffer> buffer = TSLRealBuffer::CreateSize(FStreamBufferSize);
  bool send = true;
  bool stop = false;
  FillBuffer(*buffer, send, stop);
  if (send) FOutputPin->SubmitBuffer(buffer);
  // The delivery gave the lock up; a stop may have kept it since.
  if (stop && section.StillHeld()) {
    FInStopping = true;
    StreamStop();
  }
}

}  // namespace vx
