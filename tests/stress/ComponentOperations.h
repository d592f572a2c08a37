#pragma once
// The operations the worker threads make on the components: those that the
// components let any thread make, as they take the component's lock or read
// shared state that is atomic. On the window's components: the mixer
// channels' settings (also of the extra channels), the spectrum's Order, the
// noise's rate, levels and seed (also of the extra noise), the devices' names
// and their alternatives' names, and reads of Enabled and of the channels'
// queues. Besides them: the sound devices' faults and the scratch files cut,
// replaced and restored. Starting, stopping, opening, making and freeing are
// the user-interface thread's (UiComponentOperations.h).
//
// Threads: any number of workers at once; each brings its own generator. The
// constructor, on the user-interface thread, gives each window device
// kAlternatives alternatives named "Default", which the workers rename.

#include <array>

#include "stress/ExtraComponents.h"
#include "stress/OperationLog.h"
#include "stress/OperationTable.h"
#include "stress/Random.h"
#include "stress/ScratchFiles.h"
#include "stress/SoundDevices.h"

namespace vx {
class TfmMain;
}

namespace vx::stress {

class ComponentOperations {
 public:
  static constexpr int kAlternatives = 2;

  ComponentOperations(TfmMain& form, const SoundDevices& devices, const ScratchFiles& files,
                      ExtraComponents& extras);

  // One operation, chosen at random by weight, run through `log` on the thread of `slot`.
  void RunOne(Random& random, OperationLog& log, OperationLog::Slot& slot) const {
    table_.RunOne(random, log, slot);
  }

 private:
  void AddWindowOperations();
  void AddDeviceOperations();
  void AddChannelOperations();
  // `work` on a channel of the window or an extra one.
  void OnAnyChannel(Random& random,
                    const std::function<void(TALAudioMixerChannelItem&)>& work) const;

  TfmMain& form_;
  const SoundDevices& devices_;
  const ScratchFiles& files_;
  ExtraComponents& extras_;
  std::array<TALAudioMixerChannelItem*, 3> window_channels_{};  // never deleted
  OperationTable table_;
};

}  // namespace vx::stress
