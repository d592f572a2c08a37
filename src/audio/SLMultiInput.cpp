/*
 * Changes the queued real input's stream state, sizes its input against output samples, and
 * stretches queued samples into one output buffer. The sizing methods set the needed count that
 * IsReady compares with and StretchLoadBuffer pops.
 */
#include "audio/SLMultiInput.h"

#include <algorithm>

#include "audio/NearestStretch.h"
#include "platform/rtl/Conversions.h"

namespace vx {

void TSLOWQueuedPinImpl::StartRate(double rate) {
  FRate = rate;
  FState.Apply(Stream::Event::Start);
}

void TSLOWQueuedPinImpl::ClearStopping() {
  FState.Apply(Stream::Event::ClearStopping);
  ClearBuffers();
}

bool TSLOWQueuedPinImpl::IsStartReady() {
  if (IsRunning() || !FPin.IsConnected() || !FEnabled) return true;
  // The ignore flag is cleared before the query, so the flag read afterwards tells only what this
  // query brought back.
  SetIsIgnored(false);
  FPin.Notify(Make<TOWQueryStreamOperation>());
  return IsIgnored();
}

bool TSLOWQueuedPinImpl::IsActive() const {
  // Nothing marks a real input as streaming: an ignored one alone counts.
  return IsIgnored();
}

std::uint32_t TSLOWQueuedPinImpl::CalculateSampleCount(std::int32_t bufferSize, float outputRate) {
  // Example: bufferSize 1024, input rate 48000, output rate 44100 gives Round(1114.56) = 1115
  // input samples.
  FNeddedSamples =
      RoundToInt<std::uint32_t>(static_cast<long double>(bufferSize) * FRate.load() / outputRate);
  return FNeddedSamples;
}

std::uint32_t TSLOWQueuedPinImpl::GetSizeForRate(float outputRate) {
  return CalculateSampleCount(static_cast<std::int32_t>(GetCollectedSamples()), outputRate);
}

std::uint32_t TSLOWQueuedPinImpl::GetFirstBufferSizeForRate(float outputRate) {
  return CalculateSampleCount(static_cast<std::int32_t>(GetFirstBufferSize()), outputRate);
}

std::uint32_t TSLOWQueuedPinImpl::QueuedOutputSamples(double outputRate) const {
  const double rate = FRate;
  if (rate <= 0) return 0;
  return RoundToInt<std::uint32_t>(static_cast<long double>(GetCollectedSamples()) * outputRate /
                                   rate);
}

void TSLOWQueuedPinImpl::NeedLastSamples(std::uint32_t outputSize, double outputRate) {
  const std::uint32_t queued = GetCollectedSamples();
  // When the whole queue makes exactly the last output buffer, all of it is taken, so rounding
  // leaves no input sample behind.
  if (QueuedOutputSamples(outputRate) == outputSize) {
    FNeddedSamples = queued;
    return;
  }
  FNeddedSamples = std::min(
      queued, RoundToInt<std::uint32_t>(static_cast<long double>(outputSize) * FRate / outputRate));
}

TSLOWQueuedRealSinkPin::TSLOWQueuedRealSinkPin(runtime::TComponent* owner,
                                               IPtr<runtime::IBasicLock> ownerLock,
                                               TOWBasicPinNotificationEvent operationEvent)
    : TSLOWRealSinkPin(owner, std::move(ownerLock), std::move(operationEvent)),
      FQueueIntf(Make<TSLOWQueuedPinImpl>(*this)) {}

void TSLOWQueuedRealSinkPin::StretchLoadBuffer(TSLRealBuffer& buffer) {
  const std::uint32_t n = Queue().NeededSamples();
  const std::uint32_t m = buffer.GetSize();
  // Nothing needed: silence, and the queue is left as it is.
  if (n == 0) {
    buffer.Zero();
    return;
  }
  // Sizes match: the oldest samples are popped straight into the buffer, with no stretch.
  if (n == m) {
    Queue().BufferQueue().Pop(buffer);
    return;
  }
  const IPtr<TSLRealBuffer> input = TSLRealBuffer::CreateSize(n);
  // Too few queued (a flush only asks for what is there): silence, not stale memory.
  if (!Queue().BufferQueue().Pop(*input)) input->Zero();
  // The step (n − 1) ÷ m keeps every position below n − 1. For example, n = 1115 and m = 1024 give
  // a step of about 1.0879, so output item 1023 reads input item Round(1112.91) = 1113.
  StretchNearest(reinterpret_cast<const std::uint8_t*>(input->Read()), n, sizeof(double),
                 reinterpret_cast<std::uint8_t*>(buffer.Write()), m, sizeof(double), sizeof(double),
                 static_cast<double>(n - 1) / m);
}

}  // namespace vx
