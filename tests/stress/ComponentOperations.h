#pragma once
// The operations the worker threads make straight on the components, which
// guard themselves with their locks: on the window's capture, output, player,
// noise, mixer channels and spectrum (never freeing them: the window holds
// them), on the sound devices (faults), on the scratch files, and on the
// extra components and channels, which they also make and free.
//
// Threads: any number of workers at once; each brings its own generator.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "stress/ExtraComponents.h"
#include "stress/OperationLog.h"
#include "stress/Random.h"
#include "stress/ScratchFiles.h"
#include "stress/SoundDevices.h"

namespace vx {
class TfmMain;
}

namespace vx::stress {

class ComponentOperations {
 public:
  ComponentOperations(TfmMain& form, const SoundDevices& devices, const ScratchFiles& files,
                      ExtraComponents& extras);

  // One operation, chosen at random by weight, run through `log` on the thread of `slot`.
  void RunOne(Random& random, OperationLog& log, OperationLog::Slot& slot) const;

 private:
  struct Operation {
    const char* name;
    int weight;
    std::function<void(Random&)> run;
  };

  void AddWindowOperations();
  void AddPlayerOperations();
  void AddChannelOperations();
  void AddExtraOperations();
  // `work` on a channel of the window or an extra one.
  void OnAnyChannel(Random& random,
                    const std::function<void(TALAudioMixerChannelItem&)>& work) const;

  TfmMain& form_;
  const SoundDevices& devices_;
  const ScratchFiles& files_;
  ExtraComponents& extras_;
  std::array<TALAudioMixerChannelItem*, 3> window_channels_{};  // never deleted
  std::vector<Operation> operations_;                           // fixed once made
  std::vector<std::int64_t> weight_ends_;  // running sums of the weights, fixed
};

}  // namespace vx::stress
