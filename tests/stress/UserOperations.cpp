/*
 * Holds a fixed list of user actions on the window's controls, each with a weight and an optional
 * test of whether it can be reached. One action is run per tick of a single-shot timer on the
 * user-interface thread. Each tick draws among the actions reachable at that moment and runs it
 * through the operation log under the thread's slot. It then restarts the timer with a delay of 0
 * to kLongestPauseMs ms, so Stop ends the chain.
 */
#include "stress/UserOperations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "app/frmMain.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/RangeSlider.h"
#include "stress/UserInput.h"

namespace vx::stress {

namespace {

// Between two user operations: as quick as hands are, and quicker.
constexpr int kLongestPauseMs = 40;
// The keys that move through a closed drop-down list.
constexpr Qt::Key kListKeys[] = {Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down};

}  // namespace

UserOperations::UserOperations(TfmMain& form, const ScratchFiles& files, OperationLog& log,
                               OperationLog::Slot& slot, std::uint64_t seed)
    : form_(form), files_(files), log_(log), slot_(slot), random_(seed) {
  // Reachable to the user.
  const auto reachable = [this](const QWidget* control) {
    return
        [this, control] { return control->isVisibleTo(&form_.Window()) && control->isEnabled(); };
  };
  operations_ = {
      {"ui.source-capture", 2, {}, [this] { Click(*form_.rbAudioIn); }},
      {"ui.source-noise", 2, {}, [this] { Click(*form_.rbWhiteNoise); }},
      {"ui.source-file", 2, {}, [this] { Click(*form_.rbFileWave); }},
      {"ui.device", 2, reachable(form.cbAudioInDevices),
       [this] { PressKey(*form_.cbAudioInDevices, Pick(random_, kListKeys)); }},
      {"ui.monitoring", 2, {}, [this] { Click(*form_.cbMonitor); }},
      // A name chosen through the browse button, or typed.
      {"ui.file-name", 2, reachable(form.edAudioFileName),
       [this] {
         form_.edAudioFileName->SetFileName(QString::fromStdString(files_.AnyName(random_)));
       }},
      {"ui.file-name-extreme", 1, reachable(form.edAudioFileName),
       [this] {
         form_.edAudioFileName->SetFileName(QString::fromStdString(files_.AnyExtreme(random_)));
       }},
      {"ui.file-start", 3, reachable(form.btnAudioFileStart),
       [this] { Click(*form_.btnAudioFileStart); }},
      {"ui.hold", 1, {}, [this] { Click(*form_.btnHold); }},
      {"ui.grey-scale", 1, {}, [this] { Click(*form_.cbWFDispGray); }},
      {"ui.levels",
       1,
       {},
       [this] {
         // The two ends are drawn independently, so the left position may land above the right
         // one.
         form_.tbWFLevelsRange->SetPositionLeft(Between(random_, 0, 1000));
         form_.tbWFLevelsRange->SetPositionRight(Between(random_, 0, 1000));
       }},
  };
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    RunOne();
    timer_.start(Between(random_, 0, kLongestPauseMs));
  });
}

void UserOperations::Start() {
  timer_.start(0);
}

void UserOperations::Stop() {
  timer_.stop();
}

void UserOperations::RunOne() {
  int total = 0;
  std::vector<const Operation*> reachable;
  for (const Operation& operation : operations_) {
    // An empty reachable test means the action can always be run.
    if (operation.reachable && !operation.reachable()) continue;
    reachable.push_back(&operation);
    total += operation.weight;
  }
  // Weighted draw, taken only among the reachable actions. With weights 2, 2 and 3 the total is 7
  // and the point falls from 0 to 6. Point 5 becomes 3 after the first weight, 1 after the second
  // and -2 after the third, so the third action runs.
  int point = Between(random_, 0, total - 1);
  for (const Operation* operation : reachable) {
    point -= operation->weight;
    if (point < 0) {
      log_.Run(slot_, operation->name, operation->run);
      return;
    }
  }
}

}  // namespace vx::stress
