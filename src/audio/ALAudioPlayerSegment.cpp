/*
 * Reads and writes the segment's enabled flag and its two sample bounds inside sections of the
 * object's lock, and publishes all three as properties. Each bound's setter drags the other bound
 * along when it would pass it, so StartSample never exceeds StopSample.
 */
#include "audio/ALAudioPlayerSegment.h"

#include <algorithm>

#include "platform/runtime/Setters.h"

namespace vx {

bool TALAudioPlayerSegment::Enabled() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FEnabled;
}

void TALAudioPlayerSegment::SetEnabled(bool value) {
  runtime::Setter(Lock(), FEnabled, value);
}

std::int64_t TALAudioPlayerSegment::StartSample() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FStartSample;
}

void TALAudioPlayerSegment::SetStartSample(std::int64_t value) {
  // Example: with Start 0 and Stop 100, setting Start to 150 lifts Stop to max(100, 150) = 150, so
  // both bounds end at 150.
  runtime::SetterMin(Lock(), FStartSample, value, std::int64_t{0},
                     [this] { FStopSample = std::max(FStopSample, FStartSample); });
}

std::int64_t TALAudioPlayerSegment::StopSample() const {
  const runtime::LockSection section = Lock().ReadLock();
  return FStopSample;
}

void TALAudioPlayerSegment::SetStopSample(std::int64_t value) {
  // Setting Stop below Start pulls Start down to it: with Start 50, setting Stop to 20 gives Start
  // min(50, 20) = 20.
  runtime::SetterMin(Lock(), FStopSample, value, std::int64_t{0},
                     [this] { FStartSample = std::min(FStartSample, FStopSample); });
}

void TALAudioPlayerSegment::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Enabled", this, &TALAudioPlayerSegment::Enabled, &TALAudioPlayerSegment::SetEnabled);
  table.Add("StartSample", this, &TALAudioPlayerSegment::StartSample,
            &TALAudioPlayerSegment::SetStartSample);
  table.Add("StopSample", this, &TALAudioPlayerSegment::StopSample,
            &TALAudioPlayerSegment::SetStopSample);
}

}  // namespace vx
