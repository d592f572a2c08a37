#pragma once
// A sink on a mixer's output that counts the buffers the mixer supplies, and
// the host component whose lock the benchmark's own pins share with it.

#include <cstdint>

#include "audio/ALAudioMixer.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/Component.h"

namespace vx::bench {

class MixCounter {
 public:
  explicit MixCounter(TALAudioMixer& mixer)
      : sink_(NewPin<TALOWAudioSinkPin>(host_.get(), host_->LockPtr(),
                                        [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                                               const IOWNotifyOperation& op) {
                                          if (op->IsType<TOWSuppliedBufferOperation>()) ++mixes_;
                                          return TOWNotifyResult();
                                        })) {
    mixer.OutputPin().Connect(*sink_);
  }

  std::int64_t Mixes() const { return mixes_; }
  runtime::TLockComponent& Host() const { return *host_; }

 private:
  const runtime::ComponentPtr<runtime::TLockComponent> host_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  std::int64_t mixes_ = 0;
  const PinPtr<TALOWAudioSinkPin> sink_;
};

}  // namespace vx::bench
