#include "audio/ALMultiInput.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "audio/NearestStretch.h"
#include "dataflow/OWStartWaveOperation.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/pins/OWDeliveryCancel.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/runtime/MainThread.h"
#include "platform/timer/MillisecondTimer.h"

namespace vx {

// ---- TALSamplesQueue ----

TALSamplesQueue::TALSamplesQueue()
    : FPullEvent(runtime::CreateEvent(runtime::EventReset::Manual, false)) {}

std::uint32_t TALSamplesQueue::GetMaxSamples() {
  const runtime::CriticalSectionGuard guard(*FSection);
  return FMaxSamples;
}

void TALSamplesQueue::SetMaxSamples(std::uint32_t value) {
  const runtime::CriticalSectionGuard guard(*FSection);
  FMaxSamples = value;
  FPullEvent->Signal();  // a waiting push tests the new limit now
}

std::uint32_t TALSamplesQueue::Limit(std::uint32_t atLeast) {
  const runtime::CriticalSectionGuard guard(*FSection);
  return std::max(FMaxSamples, atLeast);
}

TALPushResult TALSamplesQueue::Push(const IPtr<TALAudioBuffer>& buffer,
                                    const std::function<void()>& tryProcess,
                                    const std::function<TALPushWait()>& wait,
                                    const std::function<std::uint32_t()>& atLeast) {
  const runtime::CriticalSectionGuard guard(*FSection);
  const auto over = [&] {
    const std::uint32_t queued = GetCollectedSamples();
    return queued > FMaxSamples && (!atLeast || queued > atLeast());
  };
  // The user-interface thread never waits for the chain: what it sends (a
  // resumed player's first frame) is queued even above the limit.
  if (over() && !runtime::IsMainThread()) {
    // A source that stops cancels the delivery this push runs in: the wake
    // lets the wait see it at once.
    const TOWWaitingReceiver waiting([this] { FPullEvent->Signal(); });
    const auto next = [&] {
      if (OWDeliveryCancelled()) return TALPushWait::Drop;
      return wait ? wait() : TALPushWait::Wait;
    };
    // Reset before each test: a wake that comes after it is not lost.
    FPullEvent->Reset();
    if (next() != TALPushWait::Wait) return TALPushResult::Refused;
    do {
      {
        const runtime::CriticalSectionRelease released(*FSection);
        if (tryProcess) tryProcess();
        FPullEvent->WaitFor(1000);
      }
      FPullEvent->Reset();
      const TALPushWait after = next();
      if (after == TALPushWait::Drop) return TALPushResult::Dropped;
      if (after == TALPushWait::Queue) break;
    } while (over());
  }
  Append(buffer);
  return TALPushResult::Queued;
}

// ---- TALOWQueuedAudioSinkPin ----

TALOWQueuedAudioSinkPin::TALOWQueuedAudioSinkPin(TALBasicMultiInput& owner,
                                                 IPtr<runtime::IBasicLock> ownerLock,
                                                 TOWBasicPinNotificationEvent operationEvent)
    : TALOWAudioSinkPin(&owner, std::move(ownerLock), std::move(operationEvent)),
      FOwner(owner),
      FBufferQueue(Make<TALSamplesQueue>()) {}

void TALOWQueuedAudioSinkPin::SetEnabled(bool value) {
  if (FEnabled.exchange(value) == value) return;
  if (FOwner.IsRunning()) {
    CalculateSampleCount(FOwner.GetBufferSize(), static_cast<float>(FOwner.CalculatedRate()));
  }
}

void TALOWQueuedAudioSinkPin::StartRate(const TALWaveFormatExtensible& format, bool paused,
                                        bool joining) {
  using E = Stream::Event;
  FLastDelivery = timer::Milliseconds();
  // Asked before the queue's section: the size is under the output lock,
  // which a pass holds while it takes from the queue.
  const std::uint32_t bufferSize = joining ? FOwner.GetBufferSize() : 0;
  FBufferQueue->Locked([&] {
    const std::lock_guard guard(FStreamSection);
    // What an earlier stream left: the last samples of one that ended or
    // started again play first when the new stream is in the same format;
    // the rest is dropped: a stopped stream's, or samples in another format,
    // which would play at the new stream's rate.
    const bool sameFormat = std::memcmp(&FStream.format, &format, sizeof format) == 0;
    const Stream::Value before = State();
    if (!sameFormat || !(Stream::IsStreaming(before) || Stream::IsEnding(before))) {
      ClearQueue();
    }
    // The sample counts follow from the running rate: a joining input is
    // judged by its own rate from its first pass on; otherwise the engine
    // works them out as it settles its rate.
    FStream = StreamNumbers{.format = format};
    ++FStreamVersion;
    if (joining) CountSamples(bufferSize, static_cast<float>(FOwner.CalculatedRate()));
    Change(joining ? (paused ? E::JoinPaused : E::Join) : (paused ? E::StartPaused : E::Start));
  });
}

TALWaveFormatExtensible TALOWQueuedAudioSinkPin::WaveFormat() const {
  const std::lock_guard guard(FStreamSection);
  return FStream.format;
}

std::uint32_t TALOWQueuedAudioSinkPin::NeededSamples() const {
  const std::lock_guard guard(FStreamSection);
  return FStream.neededSamples;
}

std::int32_t TALOWQueuedAudioSinkPin::PrefillCount() const {
  const std::lock_guard guard(FStreamSection);
  return FStream.prefillCount;
}

TALInputReading TALOWQueuedAudioSinkPin::Read() const {
  const std::lock_guard guard(FStreamSection);
  return ReadLocked();
}

TALInputReading TALOWQueuedAudioSinkPin::ReadLocked() const {
  return {State(), FStream.format, FStream.neededSamples, FStream.prefillCount > 0};
}

TALInputReading& TALOWQueuedAudioSinkPin::ReadForPass() {
  // Memory order: a change of the numbers raises FStreamVersion before it
  // leaves the section, and a start raises it before it changes the state
  // word (a release). The pass loads the word, then the version (both
  // acquire): a word of a new stream comes with that stream's version, so
  // numbers kept from an earlier version are never paired with it; when the
  // version moved, state and numbers are read again together.
  FPassReading.state = State();
  if (FStreamVersion.load(std::memory_order_acquire) != FPassVersion) {
    const std::lock_guard guard(FStreamSection);
    FPassReading = ReadLocked();
    FPassVersion = FStreamVersion.load(std::memory_order_relaxed);
  }
  return FPassReading;
}

void TALOWQueuedAudioSinkPin::Change(Stream::Event event) {
  const Stream::State::Change change = FState.Apply(event);
  Changed(change.before, change.after);
}

bool TALOWQueuedAudioSinkPin::ChangeIf(Stream::Value& seen, Stream::Event event) {
  if (!FState.ApplyIf(seen, event)) return false;
  const Stream::Value before = std::exchange(seen, Stream::State::Next(seen, event));
  Changed(before, seen);
  return true;
}

void TALOWQueuedAudioSinkPin::Changed(Stream::Value before, Stream::Value after) {
  const bool drove = Stream::DrivesPasses(before);
  const bool drives = Stream::DrivesPasses(after);
  if (drove != drives) FOwner.FPassDrivers.fetch_add(drives ? 1 : -1);
  // A push may wait on: a new stream, a queue no longer taken from, or one
  // input fewer that drives the passes (perhaps the last) may end that, for
  // this input's push or another's.
  if (before.Generation() != after.Generation() ||
      (Stream::IsTakenFrom(before) && !Stream::IsTakenFrom(after)) || (drove && !drives)) {
    WakeWaitingReceivers();
  }
}

void TALOWQueuedAudioSinkPin::ApplyEmptying(Stream::Event event) {
  FBufferQueue->Locked([&] {
    ClearQueue();
    Change(event);
  });
}

void TALOWQueuedAudioSinkPin::ClearQueue() {
  FBufferQueue->Clear();
  ++FQueueClears;
  FConverting = false;
}

void TALOWQueuedAudioSinkPin::Flush() {
  FBufferQueue->Locked([&] { ClearQueue(); });
}

void TALOWQueuedAudioSinkPin::Stop() {
  ApplyEmptying(Stream::Event::Stop);
}

void TALOWQueuedAudioSinkPin::StopFull() {
  ApplyEmptying(Stream::Event::StopFull);
}

void TALOWQueuedAudioSinkPin::EndStream() {
  FBufferQueue->Locked([&] {
    const bool left = CollectedSamples() != 0 || FConverting;
    Change(left ? Stream::Event::EndOfStream : Stream::Event::Stop);
  });
}

void TALOWQueuedAudioSinkPin::Pause() {
  Change(Stream::Event::Pause);
}

void TALOWQueuedAudioSinkPin::Resume() {
  FLastDelivery = timer::Milliseconds();
  Change(Stream::Event::Resume);
}

void TALOWQueuedAudioSinkPin::IntConnect(TOWDispatchSourcePin& source) {
  Change(Stream::Event::Link);
  TALOWAudioSinkPin::IntConnect(source);
}

void TALOWQueuedAudioSinkPin::Unlinking(TOWDispatchSourcePin& source) {
  // A push waiting for room inside a delivery through the link gives up: the
  // link's removal cancels its deliveries.
  Change(Stream::Event::Unlink);
  TALOWAudioSinkPin::Unlinking(source);
}

bool TALOWQueuedAudioSinkPin::HasStoppedDelivering(const TALInputReading& reading,
                                                   std::int64_t now) const {
  const std::uint32_t rate = reading.format.nSamplesPerSec;
  const std::int64_t queueMs = rate == 0 ? 0 : std::int64_t{MaxSamples()} * 1000 / rate;
  return now - FLastDelivery >= std::max(kMinSilenceLimit, kSilenceLimitQueues * queueMs);
}

void TALOWQueuedAudioSinkPin::AddBuffer(const IPtr<TALAudioBuffer>& buffer,
                                        const std::function<void()>& tryProcess) {
  FLastDelivery = timer::Milliseconds();
  const Stream::Value sent = State();  // the stream the buffer was sent into
  const TALPushResult pushed = FBufferQueue->Push(
      buffer, tryProcess, [&] { return PushWait(sent); }, [this] { return NeededSamples(); });
  switch (pushed) {
    case TALPushResult::Queued:
      Change(Stream::Event::BufferQueued);
      if (tryProcess) tryProcess();
      break;
    case TALPushResult::Refused:
      ReportRefusedPush(sent);
      break;
    case TALPushResult::Dropped:
      break;  // what ended its wait (a stop, a restart, a cancel) dropped it on purpose
  }
}

TALPushWait TALOWQueuedAudioSinkPin::PushWait(Stream::Value sent) const {
  const Stream::Value state = State();
  if (!FOwner.IsRunning() || state.Generation() != sent.Generation() || !Stream::GoesOn(state)) {
    return TALPushWait::Drop;
  }
  // A delayed input joins once its queue is full and then drives the passes
  // itself; one in the mix, paused or not, is taken from while any drives them.
  if (Stream::JoinsWhenFull(state) || (Stream::IsTakenFrom(state) && FOwner.FPassDrivers > 0)) {
    return TALPushWait::Wait;
  }
  return TALPushWait::Queue;
}

void TALOWQueuedAudioSinkPin::ReportRefusedPush(Stream::Value sent) {
  // A source that stops cancels its delivery, a link that ends, a restart
  // and an engine that stops refuse on purpose: nobody is left to miss the
  // buffer.
  const Stream::Value state = State();
  if (OWDeliveryCancelled() || state.Has(Stream::Unlinking) || !FOwner.IsRunning() ||
      state.Generation() != sent.Generation()) {
    return;
  }
  // Once a stream: a source that goes on sending would fill the channel.
  const std::uint32_t stream = state.Generation() + 1;
  if (FRefusalReported.exchange(stream) == stream) return;
  const TOWDispatchSourcePin* source = Source();
  const std::string_view reason =
      Stream::IsEnding(state)    ? "its source sends on after the end of its stream"
      : Stream::IsIgnored(state) ? "its source sends on while it is paused or stopped"
                                 : "its source sends on while it is stopped";
  DiagnoseRefusedPush(OwnerName() + " input from " + (source ? source->OwnerName() : "nowhere"),
                      reason);
}

void TALOWQueuedAudioSinkPin::CalculateSampleCount(std::uint32_t bufferSize, float rate) {
  const std::lock_guard guard(FStreamSection);
  CountSamples(bufferSize, rate);
}

void TALOWQueuedAudioSinkPin::CountSamples(std::uint32_t bufferSize, float rate) {
  const long double inputRate = FStream.format.nSamplesPerSec;
  FStream.neededSamples = RoundToInt<std::uint32_t>(bufferSize * inputRate / rate);
  FStream.prefillCount =
      RoundToInt<std::int32_t>(static_cast<long double>(FPrefillInterval.load()) * rate / 1000);
  ++FStreamVersion;
}

bool TALOWQueuedAudioSinkPin::IsReady(TALInputReading& reading) {
  switch (reading.state.GetPhase()) {
    case Stream::Phase::Idle:
      return true;  // out of the mix: nothing to wait for
    case Stream::Phase::Delayed:
      // What still arrives through a link that is ending does not make it join.
      if (!reading.state.Has(Stream::Unlinking) && CollectedSamples() >= reading.neededSamples) {
        ChangeIf(reading.state, Stream::Event::Enough);
      }
      return true;
    case Stream::Phase::Streaming:
      return CollectedSamples() >= reading.neededSamples || reading.prefilling;
    case Stream::Phase::Ending:
    case Stream::Phase::Stopped:
    case Stream::Phase::kCount:
      break;
  }
  return true;  // no stream is expected: nothing to wait for
}

bool TALOWQueuedAudioSinkPin::IsStartReady() {
  if (IsRunning() || !IsConnected() || !FEnabled) return true;
  Resume();
  Notify(Make<TOWQueryStreamOperation>());
  return IsIgnored();
}

void TALOWQueuedAudioSinkPin::MasterPump(const IOWNotifyOperation& operation, double outputRate) {
  Stream::Value state;
  std::uint32_t pumps = 0;
  {
    const std::lock_guard guard(FStreamSection);
    state = State();
    if (!Stream::IsRunning(state)) return;
    const double step = outputRate == 0 ? 1 : FStream.format.nSamplesPerSec / outputRate;
    double counter = FStream.masterPumpCounter + step;
    for (; counter >= 1; counter -= 1) ++pumps;
    FStream.masterPumpCounter = counter;
  }
  // Owed to this stream: a restart meanwhile begins the count again.
  for (; pumps > 0 && State().Generation() == state.Generation(); --pumps) Notify(operation);
}

bool TALOWQueuedAudioSinkPin::StretchLoadBuffer(const TALInputReading& reading,
                                                TALAudioBuffer& target, bool contributes) {
  const std::uint32_t needed = reading.neededSamples;
  // Nothing to take (an input far slower than the output): silence, which
  // the reused target does not hold of itself.
  if (needed == 0) {
    target.Zero();
    return true;
  }
  if (reading.prefilling) {
    const std::lock_guard guard(FStreamSection);
    if (HoldsStreamOf(reading)) {
      FStream.prefillCount -= static_cast<std::int32_t>(needed);
      if (FStream.prefillCount <= 0) ++FStreamVersion;  // the prefill is over
    }
    return false;
  }
  if (!Stream::IsEnding(reading.state)) return LoadNeeded(reading, target, contributes);
  if (CollectedSamples() < needed) {
    return TakenAsItIs(reading, target) ? LoadLast(reading, target)
                                        : LoadLastConverted(reading, target, contributes);
  }
  const bool loaded = LoadNeeded(reading, target, contributes);
  Stream::Value state = reading.state;
  FBufferQueue->Locked([&] {
    if (CollectedSamples() == 0 && !FConverting) ChangeIf(state, Stream::Event::PlayedOut);
  });
  return loaded;
}

bool TALOWQueuedAudioSinkPin::LoadNeeded(const TALInputReading& reading, TALAudioBuffer& target,
                                         bool contributes) {
  const std::uint32_t needed = reading.neededSamples;
  const TALWaveFormatExtensible& format = reading.format;
  if (CollectedSamples() < needed) return false;
  const TALSpeakers speakers = TALSpeakers::FromBits(format.dwChannelMask);
  if (TakenAsItIs(reading, target)) {
    // A straight copy pairs channels by speaker position, which would put a
    // mono input on one channel only: a mono input is copied into every channel.
    if (format.nChannels != 1 || target.GetChannels() == 1) {
      return FBufferQueue->PopIf(target, [&] { return HoldsStreamOf(reading); });
    }
    TALAudioBuffer& input = FStretchSource.Get(format.nSamplesPerSec, target.GetBitsPerSample(),
                                               format.nChannels, needed, speakers);
    if (!FBufferQueue->PopIf(input, [&] { return HoldsStreamOf(reading); })) return false;
    SpreadInto(input, target);
    return true;
  }
  TALAudioBuffer& input = FStretchSource.Get(format.nSamplesPerSec, target.GetBitsPerSample(),
                                             format.nChannels, needed, speakers);
  std::uint32_t clears = 0;
  if (!TakeForConversion(reading, input, contributes, clears)) return false;
  FollowQueue(clears);
  if (!contributes) {
    FConverter.Reset();
    target.Zero();
    return true;
  }
  FConverter.Convert(input, needed, target);
  return true;
}

bool TALOWQueuedAudioSinkPin::TakeForConversion(const TALInputReading& reading,
                                                TALAudioBuffer& input, bool contributes,
                                                std::uint32_t& clears) {
  bool taken = false;
  // In one step with the take, so that an end of the stream that finds the
  // queue empty finds the converter's part too.
  FBufferQueue->Locked([&] {
    if (!HoldsStreamOf(reading) || !FBufferQueue->Pop(input)) return;
    taken = true;
    clears = FQueueClears;
    FConverting = contributes;
  });
  return taken;
}

void TALOWQueuedAudioSinkPin::FollowQueue(std::uint32_t clears) {
  // What the converter holds came before what the queue holds now, unless
  // the queue was emptied in between: a stop, a flush, or a start in another
  // format, whose samples must not follow the old ones.
  if (clears == FConverterClears) return;
  FConverter.Reset();
  FConverterClears = clears;
}

bool TALOWQueuedAudioSinkPin::LoadLast(const TALInputReading& reading, TALAudioBuffer& target) {
  const TALWaveFormatExtensible& format = reading.format;
  const TALSpeakers speakers = TALSpeakers::FromBits(format.dwChannelMask);
  IPtr<TALAudioBuffer> rest;
  Stream::Value state = reading.state;
  // Inside the queue's section the queue holds the ended stream's samples as
  // long as the state is still the one read: a new start empties it first.
  // A buffer that still arrives joins them, so never more than the needed
  // samples are taken.
  FBufferQueue->Locked([&] {
    if (State() != state) return;
    const std::uint32_t left = std::min(CollectedSamples(), reading.neededSamples);
    if (left > 0) {
      rest = TALAudioBuffer::CreateSizeEx(format.nSamplesPerSec, target.GetBitsPerSample(),
                                          format.nChannels, left, speakers);
      if (!FBufferQueue->Pop(*rest)) rest = nullptr;
    }
    if (CollectedSamples() == 0) ChangeIf(state, Stream::Event::PlayedOut);
  });
  if (!rest) return false;
  TALAudioBuffer& input = FStretchSource.Get(format.nSamplesPerSec, target.GetBitsPerSample(),
                                             format.nChannels, reading.neededSamples, speakers);
  input.Zero();
  rest->CopyRange(0, input, 0, rest->GetSize());
  SpreadInto(input, target);
  return true;
}

bool TALOWQueuedAudioSinkPin::LoadLastConverted(const TALInputReading& reading,
                                                TALAudioBuffer& target, bool contributes) {
  const TALWaveFormatExtensible& format = reading.format;
  IPtr<TALAudioBuffer> rest;
  Stream::Value state = reading.state;
  bool current = false;
  std::uint32_t clears = 0;
  // As in LoadLast: the ended stream's samples, as long as the state is the one read.
  FBufferQueue->Locked([&] {
    if (State() != state) return;
    current = true;
    clears = FQueueClears;
    const std::uint32_t left = std::min(CollectedSamples(), reading.neededSamples);
    if (left == 0) return;
    rest = TALAudioBuffer::CreateSizeEx(format.nSamplesPerSec, target.GetBitsPerSample(),
                                        format.nChannels, left,
                                        TALSpeakers::FromBits(format.dwChannelMask));
    if (!FBufferQueue->Pop(*rest)) rest = nullptr;
  });
  if (!current) return false;
  FollowQueue(clears);
  bool loaded = rest != nullptr;
  bool more = false;
  if (contributes) {
    loaded = loaded || FConverter.Holds();
    more = FConverter.Drain(rest.Get(), reading.neededSamples, target);
  } else {
    FConverter.Reset();
    target.Zero();
  }
  FBufferQueue->Locked([&] {
    // A buffer that still arrived, or a clear, leaves the decision to the next pass.
    if (more || CollectedSamples() != 0 || FQueueClears != clears) return;
    FConverting = false;
    ChangeIf(state, Stream::Event::PlayedOut);
  });
  return loaded;
}

void TALOWQueuedAudioSinkPin::SpreadInto(TALAudioBuffer& input, TALAudioBuffer& target) {
  // Raw sample values are copied as stored: the input was taken in the
  // target's sample width, so each sample is the same number of bytes.
  const std::uint32_t m = target.GetSize();
  const std::uint32_t width = target.GetSampleBitWidth() / 8;
  const std::uint32_t lastChannel = input.GetChannels() - 1;
  const std::uint8_t* const source = input.Read();
  std::uint8_t* const frames = target.Write();
  for (std::uint32_t c = 0; c < target.GetChannels(); ++c) {
    StretchNearest(source + std::min(c, lastChannel) * width, m, input.GetDataStep(),
                   frames + c * width, m, target.GetDataStep(), width, 1.0);
  }
}

// ---- TALBasicMultiInput ----

TALBasicMultiInput::TALBasicMultiInput(runtime::TComponent* owner)
    : TLPInputOutputLockComponent(owner),
      FThreading(
          this, FOutputLock,
          [this] {
            if (const runtime::LockSection section = FLock->WriteLock()) {
              if (FFilterThread) FFilterThread->SetPriority(FThreading.Priority());
            }
          },
          nullptr),
      FRunningAudioFormat(this, nullptr, FOutputLock),
      FMasterPumpThread(Make<runtime::TProcessingThread>(*this, "MasterPump")) {}

void TALBasicMultiInput::Publish(runtime::PropertyTable& table) {
  TLPInputOutputLockComponent::Publish(table);
  table.AddObject("Threading", FThreading);
}

void TALBasicMultiInput::BeforeDestruction() {
  TLPInputOutputLockComponent::BeforeDestruction();
  // Queued passes are dropped; one under way gives up on the pending stop.
  FMasterPumpThread = nullptr;
}

TALOWQueuedAudioSinkPin& TALBasicMultiInput::InputPin(int index) const {
  return static_cast<TALOWQueuedAudioSinkPin&>(FAllInputPins.Pins(index));
}

TOWNotifyResult TALBasicMultiInput::SinkDispatch(TALOWQueuedAudioSinkPin& pin,
                                                 const IOWNotifyOperation& operation) {
  if (const auto* supplied = operation->As<TOWSuppliedBufferOperation>()) {
    if (supplied->Value) {
      pin.AddBuffer(TALAudioBuffer::CreateUniversal(supplied->Value),
                    [this] { TriggerProcessing(); });
    }
  } else if (const auto* start = operation->As<TOWStartWaveOperation>()) {
    // An input that starts or restarts while the output runs must not hold the
    // others back before its first buffer's worth has arrived.
    pin.StartRate(start->WaveFormat, start->Paused, FRunning);
    CalculateRate();
  } else if (operation->IsType<TOWActivateStreamOperation>()) {
    pin.Resume();
  } else if (operation->IsType<TOWStartPumpOperation>()) {
    if (!FRunning) {
      FPumpStarted = true;
    } else {
      return SendOutputOperation(operation);
    }
  } else if (operation->IsType<TOWEndStopOperation>() && !StopFullOnStop()) {
    // The input ended: what it sent still plays (the last of a file) while
    // the engine goes on without it.
    HoldOutput();
    pin.EndStream();
  } else if (operation->IsType<TOWStopOperation>()) {
    pin.Pause();
    HoldOutput();
    if (StopFullOnStop()) {
      pin.StopFull();
    } else {
      pin.Stop();
    }
    StopWhenAllStopped();
  } else if (operation->IsType<TOWFileEndNoStopOperation>()) {
    pin.Pause();
    HoldOutput();
    StopWhenAllStopped();
  } else if (operation->IsType<TOWIgnoreStreamOperation>()) {
    pin.Pause();
    return SendOutputOperation(operation);
  } else if (operation->IsType<TOWSLResumeOperation>()) {
    pin.Resume();
    if (!FRunning) CalculateRate();
  } else if (operation->IsType<TOWSLPauseOperation>()) {
    pin.Pause();
  } else if (auto* request = operation->As<TOWPumpRequestOperation>()) {
    PumpRequest(*request);
    if (ProcessOnPumpRequest()) return SendOutputOperation(operation);
  } else {
    return SendOutputOperation(operation);
  }
  return {};
}

void TALBasicMultiInput::StopWhenAllStopped() {
  {
    const runtime::LockSection section = FOutputLock->ReadLock();
    if (!section) return;
    for (int i = 0; i < FAllInputPins.Count(); ++i) {
      if (InputPin(i).IsRunning()) return;
    }
  }
  StopAll();
}

TOWNotifyResult TALBasicMultiInput::OutputPinNotify(const IOWNotifyOperation& operation) {
  const runtime::LockSection section = FOutputLock->WriteLock();
  if (!section) return {};
  if (operation->IsType<TOWMasterPumpOperation>()) {
    MasterPump(operation);
    return {};
  }
  TOWNotifyResult result;
  bool anyConnected = false;
  for (int i = 0; i < FAllInputPins.Count(); ++i) {
    TALOWQueuedAudioSinkPin& pin = InputPin(i);
    if (!pin.IsConnected()) continue;
    anyConnected = true;
    result = pin.Notify(operation);
  }
  if (!anyConnected && operation->IsType<TOWStartOperation>()) {
    SendOutputOperation(Make<TOWPumpRequestOperation>());
  }
  return result;
}

void TALBasicMultiInput::PumpRequest(TOWPumpRequestOperation& request) {
  const TOWPump sourcePump = request.Pump;
  SendOutputOperation(IOWNotifyOperation(&request));
  if (request.Pump != sourcePump) FMasterPump = request.Pump;
}

void TALBasicMultiInput::MasterPump(const IOWNotifyOperation& operation) {
  {
    // The sources may deliver on this thread meanwhile; the output lock, which
    // every change of the pin list takes too, keeps the list still.
    const runtime::LockSection released = FInputLock->UnlockAll();
    for (int i = 0; i < FAllInputPins.Count(); ++i) {
      InputPin(i).MasterPump(operation, FCalculatedRate);
    }
  }
  if (FMasterPump.load() != nullptr && FMasterPumpThread) {
    FMasterPumpThread->Process([this] { ProcessInputs(); });
  }
}

void TALBasicMultiInput::CalculateRate() {
  const runtime::LockSection section = FInputLock->WriteLock();
  if (!section) return;
  if (FRunning) {
    UpdateSampleCounts();
    return;
  }
  FInCalculateRate = true;
  if (PrepareRunningFormat()) {
    FRunningAudioFormat.SetSampleRate(static_cast<std::uint32_t>(Round(FCalculatedRate.load())));
    const TALWaveFormatExtensible format = FRunningAudioFormat.GetWaveFormat();
    SendOutputOperation(Make<TOWStartWaveOperation>(&format, false));
    FRunning = true;
    if (FPumpStarted) SendOutputOperation(Make<TOWPumpRequestOperation>());
    Started();
    FPumpStarted = false;
    if (FMasterPump.load() == nullptr && FThreading.Enabled() && !FFilterThread) {
      FFilterThread = Make<TSLFilterThread>(*this, FInputLock, FThreading,
                                            [this](const IOWNotifyOperation&) { ProcessInputs(); });
    }
  }
  FInCalculateRate = false;
}

void TALBasicMultiInput::ResetRunningFormat() {
  FRunningAudioFormat.SetChannels(0);
  FRunningAudioFormat.SetBits(0);
  FRunningAudioFormat.SetChannelMask(TALSpeakers());
}

bool TALBasicMultiInput::PrepareRunningFormat() {
  ResetRunningFormat();
  if (!FRateCalculated) {
    FCalculatedRate = 0;
    for (int i = 0; i < FAllInputPins.Count(); ++i) {
      if (!InputPin(i).IsStartReady()) return false;
    }
    std::uint32_t channels = 0;
    std::uint32_t bits = FRunningAudioFormat.Bits();
    double rate = 0;
    for (int i = 0; i < FAllInputPins.Count(); ++i) {
      TALOWQueuedAudioSinkPin& pin = InputPin(i);
      if (!pin.IsConnected() || !pin.IsRunning()) continue;
      const TALWaveFormatExtensible format = pin.WaveFormat();
      channels += format.nChannels;
      bits = std::max<std::uint32_t>(bits, format.wBitsPerSample);
      rate = std::max<double>(rate, format.nSamplesPerSec);
    }
    FRunningAudioFormat.SetBits(bits);
    FCalculatedRate = rate;
    if (channels > FRunningAudioFormat.Channels()) FRunningAudioFormat.SetChannels(channels);
    FRateCalculated = true;
  }
  UpdateSampleCounts();
  return true;
}

void TALBasicMultiInput::UpdateSampleCounts() {
  if (!FRateCalculated) return;
  const auto rate = static_cast<float>(FCalculatedRate.load());
  // An input that is not linked or not running counts as delayed by its own
  // state: without a stream, or out of the mix since its link began to end.
  for (int i = 0; i < FAllInputPins.Count(); ++i) {
    TALOWQueuedAudioSinkPin& pin = InputPin(i);
    if (pin.IsConnected() && pin.IsRunning()) pin.CalculateSampleCount(GetBufferSize(), rate);
  }
}

void TALBasicMultiInput::ProcessInputs() {
  using Stream = TALInputStream;
  const runtime::LockSection section = FOutputLock->WriteLock();
  if (!section) return;
  // The inputs short of samples that hold the pass back.
  std::vector<TALOWQueuedAudioSinkPin*> holdingBack;
  for (int pass = 0; pass < kMaxPassesPerTrigger; ++pass) {
    int running = 0;
    int shortCount = 0;
    bool anyFull = false;
    holdingBack.clear();
    for (int i = 0; i < FAllInputPins.Count(); ++i) {
      TALOWQueuedAudioSinkPin& pin = InputPin(i);
      // Every input is read, for CalculateSendOutput too.
      TALInputReading& reading = pin.ReadForPass();
      if (!pin.IsConnected()) continue;
      // An input without a stream counts as delayed: it neither holds the
      // pass back nor stops it.
      if (Stream::IsIgnored(reading.state) || !Stream::IsRunning(reading.state)) continue;
      if (!Stream::IsDelayed(reading.state)) ++running;
      if (pin.IsReady(reading)) {
        anyFull = anyFull || pin.IsBufferQueueFull(reading);
      } else {
        ++shortCount;
        if (!pin.AllowUnderfeed()) holdingBack.push_back(&pin);
      }
    }
    if (!holdingBack.empty()) {
      if (!anyFull) return;
      // Another input's source waits for room. An input that is only late is
      // waited for: its source catches up, where leaving it out would put
      // silence in its place. One that has stopped delivering leaves the mix
      // until it holds an output buffer's worth again, so that it cannot
      // stall the rest for good.
      const std::int64_t now = timer::Milliseconds();
      bool leftOut = false;
      for (TALOWQueuedAudioSinkPin* pin : holdingBack) {
        if (!pin->HasStoppedDelivering(pin->PassReading(), now)) continue;
        pin->LeaveOut(pin->PassReading());
        leftOut = true;
      }
      if (!leftOut) return;
      continue;
    }
    if (!anyFull && shortCount != 0) return;
    if (shortCount == running) return;
    if (!CalculateSendOutput()) return;
    // The output's delivery gave the lock up; a stop may have kept it since.
    if (!section.StillHeld()) return;
  }
}

void TALBasicMultiInput::TriggerProcessing() {
  IPtr<ISLFilterThread> filterThread;
  {
    const runtime::LockSection section = FInputLock->WriteLock();
    if (!section) return;
    filterThread = FFilterThread;
  }
  if (filterThread) {
    filterThread->PushOperation(nullptr);
  } else {
    ProcessInputs();
  }
}

void TALBasicMultiInput::StopAll() {
  const runtime::LockSection section = FLock->StopLock();
  FFilterThread = nullptr;
  FRunning = false;
  FRateCalculated = false;
  FMasterPump = nullptr;
  // Nothing takes from the queues now: pushes waiting for room give up.
  for (int i = 0; i < FAllInputPins.Count(); ++i) InputPin(i).WakePush();
}

// ---- TALMultiInput ----

TALMultiInput::TALMultiInput(runtime::TComponent* owner)
    : TALBasicMultiInput(owner),
      FAudioFormat(
          this, [this] { FormatChanged(); }, FOutputLock),
      FOutputPin(NewPin<TALOWAudioSourcePin>(
          this, FOutputLock, FInputLock,
          [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                 const IOWNotifyOperation& operation) { return OutputPinNotify(operation); })) {}

void TALMultiInput::Publish(runtime::PropertyTable& table) {
  TALBasicMultiInput::Publish(table);
  table.AddObject("OutputPin", *FOutputPin);
  table.AddObject("AudioFormat", FAudioFormat);
}

void TALMultiInput::BeforeDestruction() {
  {
    const runtime::LockSection section = FLock->StopLock();
    // Unlinking wakes a sender waiting for room, which then gives up, so the
    // links can end.
    for (int i = 0; i < InputPinCount(); ++i) {
      InputPin(i).Flush();
      InputPin(i).Disconnect();
    }
    StopAll();
  }
  TALBasicMultiInput::BeforeDestruction();
}

void TALMultiInput::StopAll() {
  const runtime::LockSection section = FLock->StopLock();
  TALBasicMultiInput::StopAll();
  FOutputPin->Stop();
}

void TALMultiInput::ResetRunningFormat() {
  TALBasicMultiInput::ResetRunningFormat();
  if (!FAudioFormat.Enabled()) return;
  FCalculatedRate = FAudioFormat.SampleRate();
  FRateCalculated = true;
  FRunningAudioFormat.SetChannels(FAudioFormat.Channels());
  FRunningAudioFormat.SetBits(FAudioFormat.Bits());
  FRunningAudioFormat.SetChannelMask(FAudioFormat.ChannelMask());
}

TOWNotifyResult TALMultiInput::SendOutputOperation(const IOWNotifyOperation& operation) {
  return FOutputPin->Notify(operation);
}

PinPtr<TALOWQueuedAudioSinkPin> TALMultiInput::QueuedPinCreateFunction() {
  PinPtr<TALOWQueuedAudioSinkPin> pin = NewPin<TALOWQueuedAudioSinkPin>(
      *this, FInputLock,
      [this](TOWBasicPin& target, const TOWStreamType&, TOWNotifyState,
             const IOWNotifyOperation& operation) {
        return SinkDispatch(static_cast<TALOWQueuedAudioSinkPin&>(target), operation);
      });
  // The passes walk the list under the output lock alone: changes take both.
  const runtime::LockSection section = StructureSection();
  FAllInputPins.Add(*pin);
  // The output is made from every input. The record's guard comes after every
  // lock, so it is taken here whatever sections the caller holds.
  FOutputPin->AddFunctionSource(*pin);
  return pin;
}

void TALMultiInput::RemoveInputPin(TALOWQueuedAudioSinkPin& pin) {
  const runtime::LockSection section = StructureSection();
  FAllInputPins.Remove(pin);
  FOutputPin->RemoveFunctionSource(pin);
}

runtime::LockSection TALBasicMultiInput::StructureSection() {
  // A change of the pins must happen even while a stop is pending.
  if (runtime::LockSection section = FLock->WriteLock()) return section;
  return FLock->StopLock();
}

void TALMultiInput::FormatChanged() {
  if (!FInCalculateRate && FRunning) CalculateRate();
}

}  // namespace vx
