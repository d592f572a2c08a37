#pragma once
// The multi-input engine: the base of the components that take several audio
// streams at once and make one audio stream of them (the mixer). Each input
// is a queued audio sink pin; the engine
// - queues each input's buffers, blocking the sender while the queue is over
//   its limit;
// - settles one running output format and rate from its inputs (the highest
//   rate, the widest samples, the sum of the channels), or takes them from
//   AudioFormat when that is enabled;
// - takes Round(BufferSize × input rate ÷ output rate) samples of each input
//   per output buffer and converts them to BufferSize samples band-limited
//   (ALRateConverter.h): an input at the count's own ratio of 1 is taken as
//   it is;
// - runs passes, each asking the subclass for one output buffer
//   (CalculateSendOutput), while every input that must contribute has its
//   samples queued, at most 301 per trigger; an input that is late is waited
//   for, also while the others' sources wait for room, until it has sent
//   nothing for so long that it has stopped delivering
//   (TALOWQueuedAudioSinkPin::HasStoppedDelivering): then it is left out
//   until it holds an output buffer's worth again;
// - takes part in the pump election and serves the master pumps that come
//   back from downstream.
//
// Locks, outermost first: the input lock (the component's own lock: settings,
// input handling, starting the output), the output lock (passes, operations
// from downstream, the running format), each queue's section, each input's
// stream section (the numbers of its stream). A section of the component
// lock FLock takes the first two, input first.
//
// Threads: input operations run on the sources' threads, without the
// engine's lock; passes run on the thread that triggers them (an input's, the
// filter thread when Threading.Enabled, the master-pump thread, or a
// subclass's clock). Each input's stream state is one word that both change
// by events (ALInputStreamState.h): the source's operations start, end,
// pause and stop it, the passes let it join, leave it out or play it out.
// Every start publishes the numbers of its stream (format, input samples per
// output buffer, prefill, master-pump count) with the state that names it (a
// new generation), in one step. A pass reads each input once, its state and
// that state's numbers together (TALOWQueuedAudioSinkPin::ReadForPass: two
// acquire loads, and the stream section only when the numbers changed since
// the last pass), and works on that reading to its end: its readiness tests,
// its loads, and its changes of the state, which apply only if the word is
// still what it read. It takes samples only while the queue still holds the
// stream it read, so a restart changes the next pass, never the one under
// way. The sample counts may be set again within a stream (the running rate
// or an input's switch changed): a pass keeps the ones it read.
//
// A push waits for room only while a pass will take its buffer: the engine
// runs, the stream it was sent into goes on, the passes take from its queue
// (paused or not) and some input drives the passes; and while its delivery is
// not cancelled (TALOWQueuedAudioSinkPin::PushWait). Whatever ends that wakes
// it, each in one place: a change of an input's state
// (TALOWQueuedAudioSinkPin::Changed), the engine's stop (StopAll), a cancel
// (OWDeliveryCancel.h). The count of inputs that drive the passes follows
// each change of state, and the wake follows the count: a push that tested
// before the count changed is woken to test again.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "audio/ALAudioFormat.h"
#include "audio/ALInputStreamState.h"
#include "audio/ALRateConverter.h"
#include "audio/ALReusedAudioBuffer.h"
#include "dataflow/ALAudioBuffer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/LPComponent.h"
#include "dataflow/SLFilterThread.h"
#include "dataflow/SLThreading.h"
#include "dataflow/SLVariantStorages.h"
#include "platform/pins/OWActivateStreamOperation.h"
#include "platform/pins/OWPinList.h"
#include "platform/runtime/ProcessingThread.h"

namespace vx {

// What a push into a queue over its limit does, asked before its first wait
// and after each.
enum class TALPushWait : std::uint8_t {
  Wait,   // a take will come: wait for room
  Queue,  // no take will come for now, but the buffer's stream goes on
  Drop,   // the buffer's stream is over: drop it
};

// How a push ended.
enum class TALPushResult : std::uint8_t {
  Queued,   // appended
  Refused,  // the queue was over its limit and nobody would take: dropped without a wait
  Dropped,  // its wait ended without room: the stream is over or the delivery was cancelled
};

// A queue of PCM buffers that holds a pushing thread back while it holds more
// than MaxSamples frames.
class TALSamplesQueue : public TInterfacedObject, public TSLBufferQueue<TALAudioBuffer> {
 public:
  static constexpr std::uint32_t kDefaultMaxSamples = 10000;

  TALSamplesQueue();

  std::uint32_t GetMaxSamples();
  void SetMaxSamples(std::uint32_t value);
  // Appends `buffer`. While more than Limit(atLeast()) frames are queued (what
  // one take needs is asked only of a queue over MaxSamples) it first calls
  // `tryProcess` (when given) and waits up to 1000 ms for a take,
  // as often as it takes, as long as `wait` (none: always) answers Wait and
  // the delivery it runs in is not cancelled (OWDeliveryCancel.h). Asked
  // before any wait, any other answer refuses the buffer: its source sends
  // while nobody takes. Asked after a wait, Queue appends it above the limit
  // (it was sent while it would be taken, and its stream goes on) and Drop or
  // a cancel drops it: room that a stop made is no room for it. On the
  // user-interface thread it never waits.
  TALPushResult Push(const IPtr<TALAudioBuffer>& buffer, const std::function<void()>& tryProcess,
                     const std::function<TALPushWait()>& wait = {},
                     const std::function<std::uint32_t()>& atLeast = {});
  // The fill limit: MaxSamples, but never below `atLeast` (what one take
  // needs), so that a queue can always hold what makes it ready.
  std::uint32_t Limit(std::uint32_t atLeast);
  // As the base's, and a successful take wakes a waiting push.
  bool Pop(TALAudioBuffer& target) {
    return PopIf(target, [] { return true; });
  }
  // Pop, only while `holds` answers true inside the queue's section.
  template <class Condition>
  bool PopIf(TALAudioBuffer& target, Condition&& holds) {
    const runtime::CriticalSectionGuard guard(*FSection);
    if (!holds() || !Take(target)) return false;
    FPullEvent->Signal();
    return true;
  }
  // Wakes a waiting push to ask its `wait` again.
  void WakePush() { FPullEvent->Signal(); }
  // Runs `change` inside the queue's section: what it does to the queue and
  // to its owner's state is one step for every other user of the queue.
  template <class Change>
  void Locked(Change&& change) {
    const runtime::CriticalSectionGuard guard(*FSection);
    change();
  }

 private:
  std::uint32_t FMaxSamples = kDefaultMaxSamples;  // under FSection
  const IPtr<runtime::IEvent> FPullEvent;          // manual reset: signalled by each take
};

using IALSamplesQueue = IPtr<TALSamplesQueue>;

class TALBasicMultiInput;

// What a pass knows of one input: the state it read and the numbers of that
// state's stream, read together (TALOWQueuedAudioSinkPin::Read).
struct TALInputReading {
  TALInputStream::Value state;
  TALWaveFormatExtensible format{};
  std::uint32_t neededSamples = 0;  // input samples per output buffer
  bool prefilling = false;          // prefill still to wait: it contributes nothing yet
};

// One input of the engine: its queue, the state of its stream and the
// numbers of that stream. The state is one word (ALInputStreamState.h) that
// the source's thread and the passes change by events; the names the
// engine's readers know (IsRunning, IsDelayed, …) are views of it.
// Transitions that also change the queue (a start or a stop empties it, a
// pass plays an ended stream out) run inside the queue's section, so that
// what is queued always belongs to the stream the state names. A start
// publishes its stream's numbers (format, sample counts, master-pump count)
// with the state that names it, inside the stream section, so that a reader
// of both sees one stream.
class TALOWQueuedAudioSinkPin : public TALOWAudioSinkPin {
 public:
  using Stream = TALInputStream;

  // A capture device or a file player whose thread is held up by a busy
  // machine delivers late, in bursts of up to a full queue; one that has
  // sent nothing for several times that, and for a second at least, has
  // stopped delivering.
  static constexpr std::int64_t kMinSilenceLimit = 1000;  // ms
  static constexpr std::int64_t kSilenceLimitQueues = 4;

  TALOWQueuedAudioSinkPin(TALBasicMultiInput& owner, IPtr<runtime::IBasicLock> ownerLock,
                          TOWBasicPinNotificationEvent operationEvent);

  bool Enabled() const { return FEnabled; }
  // On a change while the owner runs, the sample counts are worked out anew.
  void SetEnabled(bool value);
  std::uint32_t CollectedSamples() const { return FBufferQueue->GetCollectedSamples(); }
  std::uint32_t MaxSamples() const { return FBufferQueue->GetMaxSamples(); }
  void SetMaxSamples(std::uint32_t value) { FBufferQueue->SetMaxSamples(value); }
  std::uint32_t PrefillInterval() const { return FPrefillInterval; }
  void SetPrefillInterval(std::uint32_t value) { FPrefillInterval = value; }
  bool AllowUnderfeed() const { return FAllowUnderfeed; }
  void SetAllowUnderfeed(bool value) { FAllowUnderfeed = value; }

  // A new stream in `format`, paused or not; `joining`: the engine runs, so
  // the input is delayed until it holds an output buffer's worth. What an
  // earlier stream left in the queue plays first only when that stream ended
  // (or is restarted) in the same format; otherwise it is dropped.
  void StartRate(const TALWaveFormatExtensible& format, bool paused, bool joining);
  // Out of the stream: ignored, not streaming, no data, queue cleared.
  void Stop();
  // Stop, and no longer running.
  void StopFull();
  // The stream ended with its input (the end of a file, a device closed):
  // no more buffers come, but what is queued still plays, and what its
  // converter holds, the last buffer filled up with silence; the pin stops
  // once both are empty.
  void EndStream();
  void Pause();
  // Taking part again counts as a delivery (see HasStoppedDelivering).
  void Resume();
  // Clears the queue only.
  void Flush();
  // Queues `buffer` (which may wait, see TALSamplesQueue and PushWait), then
  // calls `tryProcess`.
  void AddBuffer(const IPtr<TALAudioBuffer>& buffer, const std::function<void()>& tryProcess);
  // Wakes a push waiting for room, to test again whether it may wait.
  void WakePush() { FBufferQueue->WakePush(); }
  // The input samples for `bufferSize` output samples at `rate`, and the
  // prefill in output samples, for the stream that runs.
  void CalculateSampleCount(std::uint32_t bufferSize, float rate);

  // The state as it is now.
  Stream::Value State() const { return FState.Load(); }
  // The state and its stream's numbers, together: what a pass decides on.
  TALInputReading Read() const;
  // Read for the pass under way, into PassReading; passes only, under the
  // output lock. The numbers are read again (inside the stream section) only
  // when they changed since the last pass read them.
  TALInputReading& ReadForPass();
  // The reading of the pass under way (ProcessInputs takes it at the start of
  // each pass, the subclass's CalculateSendOutput loads by it).
  TALInputReading& PassReading() { return FPassReading; }

  // The steps of a pass, each on the pass's `reading` of the input; a change
  // of the state applies only if the word is still the state read, and the
  // reading then follows it.
  //
  // Counts as ready for a pass; a delayed input that holds an output
  // buffer's worth joins the mix.
  bool IsReady(TALInputReading& reading);
  // As full as its source may fill it: at the queue's limit (MaxSamples, and
  // one output buffer's worth at least).
  bool IsBufferQueueFull(const TALInputReading& reading) const {
    return CollectedSamples() >= FBufferQueue->Limit(reading.neededSamples);
  }
  // Nothing arrived for far longer than a source that is only late takes
  // (kSilenceLimitQueues times what the queue holds, at least
  // kMinSilenceLimit ms) since the last buffer, start or resume, by the
  // timers' time at `now`.
  bool HasStoppedDelivering(const TALInputReading& reading, std::int64_t now) const;
  // Leaves the input out until it holds an output buffer's worth.
  void LeaveOut(TALInputReading& reading) { ChangeIf(reading.state, Stream::Event::Silent); }
  // Fills `target` (one output buffer in the running format) from the queue;
  // false when it contributes nothing this pass. An input that `contributes`
  // nothing to the output (its channel is off or at a gain of 0) has its
  // samples taken all the same, and only then goes without conversion: its
  // converter starts afresh when it contributes again.
  bool StretchLoadBuffer(const TALInputReading& reading, TALAudioBuffer& target,
                         bool contributes = true);

  // Running, not linked or not enabled; otherwise asks the source whether it
  // will stream and answers whether it said it will not.
  bool IsStartReady();
  bool IsActive() const { return IsIgnored() || (IsConnected() && IsStreaming()); }
  // Passes a master pump upstream once per output buffer's worth of input:
  // input rate ÷ output rate times on average.
  void MasterPump(const IOWNotifyOperation& operation, double outputRate);

  bool IsRunning() const { return Stream::IsRunning(State()); }
  bool IsStreaming() const { return Stream::IsStreaming(State()); }
  bool IsIgnored() const { return Stream::IsIgnored(State()); }
  bool IsDelayed() const { return Stream::IsDelayed(State()); }
  bool IsEnding() const { return Stream::IsEnding(State()); }
  bool DataAdded() const { return Stream::HasDataAdded(State()); }
  std::uint32_t NeededSamples() const;
  std::int32_t PrefillCount() const;
  TALWaveFormatExtensible WaveFormat() const;
  TALSamplesQueue& BufferQueue() const { return *FBufferQueue; }

 protected:
  void IntConnect(TOWDispatchSourcePin& source) override;
  void Unlinking(TOWDispatchSourcePin& source) override;

 private:
  // The numbers of one stream, set by its start; the sample counts are set
  // again while it runs (the running rate or the input's switch changed), the
  // prefill is counted down and the master pumps counted by the passes.
  struct StreamNumbers {
    TALWaveFormatExtensible format{};
    std::uint32_t neededSamples = 0;  // input samples per output buffer
    std::int32_t prefillCount = 0;    // output samples of prefill still to wait
    double masterPumpCounter = 0;     // master pumps owed to the source
  };

  // Every change of the state goes through these two and then Changed.
  void Change(Stream::Event event);
  // Applies `event` only while the state is still `seen`, which then becomes the new state.
  bool ChangeIf(Stream::Value& seen, Stream::Event event);
  // Counts the input in or out of those that drive the passes, and wakes
  // waiting pushes when the change may end their reason to wait (PushWait).
  void Changed(Stream::Value before, Stream::Value after);
  // What a push into the full queue of the stream `sent` does (TALSamplesQueue::Push).
  TALPushWait PushWait(Stream::Value sent) const;
  // A refused push that drops a buffer someone expected: one line a stream.
  void ReportRefusedPush(Stream::Value sent);
  // `event`, and the queue emptied with it.
  void ApplyEmptying(Stream::Event event);
  // Empties the queue; the converter's frames belong to what it held. The
  // caller holds the queue's section.
  void ClearQueue();
  // The sample counts of the stream; under FStreamSection.
  void CountSamples(std::uint32_t bufferSize, float rate);
  // The state and the numbers; under FStreamSection.
  TALInputReading ReadLocked() const;
  // The queue and the numbers still belong to the stream `reading` read.
  bool HoldsStreamOf(const TALInputReading& reading) const {
    return State().Generation() == reading.state.Generation();
  }
  // The count is the output buffer's size: the input is taken as it is.
  static bool TakenAsItIs(const TALInputReading& reading, TALAudioBuffer& target) {
    return target.GetSize() == reading.neededSamples;
  }
  // Fills `target` with the needed samples, as they are or converted.
  bool LoadNeeded(const TALInputReading& reading, TALAudioBuffer& target, bool contributes);
  // Takes the needed samples into `input` while the queue holds the stream
  // `reading` read; `clears` gets the queue's clears then.
  bool TakeForConversion(const TALInputReading& reading, TALAudioBuffer& input, bool contributes,
                         std::uint32_t& clears);
  // The converter goes on with the queue's samples as long as the queue was
  // not emptied since it last took from it (`clears`).
  void FollowQueue(std::uint32_t clears);
  // The end of the ended stream, fewer than the needed samples: followed by
  // silence; then the pin stops. False when nothing was left.
  bool LoadLast(const TALInputReading& reading, TALAudioBuffer& target);
  // The same for a converted input: the rest of the queue and what the
  // converter holds, over as many passes as they fill.
  bool LoadLastConverted(const TALInputReading& reading, TALAudioBuffer& target, bool contributes);
  // Copies the `input` samples of the output's size into `target`, channels
  // by position (a mono input into every channel).
  static void SpreadInto(TALAudioBuffer& input, TALAudioBuffer& target);

  TALBasicMultiInput& FOwner;
  const IALSamplesQueue FBufferQueue;
  Stream::State FState{Stream::Phase::Idle};  // changed through Change and ChangeIf only
  std::atomic<bool> FEnabled{true};
  // Innermost lock (nothing is taken inside it but the wake of waiting
  // pushes): guards FStream, and every start changes FState inside it, so
  // that a reader of both inside it sees the numbers of the stream the state
  // names.
  mutable std::mutex FStreamSection;
  StreamNumbers FStream;  // under FStreamSection
  // Counts the changes of what a reading holds of FStream; raised inside
  // FStreamSection, with each such change (see ReadForPass).
  std::atomic<std::uint32_t> FStreamVersion{0};
  std::atomic<std::uint32_t> FPrefillInterval{0};  // milliseconds
  std::atomic<bool> FAllowUnderfeed{false};
  // The timers' time (ms) of the last buffer, start or resume.
  std::atomic<std::int64_t> FLastDelivery{0};
  std::atomic<std::uint32_t> FRefusalReported{0};  // the stream (generation + 1) last reported
  // The reading of the pass under way, and the FStreamVersion its numbers
  // were read at: passes only, under the output lock.
  TALInputReading FPassReading;
  std::uint32_t FPassVersion = 0;
  TALReusedAudioBuffer FStretchSource;  // the input samples of a conversion; in the passes only
  // The input's stream at the output rate (passes only), and the clears of
  // the queue it has followed (FollowQueue).
  TALRateConverter FConverter;
  std::uint32_t FConverterClears = 0;
  std::uint32_t FQueueClears = 0;  // the queue's clears; under the queue's section
  // The converter holds samples taken from the queue since its last clear:
  // an ended stream plays them out before the input stops. Changed under the
  // queue's section.
  std::atomic<bool> FConverting{false};
};

class TALBasicMultiInput : public TLPInputOutputLockComponent {
 public:
  static constexpr int kMaxPassesPerTrigger = 301;

  explicit TALBasicMultiInput(runtime::TComponent* owner);

  TSLThreading& Threading() { return FThreading; }
  void SetThreading(TSLThreading& value) { FThreading.Assign(value); }
  // The output format in use: channels, bits, mask and rate.
  TALAudioFormat& RunningAudioFormat() { return FRunningAudioFormat; }
  bool IsRunning() const { return FRunning; }
  double CalculatedRate() const { return FCalculatedRate; }
  // The output buffer size in samples.
  virtual std::uint32_t GetBufferSize() { return 1024; }

  // Runs passes until an input that must contribute is short, at most 301.
  virtual void ProcessInputs();

  void Publish(runtime::PropertyTable& table) override;
  void BeforeDestruction() override;

 protected:
  virtual TOWNotifyResult OutputPinNotify(const IOWNotifyOperation& operation);
  virtual TOWNotifyResult SinkDispatch(TALOWQueuedAudioSinkPin& pin,
                                       const IOWNotifyOperation& operation);
  // Starts the output once the format is settled; while running, only the sample counts.
  virtual void CalculateRate();
  // An input stops or ends: whether the output is to be held.
  virtual bool HoldOutput() { return false; }
  // A stopped input leaves the running format (and the last one stops the engine).
  virtual bool StopFullOnStop() { return true; }
  // Runs the passes now, or on the filter thread when there is one.
  virtual void TriggerProcessing();
  // Pump requests from the inputs also go downstream.
  virtual bool ProcessOnPumpRequest() { return false; }
  virtual void StopAll();
  virtual void ResetRunningFormat();
  // Makes and sends one output buffer; false ends the passes.
  virtual bool CalculateSendOutput() { return false; }
  virtual void PumpRequest(TOWPumpRequestOperation& request);
  virtual TOWNotifyResult SendOutputOperation(const IOWNotifyOperation& operation) = 0;
  // The output has just started.
  virtual void Started() {}

  void MasterPump(const IOWNotifyOperation& operation);
  // The pins, in creation order; they pair with the subclass's channels by position.
  TALOWQueuedAudioSinkPin& InputPin(int index) const;
  int InputPinCount() const { return FAllInputPins.Count(); }
  TOWPump PumpId() const { return static_cast<const runtime::TComponent*>(this); }
  // A section of both locks for changing the pin list (a stop section while
  // another stop is pending).
  runtime::LockSection StructureSection();

  TOWPinList FAllInputPins{false};  // every input pin, not owned; under the input lock
  TSLThreading FThreading;
  IPtr<ISLFilterThread> FFilterThread;    // the worker, when Threading.Enabled at start
  std::atomic<bool> FRunning{false};      // the output stream has been started
  std::atomic<bool> FPumpStarted{false};  // a start-pump arrived before the output ran
  std::atomic<bool> FInCalculateRate{false};
  std::atomic<double> FCalculatedRate{0};  // the output rate
  TALAudioFormat FRunningAudioFormat;
  std::atomic<TOWPump> FMasterPump{nullptr};  // who won this engine's pump request
  std::atomic<bool> FRateCalculated{false};
  IPtr<runtime::TProcessingThread> FMasterPumpThread;
  // The inputs whose state drives the passes (TALInputStream::DrivesPasses),
  // as their state changes say (TALOWQueuedAudioSinkPin::Changed).
  std::atomic<int> FPassDrivers{0};

 private:
  // Each input counts itself in and out as its state changes.
  friend class TALOWQueuedAudioSinkPin;

  // Settles the running format; false while a linked input holds the start back.
  bool PrepareRunningFormat();
  void UpdateSampleCounts();
  void StopWhenAllStopped();
};

class TALMultiInput : public TALBasicMultiInput {
 public:
  explicit TALMultiInput(runtime::TComponent* owner);

  TALOWAudioSourcePin& OutputPin() const { return *FOutputPin; }
  TALOptionalAudioFormat& AudioFormat() { return FAudioFormat; }
  void SetAudioFormat(TALOptionalAudioFormat& value) { FAudioFormat.Assign(value); }
  std::uint32_t GetBufferSize() override { return FAudioFormat.BufferSize(); }

  void Publish(runtime::PropertyTable& table) override;
  void BeforeDestruction() override;

 protected:
  void StopAll() override;
  void ResetRunningFormat() override;
  TOWNotifyResult SendOutputOperation(const IOWNotifyOperation& operation) override;
  virtual bool CanSendOutput() { return true; }
  // A new input pin, listed with the engine; the caller keeps it.
  virtual PinPtr<TALOWQueuedAudioSinkPin> QueuedPinCreateFunction();
  virtual void RemoveInputPin(TALOWQueuedAudioSinkPin& pin);
  // A property of AudioFormat changed.
  virtual void FormatChanged();

 private:
  TALOptionalAudioFormat FAudioFormat;
  PinPtr<TALOWAudioSourcePin> FOutputPin;
};

}  // namespace vx
