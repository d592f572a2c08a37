#pragma once
// The player with a play range and a sample position: each frame is BufferSize
// samples from the position on (fewer at the end of the range), read from the
// file through ReadSamples, with a read-ahead buffer for reads that come back
// short. The file-specific reading is left to the file player (ALWavePlayer.h).
//
// Reads that fail. A frame whose read fails is not made: play stands where it
// is and the next frame tries again, so that a short failure (a disk or a
// share that recovers) plays on. The failing frames from one made frame to
// the next are a failure run. Its first failure is reported through the file
// player's errors (RaiseReadFailure) when it is the first of the open file or
// when kReportQuietTime has passed since the last report; otherwise it is
// written to the diagnostic channel. A run stops the player as a Stop does,
// on the user-interface thread, once its failing frames stand for
// kFailingReadSeconds of play, or that time has passed on the clock
// (timer::Milliseconds, which the tests' manual clock drives) since its first
// failure, whichever comes first: so it stops within seconds whatever each
// read takes. A stop for a run the user was not told of reports it. A new
// start and a move of the position begin a new run. A read that fails after
// part of a frame was read delivers that part; a failure that lasts shows at
// the next frame.
//
// Reads wait for the file system with the lock given up (ReadSamples): a
// frame whose read was dropped meanwhile (a stop, a pause, a move, the file
// closed) is not made and nothing else of it is done.
//
// Buffers, in processing order (all under the component lock, on the thread
// that makes the frame):
//   FInternalBuffer  read-ahead: samples read past the end of the last frame
//   the frame        a new audio buffer per frame in the file's format,
//                    submitted on OutputPin

#include <atomic>
#include <cstdint>
#include <string>

#include "audio/ALAudioPlayerSegment.h"
#include "audio/ALBasicCommonPlayer.h"
#include "dataflow/ALAudioBuffer.h"

namespace vx {

class TALCommonPlayer : public TALBasicCommonPlayer {
 public:
  // Play time, or clock time, of a failure run that stops the player.
  static constexpr std::int64_t kFailingReadSeconds = 3;
  // After a report of a failure run, later runs are only written for this
  // long (milliseconds): the quiet time of a thread's failing steps.
  static constexpr std::int64_t kReportQuietTime = runtime::TBasicThread::kReportQuietTime;

  // What a read of frames gave: the frames read (0 at the end of the data),
  // or that it failed before the first, with why, or that it was dropped.
  struct TSamplesRead {
    std::int32_t samples = 0;
    std::uint32_t failure = 0;  // the code of the failure; 0: none
    std::string failureText{};  // the failure in the system's words, as the file's errors say it
    bool dropped = false;

    bool Failed() const { return failure != 0; }
  };

  explicit TALCommonPlayer(runtime::TComponent* owner);

  TALAudioPlayerSegment& PlaySegment() { return FPlaySegment; }

  std::int64_t SamplesCount() const override;
  std::int64_t CurrentSample() const override;
  void SetCurrentSample(std::int64_t value) override;
  void SetCurrentTime(std::int64_t value) override;
  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Reading goes on from FSample, a new failure run, no end stop pending.
  void ResetPosition();
  // Reading goes on from FSample: the read-ahead and what the file player
  // holds of the old position are dropped.
  virtual void ResetReading();
  // Reads up to `count` frames into `target`. Dropped when the read was
  // dropped while it waited for the file with the lock given up (DropRead):
  // then nothing more is done with the frame, the lock may be held no more.
  virtual TSamplesRead ReadSamples(std::uint8_t* target, std::int32_t count) = 0;
  // Raises a read failure as the file's errors are raised, on the user-interface thread.
  virtual void RaiseReadFailure(const std::string& text, std::uint32_t code) = 0;
  // Before each frame is made.
  virtual void AfterFrame() {}
  // With Loop at the end of the range: play goes on from its start.
  virtual void StartOver();
  // One frame while the stream runs and the player is enabled and not paused;
  // at the end of the range the stop is queued, or with Loop play starts
  // over (StartOver); a range with nothing to play ends also with Loop.
  void IntPump() override;

  TALAudioPlayerSegment FPlaySegment;
  IPtr<TALAudioBuffer> FInternalBuffer;  // read-ahead, BufferSize frames at the start
  std::int32_t FInternalPosition = 0;    // next read-ahead frame not yet taken; 0: none
  std::int32_t FInternalSize = 0;        // valid read-ahead frames
  std::int64_t FStartSample = 0;         // the play range, both ends included
  std::int64_t FStopSample = 0;
  std::int64_t FSample = 0;   // the next sample to play
  std::int64_t FLength = 0;   // samples in the file
  bool FFirstBuffer = false;  // the next read is the stream's first

 private:
  // The failing frames since a frame was last made (see the top of this file).
  struct TFailureRun {
    bool failing = false;
    std::int64_t began = 0;    // clock milliseconds of its first failure
    std::int64_t samples = 0;  // play time of its failing frames
    bool told = false;         // it was reported
  };

  // The reads of a frame of `count` samples failed as `failed` tells (see the top of this file).
  void ReadFailed(std::int32_t count, const TSamplesRead& failed);
  // The frame from FSample on, or null when none can be made; `ended` tells
  // that there is nothing left to read before the end of the range,
  // `dropped` that the frame's read was dropped.
  IPtr<TALAudioBuffer> GenerateSoundFrame(bool& ended, bool& dropped);
  // Fills the read-ahead buffer; answers as ReadSamples.
  TSamplesRead RefillReadAhead();
  // Copies up to `count` read-ahead frames to frame `at` of `frame`; answers how many.
  std::int32_t TakeReadAhead(TALAudioBuffer& frame, std::int32_t at, std::int32_t count);

  TFailureRun FFailureRun;
  std::uint64_t FFailedStream = 0;  // the last file (FStreamId) whose reads failed
  std::int64_t FQuietUntil = 0;     // clock milliseconds until which runs are only written
  // A thread makes a frame (and may wait for its read with the lock given
  // up): another pump meanwhile makes none. Set and cleared by that thread.
  std::atomic<bool> FMakingFrame{false};
};

}  // namespace vx
