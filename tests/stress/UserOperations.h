#pragma once
// What a user does to the window during a stress run, at random, from a timer
// of the user-interface thread: the source buttons, the device list, the
// monitoring box, the file name (now and then one of a file with an extreme
// header) and its Start/Stop button, hold, grey scale and the level slider.
// Only what a user could reach is done: a control that is hidden is left
// alone.
//
// Threads: the user-interface thread only.

#include <QTimer>
#include <functional>
#include <vector>

#include "stress/OperationLog.h"
#include "stress/Random.h"
#include "stress/ScratchFiles.h"

namespace vx {
class TfmMain;
}

namespace vx::stress {

class UserOperations {
 public:
  UserOperations(TfmMain& form, const ScratchFiles& files, OperationLog& log,
                 OperationLog::Slot& slot, std::uint64_t seed);

  void Start();
  void Stop();

 private:
  struct Operation {
    const char* name;
    int weight;
    std::function<bool()> reachable;  // empty: always
    std::function<void()> run;
  };

  void RunOne();

  TfmMain& form_;
  const ScratchFiles& files_;
  OperationLog& log_;
  OperationLog::Slot& slot_;
  Random random_;
  std::vector<Operation> operations_;
  QTimer timer_;
};

}  // namespace vx::stress
