#pragma once
// The file-independent machinery of an audio file player: enabling and
// stopping, the pump election, pacing by its own clock generator, pause and
// resume, the position in samples and in time, and the stop at the end of the
// play range, which ends on the user-interface thread with OnStop.
//
// Starting (Enabled set, Start) opens the file and announces the stream on
// OutputPin; the player then sends a pump request downstream. When no sink
// claims it the player is the pump: its clock generator ticks once per frame
// interval and each tick produces one frame (IntPump). Otherwise it produces
// one frame per master-pump operation that the winner sends upstream. At the
// end of the range the clock thread queues the stop to the user-interface
// thread (through the runtime's main-thread executor), where DoStop raises
// OnStop, releases the clock generator, ends the stream and closes the file.
//
// Threads and locks: properties, Start, Stop and the queued stop run on the
// user-interface thread; frames are made on the clock thread (or the
// winner's). Everything that touches the position or the file holds the
// component lock; OutputPin gives it up while it delivers, and the frame
// thread while it waits for a read of the file, so state is read again after
// a delivery or a read. The clock generator is released with the lock given
// up (UnlockAll), so that a tick waiting for the lock can end, and with the
// read it waits for dropped (DropRead), so that no user action waits on the
// file system.
//
// Frames owed to Resume. Resume goes on with one frame at once (and the frames
// a start pump asked for while paused), but a frame may wait long for its
// read: they are made where the player's frames are made, never on the
// resuming thread. Paced by its own clock, the player wakes it for them (a
// tick released at once, the pace going on as it was); paced by another pump
// or an external clock, the next pump or tick makes them before its own.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "dataflow/ALOWAudioPins.h"
#include "dataflow/ALWaveFormat.h"
#include "dataflow/SLClockGen.h"
#include "dataflow/SLClockSource.h"
#include "platform/pins/OWClockSinkPin.h"
#include "platform/pins/OWInt64TimeRangedStatePin.h"
#include "platform/pins/OWOperations.h"
#include "platform/runtime/LockComponent.h"

namespace vx {

class TALBasicCommonPlayer : public runtime::TLockComponent {
 public:
  static constexpr std::int64_t kUnitsPerSecond = 10000000;  // of the times: 100 ns
  using TNotifyEvent = std::function<void(TALBasicCommonPlayer& sender)>;
  // The play range and the position after a frame, in samples.
  using TLPProgressEvent =
      std::function<void(TALBasicCommonPlayer& sender, std::int64_t startSample,
                         std::int64_t endSample, std::int64_t currentSample)>;

  explicit TALBasicCommonPlayer(runtime::TComponent* owner);

  TALOWAudioSourcePin& OutputPin() const { return *FOutputPin; }
  // The position after each frame with the play range; a position written
  // into it by a linked control moves play there.
  TOWInt64TimeRangedStatePin& ProgressPin() const { return *FProgressPin; }
  // An external clock: each tick makes one frame while the player paces
  // itself. OutputPin records it as its function source.
  TOWClockMultiSinkPin& ClockPin() const { return *FClockPin; }
  // csExternal, or csAuto with ClockPin linked: paced by ClockPin's ticks
  // instead of an own clock generator; read at the next start.
  TSLClockSource ClockSource() const { return FClockSource; }
  void SetClockSource(TSLClockSource value);

  // Playing. Setting True opens the file and starts the stream (again, when
  // it is True already but no file is open); setting False stops it.
  bool Enabled() const;
  void SetEnabled(bool value);
  const std::string FileName() const;
  // A new name while enabled plays the new file: with RestartOnNewFile the
  // stream stops and starts again; without, it goes on with the new file.
  // While not enabled, a file opened for the old name (Open) is closed.
  void SetFileName(std::string value);
  std::uint32_t PumpPriority() const;
  void SetPumpPriority(std::uint32_t value);
  // Also chooses the end-of-stream kind of a stop (TOWEndStopOperation).
  bool RestartOnNewFile() const;
  void SetRestartOnNewFile(bool value);
  // Samples per frame, at least 1.
  std::int32_t BufferSize() const;
  void SetBufferSize(std::int32_t value);
  bool Paused() const;
  void SetPaused(bool value);
  // At the end of the range play goes on from its start.
  bool Loop() const;
  void SetLoop(bool value);
  // Queued to the user-interface thread after each frame.
  void SetOnProgress(TLPProgressEvent handler);
  // On the user-interface thread when play ends or is stopped (while a file is open).
  void SetOnStop(TNotifyEvent handler);

  // The 40-byte format of the open file's frames; all zero when none is open.
  TALWaveFormatExtensible WaveFormat() const;
  bool Opened() const;
  virtual std::int64_t SamplesCount() const = 0;
  virtual std::int64_t CurrentSample() const = 0;
  // Moves play to `value` and flushes the stream downstream.
  virtual void SetCurrentSample(std::int64_t value) = 0;
  // In units of 100 ns; 0 without a sample rate.
  virtual std::int64_t CurrentTime() const;
  // Moves play to `value` (no flush).
  virtual void SetCurrentTime(std::int64_t value) = 0;
  virtual std::int64_t DurationTime() const;

  void Start() { SetEnabled(true); }
  void Stop() { SetEnabled(false); }
  // Opens the file unless it is open; an enabled player (whose start could not
  // open it) starts its stream with it, as Start would.
  void Open();
  // Ends the stream and closes the file.
  void Close();
  void Pause();
  // Goes on with one frame at once, made on the frame thread (see the top of this file).
  void Resume();
  // One frame, when paused or externally clocked.
  void Pump();

  void Publish(runtime::PropertyTable& table) override;
  // Stops and closes; the clock generator ends before the component goes.
  void BeforeDestruction() override;

 protected:
  // Ticks of the clock thread that fail on and on stop the player.
  void StopFailingWork() override { Stop(); }
  // `value` × `multiplier` div `divisor` (truncated), 0 without a divisor, held within 64 bits.
  static std::int64_t ScaleCount(std::int64_t value, std::int64_t multiplier, std::int64_t divisor);

  void ComponentLoaded(bool createdByCode) override;

  // Lets a frame thread that waits for a read of the file go at once, the
  // read's result to be dropped (with the lock held).
  virtual void DropRead() {}
  // Lets an open in the background go, its result to be dropped (with the
  // lock held): the start that waited for it ends.
  virtual void DropOpen() {}
  // Opens the file (FileName) and fills FWaveFormat, FFrameDelay and FOpened.
  virtual void OpenFile() = 0;
  virtual void CloseFile() = 0;
  // One frame, holding the component lock.
  virtual void IntPump() = 0;
  // Opens the file, sets the range, announces the stream and starts pacing.
  // A start that opens no file leaves the player stopped (EndStream).
  virtual void StartPlaying(bool restartStream) = 0;
  // Sends the start of the stream in the open file's format downstream,
  // unless the stream runs on (a new file without restart, or the next after
  // one that ended without a stop) already in that format and `restartStream`
  // is not set: downstream takes every file at its own rate.
  void AnnounceFormat(bool restartStream);
  // Ends a stream that still runs downstream after its file was closed
  // without a stop (as a Stop ends it, RestartOnNewFile choosing the kind).
  void EndStream();

  // The pump election, then StartPlaying.
  void StartStream(bool restartStream);
  // Runs `play` as the start after the pump election does: when another
  // pump won, a paused player counts the frames that a start pump asks for.
  void AsStartPlaying(const std::function<void()>& play);
  bool IsExternalClock() const;
  // Tells the clock pin's source whether ticks are needed now.
  void NotifyClockNeeded(bool needed);
  // Recomputes the frame interval for the current BufferSize; the clock
  // generator follows from its next tick.
  void UpdateFrameInterval();
  // Milliseconds per frame of `bufferSize` samples of the open file, rounded.
  virtual std::int32_t FrameDelayFor(std::int32_t bufferSize) const = 0;
  // The exact duration of a frame of `bufferSize` samples of the open file,
  // in the clock generator's units of 100 ns (to the nearest).
  virtual std::int64_t FrameIntervalFor(std::int32_t bufferSize) const = 0;
  // Sends a pump request naming the player with `desiredRate` downstream and
  // keeps the outcome: FIsPump, or the winner in FMasterPump.
  void ElectPump(double desiredRate);
  // Clears Enabled and hands DoStop to the user-interface thread (at once when there).
  void IntStop(bool sendStop, bool destroyTimer, bool isEndStop);
  void DoStop(bool sendStop, bool destroyTimer, bool isEndStop);
  // From a frame: the end of the range; the stop is queued to the user-interface thread.
  void QueueEndStop();
  void CreateTimer();
  void ReleaseTimer();
  void ProcessMasterPump(TOWPump pump, std::uint32_t operationId);
  // On the frame thread, holding the lock: makes the frames owed to Resume,
  // if any; whether there were.
  bool MakeFramesOwed();
  TOWNotifyResult OutputPinNotify(TOWBasicPin& pin, const TOWStreamType& type, TOWNotifyState state,
                                  const IOWNotifyOperation& operation);

  // Runs `step` on the user-interface thread (at once when there) if the file
  // opened as `stream` is still open (or opening) then.
  void RunForStream(std::uint64_t stream, bool forcePost, std::function<void()> step);

  // Settings (user-interface thread; read under the lock by the frame thread).
  std::atomic<bool> FEnabled{true};
  std::string FFileName;
  std::atomic<std::uint32_t> FPumpPriority{0};
  std::atomic<bool> FRestartOnNewFile{true};
  std::atomic<std::int32_t> FBufferSize{1024};
  std::atomic<bool> FPaused{false};
  std::atomic<bool> FLoop{false};
  std::atomic<TSLClockSource> FClockSource{TSLClockSource::csAuto};
  TLPProgressEvent FOnProgress;
  TNotifyEvent FOnStop;

  // The stream, all under the component lock.
  std::int32_t FFrameDelay = 0;  // milliseconds per frame, rounded: the rate the pump request names
  TALWaveFormatExtensible FWaveFormat{};
  std::atomic<bool> FOpened{false};
  bool FRunning = false;                    // the stream was announced downstream and not stopped
  TALWaveFormatExtensible FStreamFormat{};  // the format it was announced in
  IPtr<TSLClockGen> FClockGen;
  bool FIsPump = false;
  TOWPump FMasterPump = nullptr;  // the winner of the election when not this player
  bool FInStartPump = false;
  bool FFirstRequest = true;
  bool FStreamStarted = false;
  std::int32_t FPumpCounter = 0;  // frames a start pump asked for while paused
  bool FResumeFrameOwed = false;  // Resume's frame (and FPumpCounter's) not yet made
  std::uint32_t FLastOperationID = 0;
  std::uint64_t FStreamId = 0;  // counts the files opened (and the opens in the background begun)
  bool FOpening = false;        // a start waits for its file to open in the background
  bool FEndQueued = false;      // a stop of the file is queued and not yet run: no frame meanwhile

 private:
  PinPtr<TALOWAudioSourcePin> FOutputPin;
  PinPtr<TOWInt64TimeRangedStatePin> FProgressPin;
  PinPtr<TOWClockMultiSinkPin> FClockPin;
};

}  // namespace vx
