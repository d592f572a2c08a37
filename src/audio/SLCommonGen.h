#pragma once
// The bases of the signal generators: components that make a stream of
// buffers on their own at a chosen sample rate, paced by their own clock
// generator, by an external clock on ClockPin, or by the master pumps of the
// downstream component that claimed their pump request.
//
//   TSLBasicCommonGen     enable and disable, pump election, clock pin, start and stop
//   TSLCommonGen          sample rate, the start operation, the own clock generator
//   TSLCommonBufferGen    buffer size and OnStart
//   TSLCommonBaseRealGen  the real-valued fill operations
//   TSLCommonRealGen      the real output pin and the making of one buffer
//
// A generator starts when it is enabled after loading (one created by code
// starts disabled), and stops when it is disabled, when downstream sends a
// stop, when its fill asks to stop, or when it is destroyed; a stop leaves
// Enabled False.
//
// Threads and locks: buffers are made inside a write section of the
// component lock, on the clock generator's thread (own clock), on the clock
// source's thread (external clock) or on the thread that delivers the master
// pump (slave); the output pin gives the lock up while it delivers. The own
// clock generator is released on the user-interface thread.

#include <atomic>
#include <cstdint>
#include <functional>

#include "dataflow/SLClockSource.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLRealBuffer.h"
#include "platform/pins/OWClockSinkPin.h"
#include "platform/runtime/BasicThread.h"
#include "platform/runtime/LockComponent.h"

namespace vx {

using TNotifyEvent = std::function<void(runtime::TComponent& sender)>;
using TSLStartNotify = std::function<void(runtime::TComponent& sender, double sampleRate)>;

class TSLBasicCommonGen : public runtime::TLockComponent {
 public:
  explicit TSLBasicCommonGen(runtime::TComponent* owner);
  ~TSLBasicCommonGen() override;

  TOWClockMultiSinkPin& ClockPin() const { return *FClockPin; }
  bool Enabled() const;
  // On a change: True starts the stream (after loading), False stops it.
  void SetEnabled(bool value);
  std::uint32_t PumpPriority() const;
  void SetPumpPriority(std::uint32_t value);
  TSLClockSource ClockSource() const;
  // On a change, a running generator gives up its own clock and elects its pace anew.
  void SetClockSource(TSLClockSource value);
  void SetOnStop(TNotifyEvent value);
  bool IsRunning() const;

  void Start() { SetEnabled(true); }
  void Stop() { SetEnabled(false); }
  // With an external clock: one buffer.
  void Pump();

  void Publish(runtime::PropertyTable& table) override;
  void BeforeDestruction() override;

 protected:
  void ComponentLoaded(bool createdByCode) override;
  // Ticks of the own clock that fail on and on stop the generator.
  void StopFailingWork() override { Stop(); }

  virtual TOWNotifyResult NotifyOutput(const IOWNotifyOperation& operation) = 0;
  // The pin NotifyOutput sends on.
  virtual TOWDispatchSourcePin& OutputSourcePin() const = 0;
  // Sends the pump request anew and keeps its answer.
  virtual void RequestPump();
  virtual void StreamStart() = 0;
  virtual void StartGeneration();
  virtual void StreamStop();
  virtual void StartPump() = 0;
  virtual void TryStart();
  virtual std::int32_t GetSamplesPerPump() { return 1; }
  virtual double GetSampleRate() = 0;
  virtual bool CanStart() { return true; }
  virtual void GenerateData() = 0;
  // The handler of what arrives on the output pin from downstream.
  virtual TOWNotifyResult PinNotify(const IOWNotifyOperation& operation);
  virtual void SampleRateChanged(double /*rate*/) {}
  virtual TOWNotifyResult SendIgnoreStream();

  // ClockSource is csExternal, or csAuto with ClockPin linked.
  bool IsExternalClock() const;
  // How the generator names itself in pump requests and master pumps.
  TOWPump PumpId() const { return static_cast<const runtime::TComponent*>(this); }

  // Read by IsRunning on any thread.
  std::atomic<bool> FIsRunning{false};
  std::uint32_t FLastOperationID = 0;  // of the last master pump served
  bool FFirstRequest = false;          // the next master pump is served whatever its ID
  bool FIsPump = false;                // paces itself: won its request or has an external clock
  TOWPump FMasterPump = nullptr;       // the downstream component that claimed the request
  bool FInStopping = false;            // the fill asked to stop: no more buffers
  double FPumpRate = 0;                // DesiredRate of the request this generator won
  // Read by getters on other threads while a stop section runs.
  std::atomic<bool> FEnabled = true;
  std::uint32_t FPumpPriority = 0;
  TNotifyEvent FOnStop;
  IPtr<runtime::IBasicThread> FClockGen;  // the own clock generator while it paces itself
  TSLClockSource FClockSource = TSLClockSource::csAuto;

 private:
  // Sends a ptMaster pump request (or, with an external clock, paces itself).
  void ElectPump();
  void ServeMasterPump(TOWPump pump, std::uint32_t operationId);
  TOWNotifyResult ClockPinNotify(TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                                 const IOWNotifyOperation& operation);

  PinPtr<TOWClockMultiSinkPin> FClockPin;
  // Construction by code, or loading of the component itself, has completed:
  // properties set while a stored description is read start nothing.
  bool FLoaded = false;
};

class TSLCommonGen : public TSLBasicCommonGen {
 public:
  using TSLBasicCommonGen::TSLBasicCommonGen;

  double SampleRate() const;
  // 0 is stored as 0.000001, a negative rate as 0; a running stream keeps its rate.
  void SetSampleRate(double value);
  void Publish(runtime::PropertyTable& table) override;

 protected:
  void RequestPump() override;
  void StreamStart() override;
  // The own clock generator, when the generator paces itself without an
  // external clock: ticks of k buffers, k the smallest that makes a tick at
  // least 1 ms long, each tick the k buffers' duration at the rate (rounded to
  // a whole sample a second) to the nearest 100 ns.
  void StartPump() override;
  double GetSampleRate() override { return SampleRate(); }
  // Called at every stream start, before the start operation is sent.
  virtual void ResetState() {}

  double FSampleRate = 100000;
  std::int32_t FBuffersPerGen = 1;  // buffers made per clock tick
};

class TSLCommonBufferGen : public TSLCommonGen {
 public:
  using TSLCommonGen::TSLCommonGen;

  std::int32_t BufferSize() const;
  // Values below 1 are stored as 1; a running stream keeps the size it
  // started with, and the next start takes the new one.
  void SetBufferSize(std::int32_t value);
  // Raised at every start with the buffer size (not the rate) as its rate argument.
  void SetOnStart(TSLStartNotify value);
  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Takes BufferSize as the size of the stream it starts.
  void TryStart() override;
  void StartGeneration() override;
  std::int32_t GetSamplesPerPump() override { return FStreamBufferSize; }

  std::int32_t FBufferSize = 1024;
  // The size of the running stream's buffers: its clock's interval, its
  // buffers per tick and its pump's rate were worked out for it, so buffers of
  // another size would take the stream off real time.
  std::int32_t FStreamBufferSize = 1024;
  TSLStartNotify FOnStart;
};

class TSLCommonBaseRealGen : public TSLCommonBufferGen {
 public:
  using TSLCommonBufferGen::TSLCommonBufferGen;

  // One value through the fill: `value` becomes the first item the fill
  // leaves in a one-item buffer of `value`, when it sends.
  void GenerateSample(double& value);

 protected:
  // Fills `buffer`; clearing `send` keeps it back, setting `stop` ends the stream.
  virtual void FillBuffer(TSLRealBuffer& buffer, bool& send, bool& stop) = 0;
};

class TSLCommonRealGen : public TSLCommonBaseRealGen {
 public:
  explicit TSLCommonRealGen(runtime::TComponent* owner);

  // Records ClockPin as its function source.
  TSLOWComboRealSourcePin& OutputPin() const { return *FOutputPin; }
  void Publish(runtime::PropertyTable& table) override;

 protected:
  TOWNotifyResult NotifyOutput(const IOWNotifyOperation& operation) override;
  TOWDispatchSourcePin& OutputSourcePin() const override { return *FOutputPin; }
  // One buffer of the stream's size, filled and sent, unless stopping or disabled.
  void GenerateData() override;

 private:
  PinPtr<TSLOWComboRealSourcePin> FOutputPin;
};

}  // namespace vx
