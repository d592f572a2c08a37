#pragma once
// The operations made straight on the components that the components leave
// to the user-interface thread, at random from a timer of that thread: on
// the window's capture (start, stop, Enabled, reopening on another device),
// output (Enabled, a device change, Flush), noise (start, stop) and player
// (a file opened, start, stop, seek, pause and resume, a file with an extreme
// header played, the file it plays rewritten in place in another format), as
// code behind the window's back would; and the extra components and channels
// (ExtraComponents.h) made, linked, unlinked, started, stopped and freed.
//
// Each timer tick runs a few operations and the next comes 0 to
// kLongestPauseMs later: hundreds of operations a second, while the window's
// own timers and the calls queued for the thread still get their turns
// between the ticks.
//
// Threads: the user-interface thread only.

#include <QTimer>
#include <cstdint>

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

class UiComponentOperations {
 public:
  static constexpr int kMaxBatch = 4;
  static constexpr int kLongestPauseMs = 2;

  UiComponentOperations(TfmMain& form, const SoundDevices& devices, const ScratchFiles& files,
                        ExtraComponents& extras, OperationLog& log, OperationLog::Slot& slot,
                        std::uint64_t seed);

  void Start();
  void Stop();

 private:
  void AddWindowOperations();
  void AddPlayerOperations();
  void AddExtraOperations();
  void RunBatch();

  TfmMain& form_;
  const SoundDevices& devices_;
  const ScratchFiles& files_;
  ExtraComponents& extras_;
  OperationLog& log_;
  OperationLog::Slot& slot_;
  Random random_;
  OperationTable table_;
  QTimer timer_;
};

}  // namespace vx::stress
