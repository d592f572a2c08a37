#pragma once
// Cuts the samples of one channel into frames of N samples for the spectrum.
//
// Every frame is a contiguous window of the channel's samples. Frames follow
// back to back until the call that completes the channel's first frame has
// ended (all frames of that call are consecutive); from the next call on,
// each frame begins `step` samples after the frame before it:
// - step 0: back to back;
// - 0 < step < N (sliding): the window moves by step samples, and a frame
//   still incomplete when sliding begins is completed first;
// - step ≥ N (hopping): the samples between two frames are skipped.
// The step is read once per call. A call that brings fewer samples than the
// frame still needs keeps them and completes no frame.

#include <cstdint>
#include <functional>

#include "dataflow/SLRealBuffer.h"

namespace vx {

class TALChannelFrames {
 public:
  // Called with the N samples of each completed frame; answers whether to go on.
  using TFrameHandler = std::function<bool(const double* frame)>;

  // ERangeError or EOutOfMemory when N doubles cannot be had.
  explicit TALChannelFrames(std::uint32_t frameSize);

  // Takes `count` new samples; `onFrame` runs for every frame they complete,
  // in order, until it answers false.
  void Push(const double* samples, std::uint32_t count, std::uint32_t step,
            const TFrameHandler& onFrame);

  std::uint32_t FrameSize() const { return FFrameSize; }
  // A first frame has completed.
  bool Filled() const { return FFilled; }

 private:
  // The samples a hopping channel still skips before its next frame begins.
  std::uint32_t SamplesToSkip(std::uint32_t step) const;

  const std::uint32_t FFrameSize;  // N
  IPtr<TSLRealBuffer> FFrame;      // the window: its first FFill samples are in place
  std::uint32_t FFill = 0;         // 0 after a frame: sliding moves the window on from it
  std::uint32_t FSkipped = 0;      // samples skipped since the last frame ended
  bool FFilled = false;
};

}  // namespace vx
