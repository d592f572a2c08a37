/*
 * Cuts pushed samples into frames in one owned window. FFill, FSkipped and FFilled carry the
 * position from one Push to the next, so calls must come in stream order.
 */
#include "spectrum/ALChannelFrames.h"

#include <algorithm>

#include "vectormath/memory/MemoryRows.h"

namespace vx {

TALChannelFrames::TALChannelFrames(std::uint32_t frameSize)
    : FFrameSize(frameSize), FFrame(TSLRealBuffer::CreateSize(frameSize)) {}

std::uint32_t TALChannelFrames::SamplesToSkip(std::uint32_t step) const {
  // The last frame began FFrameSize + FSkipped samples ago.
  const std::uint64_t sinceFrameStart = std::uint64_t{FFrameSize} + FSkipped;
  // With N = 1024 and step 1536, 512 samples are skipped after a frame; FSkipped subtracts those
  // already skipped in earlier calls.
  return step > sinceFrameStart ? static_cast<std::uint32_t>(step - sinceFrameStart) : 0;
}

void TALChannelFrames::Push(const double* samples, std::uint32_t count, std::uint32_t step,
                            const TFrameHandler& onFrame) {
  // FFilled is read once here, so frames stay back to back through the whole call that completes
  // the first one.
  if (!FFilled) step = 0;
  const bool sliding = step > 0 && step < FFrameSize;
  const bool hopping = step >= FFrameSize;
  double* frame = FFrame->Modify();  // the channel's own buffer: never shared, never copied
  std::uint32_t offset = 0;
  while (offset < count) {
    // FSkipped of 0 means the window still holds the last frame, so its last N − step samples stay
    // and only step new ones are needed.
    if (FFill == 0 && sliding && FSkipped == 0) {
      // The window holds the last frame: move it on by one step.
      SLBasicDispatcher::ippsMove_64f(frame + step, frame,
                                      static_cast<std::int32_t>(FFrameSize - step));
      FFill = FFrameSize - step;
    } else if (FFill == 0 && hopping) {
      const std::uint32_t skip = std::min(SamplesToSkip(step), count - offset);
      FSkipped += skip;
      offset += skip;
      if (offset == count) return;
    }
    const std::uint32_t take = std::min(FFrameSize - FFill, count - offset);
    SLBasicDispatcher::ippsCopy_64f(samples + offset, frame + FFill,
                                    static_cast<std::int32_t>(take));
    FFill += take;
    offset += take;
    if (FFill < FFrameSize) return;
    FFill = 0;
    FSkipped = 0;
    FFilled = true;
    if (!onFrame(frame)) return;
  }
}

}  // namespace vx
