#pragma once
// The health check of a stress run, on the user-interface thread while the
// workers are idle. It brings the window back to a known state and checks
// that the chain works in it:
//   1. the file source chosen with the tone's name and the player closed,
//      whatever the run or the check before left playing (the slow copy
//      would keep the mixer waiting for its late frames); every channel's
//      settings as the window had them at the start (extra channels silent),
//      spectrum Order, the noise's rate, levels and seed, the devices' names
//      and their alternatives' as they were, capture and noise running: the
//      mixer then delivers;
//   2. the mixer and every source restarted (the spectrum takes its Order at
//      a start), the tone file whole, the file source chosen with the tone's
//      name: the mixer delivers again, and the label does not show the tone
//      while the player is stopped;
//   3. Start pressed: the label shows the tone's frequency, "1033.59 Hz";
//   4. the copy of the tone whose reads fail for good (PlannedReads.h)
//      started: its failure is reported to the user and the player stops;
//   5. the copy whose reads fail for a while started: the failure is
//      reported, and after it the player plays on (its position advances, the
//      label shows the tone, the button reads "Stop");
//   6. with the slow copy (when the run has one) playing, each of Start,
//      Stop, a move of the position and the source choice, made while a read
//      of it is in progress, takes at most kActionLimit; the check leaves the
//      slow copy playing, so that the window's close meets a slow read too.
// What failed is printed with the state of the window and the mixer.
//
// The mixer's deliveries are counted by one more sink on its output, linked
// for the check's lifetime. Its time limits count the log's running time: a
// stack dump of the watchdog stands the whole process, the chain with it,
// still, and that time is no fault of the chain.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/ALAudioMixer.h"
#include "dataflow/ALOWAudioPins.h"
#include "platform/runtime/LockComponent.h"
#include "stress/ChannelSettings.h"
#include "stress/ExtraComponents.h"
#include "stress/OperationLog.h"
#include "stress/PlannedReads.h"
#include "stress/ScratchFiles.h"

namespace vx {
class TfmMain;
}

namespace vx::stress {

// Counts the buffers the mixer delivers, as one more sink after the window's own.
class MixedBuffers {
 public:
  explicit MixedBuffers(TALAudioMixer& mixer);
  std::int64_t Count() const { return count_; }

 private:
  runtime::ComponentPtr<runtime::TLockComponent> component_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  std::atomic<std::int64_t> count_ = 0;
  PinPtr<TALOWAudioSinkPin> pin_;
};

class HealthCheck {
 public:
  // Generous: a sanitizer slows the chain many times over.
  static constexpr std::chrono::seconds kFlowLimit{5};
  static constexpr std::chrono::seconds kToneLimit{20};
  static constexpr int kFlowBuffers = 10;
  // A user's action that waits no longer than this waits on no read.
  static constexpr std::chrono::milliseconds kActionLimit{1000};

  // Takes the window's settings as they are now as the known state.
  HealthCheck(TfmMain& form, const ScratchFiles& files, const PlannedReads& plans,
              ExtraComponents& extras, OperationLog& log, OperationLog::Slot& slot);

  // Prints what it found; answers whether the chain passed.
  bool Run(int number);
  // Whether a read of the slow copy is in progress within kToneLimit (none
  // without a slow copy).
  bool AwaitSlowRead();

 private:
  struct KnownState {
    std::array<ChannelSettings, 3> channels;
    std::int32_t order;
    double noiseRate;
    double noiseLow;
    double noiseHigh;
    std::uint32_t noiseSeed;
    std::vector<std::string> captureDevices;  // the name, then the alternatives'
    std::vector<std::string> outputDevices;
  };

  // Runs `step` as an operation of the user-interface thread.
  void Step(const char* name, const std::function<void()>& step);
  // The tone file chosen, the player stopped, closed and not paused.
  void ClosePlayer();
  void RestoreSettings();
  // Each step an operation of its own: one that fails leaves the others to run.
  void RestartChain();
  // The file source with its coefficients and title: a click on the source
  // already chosen changes nothing, so another is chosen first.
  void ChooseFileSource();
  // The file source and the tone file named in the field.
  void ChooseToneFile();
  // Names `path` in the field, after an empty name, so that the player takes
  // it whatever it had once its existence check answers (AwaitFileCheck).
  void NameFile(const std::string& path);
  // Waits for the answer of the window's existence check of the named file.
  void AwaitFileCheck();
  // True once `condition` holds, false when it still does not after `limit`
  // of the log's running time: a stack dump that stood the process still
  // inside the window does not count (OperationLog.h). `seconds`, if given,
  // gets the running time the wait took.
  bool Await(const std::function<bool()>& condition, std::chrono::seconds limit,
             double* seconds = nullptr) const;
  // Empty when the mixer delivered kFlowBuffers within kFlowLimit, else what failed.
  std::string AwaitFlow(const std::string& when);
  std::string PlayTone(double& seconds);
  std::string DescribeState() const;

  // The file source chosen with the planned copy `path` whole, the player
  // closed, and Start pressed; empty when the press took at most
  // kActionLimit, else what it took.
  std::string StartPlanned(const char* name, const std::string& path);
  // How many of the window's reports name the file `path`.
  std::uint64_t ReportsNaming(const std::string& path) const;
  std::string CheckFailingForGood();
  std::string CheckFailingForAWhile();
  std::string CheckSlowFile();
  // Runs `action` as the operation `name`; empty when it took at most
  // kActionLimit, else what it took.
  std::string TimedAction(const char* name, const std::function<void()>& action);

  TfmMain& form_;
  const ScratchFiles& files_;
  const PlannedReads& plans_;
  ExtraComponents& extras_;
  OperationLog& log_;
  OperationLog::Slot& slot_;
  const KnownState known_;
  MixedBuffers mixed_;
};

}  // namespace vx::stress
