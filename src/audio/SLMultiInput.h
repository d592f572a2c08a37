#pragma once
// The queued real sink pin: a real-buffer input that keeps what it receives in
// a queue of its own, with the stream state of its input, so that its owner
// can take exactly the input samples that make one output buffer and stretch
// them to the output size (the real-to-audio converter has one per channel).
//
// The stream state is one word (SLInputStreamState.h) changed by events: the
// source's thread starts and ends the stream without the owner's lock, the
// owner stops it under its lock. The queue has its own section
// (SLVariantStorages.h).

#include <atomic>
#include <cstdint>

#include "audio/SLInputStreamState.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLVariantStorages.h"

namespace vx {

class TSLOWQueuedRealSinkPin;

// The per-pin state and queue of a queued real sink pin.
class TSLOWQueuedPinImpl : public TInterfacedObject {
 public:
  explicit TSLOWQueuedPinImpl(TSLOWQueuedRealSinkPin& pin) : FPin(pin) {}

  using Stream = TSLInputStream;

  // The input starts at `rate`: running, not stopping, delayed or ignored.
  void StartRate(double rate);
  void AddBuffer(const IPtr<TSLRealBuffer>& buffer) { FBufferQueue.Push(buffer); }
  void ClearBuffers() { FBufferQueue.Clear(); }
  // The input is out of the stream (ignored, delayed, no stop pending); the
  // queue keeps its buffers.
  void Stop() { FState.Apply(Stream::Event::Stop); }
  // Clears the pending stop and the ignore and delay flags, then the queue.
  void ClearStopping();
  // Stop, and the input no longer runs.
  void StopFull() { FState.Apply(Stream::Event::StopFull); }
  // A stop arrived: when running, it waits to be flushed by the owner.
  void PrepareStop() { FState.Apply(Stream::Event::EndOfStream); }

  bool IsRunning() const { return FState.Load().GetPhase() != Stream::Phase::Idle; }
  bool IsStopping() const { return FState.Load().GetPhase() == Stream::Phase::Ending; }
  bool IsIgnored() const { return FState.Load().Has(Stream::Held); }
  bool IsDelayed() const { return FState.Load().Has(Stream::Delayed); }
  bool IsEnabled() const { return FEnabled; }
  double GetRate() const { return FRate; }
  void SetIsIgnored(bool value) {
    FState.Apply(value ? Stream::Event::Pause : Stream::Event::Resume);
  }
  void SetIsDelayed(bool value) {
    FState.Apply(value ? Stream::Event::Delay : Stream::Event::Undelay);
  }
  // The owner's mark that this input received its data for the current
  // request: the owner's bookkeeping, not the stream's state.
  bool IsServed() const { return FServed; }
  void SetServed(bool value) { FServed = value; }

  // At least one output buffer's worth of input samples is queued.
  bool IsReady() const { return GetCollectedSamples() >= FNeddedSamples; }
  // True when running, not linked or not enabled; otherwise asks the source
  // whether it will stream and answers whether it said it will not.
  bool IsStartReady();
  bool IsActive() const;

  // The input samples for `bufferSize` output samples at `outputRate`:
  // Round(bufferSize × input rate ÷ outputRate), kept as the needed samples.
  std::uint32_t CalculateSampleCount(std::int32_t bufferSize, float outputRate);
  // CalculateSampleCount of all queued items, or of the oldest buffer.
  std::uint32_t GetSizeForRate(float outputRate);
  std::uint32_t GetFirstBufferSizeForRate(float outputRate);
  // The output samples that all queued items make at `outputRate`:
  // Round(queued × outputRate ÷ input rate); 0 without an input rate.
  std::uint32_t QueuedOutputSamples(double outputRate) const;
  // Needs the input samples of a last output buffer of `outputSize` samples:
  // all that is queued when they make exactly that many, else
  // Round(outputSize × input rate ÷ outputRate), at most what is queued.
  void NeedLastSamples(std::uint32_t outputSize, double outputRate);
  std::uint32_t GetFirstBufferSize() { return FBufferQueue.GetFirstBufferSize(); }
  IPtr<TSLRealBuffer> GetFirstBuffer() { return FBufferQueue.GetFirstBuffer(); }
  std::uint32_t GetCollectedSamples() const { return FBufferQueue.GetCollectedSamples(); }
  std::uint32_t NeededSamples() const { return FNeddedSamples; }
  TSLBufferQueue<TSLRealBuffer>& BufferQueue() { return FBufferQueue; }

 private:
  TSLOWQueuedRealSinkPin& FPin;
  std::atomic<std::uint32_t> FNeddedSamples{0};
  TSLBufferQueue<TSLRealBuffer> FBufferQueue;
  Stream::State FState{Stream::Phase::Idle};
  const bool FEnabled = false;  // nothing here enables a real input: IsStartReady answers at once
  std::atomic<bool> FServed{false};
  std::atomic<double> FRate{0};  // written before the start that publishes it
};

using IOWSLQueuedPin = IPtr<TSLOWQueuedPinImpl>;

class TSLOWQueuedRealSinkPin : public TSLOWRealSinkPin {
 public:
  // CreateLock: the real sink pin on `ownerLock` with `operationEvent`, and its queue.
  TSLOWQueuedRealSinkPin(runtime::TComponent* owner, IPtr<runtime::IBasicLock> ownerLock,
                         TOWBasicPinNotificationEvent operationEvent);

  TSLOWQueuedPinImpl& Queue() const { return *FQueueIntf; }

  // Fills `buffer` (the owner's output size, m items) with the n needed input
  // samples: nothing needed zeroes it; n = m takes them as they are (a buffer
  // keeps its items when too few are queued); otherwise output item i is input
  // item min(Round(i × (n − 1) ÷ m), n − 1), the position added up item by item.
  void StretchLoadBuffer(TSLRealBuffer& buffer);

 private:
  const IOWSLQueuedPin FQueueIntf;
};

}  // namespace vx
