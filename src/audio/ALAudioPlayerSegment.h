#pragma once
// The play segment of a player: when enabled, play runs from StartSample to
// StopSample (both counted from the start of the file, both included) instead
// of over the whole file. The two stay ordered: setting one moves the other
// when it would pass it.

#include <cstdint>

#include "platform/runtime/LockPersistent.h"

namespace vx {

class TALAudioPlayerSegment : public runtime::TLockPersistent {
 public:
  using TLockPersistent::TLockPersistent;

  bool Enabled() const;
  void SetEnabled(bool value);
  // Raised to at least 0; a smaller StopSample is raised to it.
  std::int64_t StartSample() const;
  void SetStartSample(std::int64_t value);
  // Raised to at least 0; a larger StartSample is lowered to it.
  std::int64_t StopSample() const;
  void SetStopSample(std::int64_t value);
  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FEnabled = false;
  std::int64_t FStartSample = 0;
  std::int64_t FStopSample = 100;
};

}  // namespace vx
