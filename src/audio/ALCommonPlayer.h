#pragma once
// The player with a play range and a sample position: each frame is BufferSize
// samples from the position on (fewer at the end of the range), read from the
// file through ReadSamples, with a read-ahead buffer for reads that come back
// short. The file-specific reading is left to the file player (ALWavePlayer.h).
//
// Reads that fail. A frame whose read fails is not made: play stands where it
// is and the next frame tries again, so that a short failure (a disk or a
// share that recovers) plays on. The first failing frame after a frame was
// made is reported by the file player (ReportReadFailure). Failing frames
// that stand for kFailingReadSeconds of play in a row stop the player as a
// Stop does, on the user-interface thread: counted in play time, the bound is
// the same whatever clock asks for the frames. A read that fails after part
// of a frame was read delivers that part; a failure that lasts shows at the
// next frame.
//
// Buffers, in processing order (all under the component lock, on the thread
// that makes the frame):
//   FInternalBuffer  read-ahead: samples read past the end of the last frame
//   the frame        a new audio buffer per frame in the file's format,
//                    submitted on OutputPin

#include <cstdint>

#include "audio/ALAudioPlayerSegment.h"
#include "audio/ALBasicCommonPlayer.h"
#include "dataflow/ALAudioBuffer.h"

namespace vx {

class TALCommonPlayer : public TALBasicCommonPlayer {
 public:
  // Play time of frames whose reads fail in a row that stops the player.
  static constexpr std::int64_t kFailingReadSeconds = 3;

  explicit TALCommonPlayer(runtime::TComponent* owner);

  TALAudioPlayerSegment& PlaySegment() { return FPlaySegment; }

  std::int64_t SamplesCount() const override;
  std::int64_t CurrentSample() const override;
  void SetCurrentSample(std::int64_t value) override;
  void SetCurrentTime(std::int64_t value) override;
  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Reading goes on from FSample.
  virtual void ResetPosition();
  // Reads up to `count` frames into `target`: the frames read, 0 at the end
  // of the data, −1 on a read error.
  virtual std::int32_t ReadSamples(std::uint8_t* target, std::int32_t count) = 0;
  // The reads of a frame failed, the first time since a frame was made: says
  // why. `firstOfStream`: no read of the open file failed before.
  virtual void ReportReadFailure(bool firstOfStream) = 0;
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
  std::int64_t FSample = 0;          // the next sample to play
  std::int64_t FLength = 0;          // samples in the file
  bool FFirstBuffer = false;         // the next read is the stream's first
  std::int64_t FFailingSamples = 0;  // play time of the frames whose reads failed in a row
  std::uint64_t FFailedStream = 0;   // the last file (FStreamId) whose reads failed

 private:
  // The reads of a frame of `count` samples failed (see the top of this file).
  void ReadFailed(std::int32_t count);
  // The frame from FSample on, or null when none can be made; `ended` tells
  // that there is nothing left to read before the end of the range.
  IPtr<TALAudioBuffer> GenerateSoundFrame(bool& ended);
  // Fills the read-ahead buffer; answers its valid frames.
  std::int32_t RefillReadAhead();
  // Copies up to `count` read-ahead frames to frame `at` of `frame`; answers how many.
  std::int32_t TakeReadAhead(TALAudioBuffer& frame, std::int32_t at, std::int32_t count);
};

}  // namespace vx
