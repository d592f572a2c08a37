/*
 * Runs the stress run's health check. It puts back the window settings taken at construction,
 * restarts the chain and drives the window's controls as a user would. Each stage is judged by the
 * buffers the mixer delivers, the frequency label, the file button and the planned-read counters.
 * Each stage answers an empty string when it passes, or lines saying what failed; Run joins them
 * and prints either a pass line or the failures followed by DescribeState. Every wait goes through
 * Await, which runs the event loop until a condition holds or a limit of the log's running time
 * passes. Steps that change the window run as named operations of the log.
 */
#include "stress/HealthCheck.h"

#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/frmMain.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioOut.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/PacedLabel.h"
#include "spectrum/ALSpectrum.h"
#include "stress/EventLoopWait.h"
#include "stress/Tone.h"
#include "stress/UserInput.h"

namespace vx::stress {

namespace {

// Compared as exact text with the label's caption, both to see the tone shown and to see it gone.
const QString kToneCaption = QStringLiteral("1033.59 Hz");
// Between two clicks of the file checks: the calls queued for the window run.
constexpr std::chrono::milliseconds kBetweenActions{100};

// No bounds check: the callers pass 0, 1 and 2, the window's three channels.
TALAudioMixerChannelItem& Channel(TfmMain& form, int index) {
  return form.ALAudioMixer1->Channels()[index];
}

// The device's own name comes first and alternative i's name at i + 1, the order SetDeviceNames
// writes them back in.
std::vector<std::string> DeviceNames(TALAudioDevice& device) {
  std::vector<std::string> names{device.DeviceName()};
  for (int i = 0; i < device.AlternativeDevices().Count(); ++i) {
    names.push_back(
        static_cast<TALAudioDeviceItem&>(device.AlternativeDevices().Item(i)).DeviceName());
  }
  return names;
}

// The device's alternatives are as many as when `names` were taken.
void SetDeviceNames(TALAudioDevice& device, const std::vector<std::string>& names) {
  // names must hold at least one entry more than the device has alternatives now.
  device.SetDeviceName(names[0]);
  for (int i = 0; i < device.AlternativeDevices().Count(); ++i) {
    static_cast<TALAudioDeviceItem&>(device.AlternativeDevices().Item(i))
        .SetDeviceName(names[static_cast<std::size_t>(i) + 1]);
  }
}

double Seconds(Clock::duration time) {
  return std::chrono::duration<double>(time).count();
}

// What a check that took `seconds` longer than its running time says of it.
std::string StoodStill(double seconds) {
  // Differences under 0.05 s go unsaid. A check of 12.3 s wall time with 9.1 s of running time
  // reads ", 3.2 s of it with the process stood still for stack dumps".
  if (seconds < 0.05) return {};
  char text[80];
  std::snprintf(text, sizeof text, ", %.1f s of it with the process stood still for stack dumps",
                seconds);
  return text;
}

}  // namespace

// The sink pin sits on a lock component of its own. Its callback counts only supplied-buffer
// operations, one per buffer the mixer delivers, and answers a default result to every
// notification.
MixedBuffers::MixedBuffers(TALAudioMixer& mixer)
    : pin_(NewPin<TALOWAudioSinkPin>(component_.get(), component_->LockPtr(),
                                     [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                                            const IOWNotifyOperation& operation) {
                                       if (operation->IsType<TOWSuppliedBufferOperation>())
                                         ++count_;
                                       return TOWNotifyResult();
                                     })) {
  // Linked once here and never unlinked in this file, so counting starts as soon as the
  // HealthCheck is built.
  mixer.OutputPin().Connect(*pin_);
}

// known_ is read from the window now, at construction, and is what RestoreSettings puts back on
// every run.
HealthCheck::HealthCheck(TfmMain& form, const ScratchFiles& files, const PlannedReads& plans,
                         ExtraComponents& extras, OperationLog& log, OperationLog::Slot& slot)
    : form_(form),
      files_(files),
      plans_(plans),
      extras_(extras),
      log_(log),
      slot_(slot),
      known_{{ChannelSettings::Of(Channel(form, 0)), ChannelSettings::Of(Channel(form, 1)),
              ChannelSettings::Of(Channel(form, 2))},
             form.ALSpectrum1->Order(),
             form.SLRandomGen1->SampleRate(),
             form.SLRandomGen1->Low(),
             form.SLRandomGen1->High(),
             form.SLRandomGen1->Seed(),
             DeviceNames(form.ALAudioIn1->Device()),
             DeviceNames(form.ALAudioOut1->Device())},
      mixed_(*form.ALAudioMixer1) {}

bool HealthCheck::Run(int number) {
  const auto started = Clock::now();
  // RunningTime is in nanoseconds of the log's running time; the start value lets the end tell
  // wall time from running time.
  const std::int64_t runningAtStart = log_.RunningTime();
  std::string failures;
  // Whatever the run or the check before left playing (the slow copy, whose
  // late frames keep the mixer waiting), each check starts from the tone.
  Step("check.close-player", [this] { ClosePlayer(); });
  Step("check.restore-settings", [this] { RestoreSettings(); });
  Step("check.run-capture", [this] {
    if (!form_.ALAudioIn1->Enabled()) form_.ALAudioIn1->Start();
  });
  Step("check.run-noise", [this] {
    if (!form_.SLRandomGen1->IsRunning()) form_.SLRandomGen1->Start();
  });
  // Each stage adds its failure lines and the run goes on, so one failure does not hide the next.
  failures += AwaitFlow("with the settings restored and capture and noise running");
  RestartChain();
  Step("check.choose-tone-file", [this] { ChooseToneFile(); });
  // The next flow is judged only once the window has answered its existence check of the tone
  // file.
  AwaitFileCheck();
  failures += AwaitFlow("after the restart, with the file source chosen");
  double toneSeconds = 0;
  // toneSeconds gets the running time from Start until the label showed the tone.
  failures += PlayTone(toneSeconds);
  failures += CheckFailingForGood();
  failures += CheckFailingForAWhile();
  // Runs only when the run has a slow copy, and leaves that copy playing.
  if (!files_.SlowPath().empty()) failures += CheckSlowFile();

  const double took = Seconds(Clock::now() - started);
  const std::string stood =
      StoodStill(took - Seconds(std::chrono::nanoseconds(log_.RunningTime() - runningAtStart)));
  if (failures.empty()) {
    std::printf(
        "health check %d: passed (the tone shown %.1f s after Start; the check took %.1f s%s)\n",
        number, toneSeconds, took, stood.c_str());
  } else {
    std::printf("health check %d: FAILED (it took %.1f s%s)\n%s  state:\n%s", number, took,
                stood.c_str(), failures.c_str(), DescribeState().c_str());
  }
  // Flushed so the verdict is written out before the run goes on.
  std::fflush(stdout);
  return failures.empty();
}

void HealthCheck::Step(const char* name, const std::function<void()>& step) {
  log_.Run(slot_, name, step);
}

void HealthCheck::RestoreSettings() {
  for (int i = 0; i < 3; ++i) {
    known_.channels[static_cast<std::size_t>(i)].ApplyTo(Channel(form_, i));
  }
  ChannelSettings silent = known_.channels[0];
  // The extra channels get channel 0's known settings with coefficient 0, so they add nothing to
  // the mix.
  silent.coefficient = 0;
  // SetChannels needs the workers idle, as they are while the check runs.
  extras_.SetChannels(silent);
  form_.ALSpectrum1->SetOrder(known_.order);
  TSLRandomGen& noise = *form_.SLRandomGen1;
  noise.SetSampleRate(known_.noiseRate);
  noise.SetLow(known_.noiseLow);
  noise.SetHigh(known_.noiseHigh);
  noise.SetSeed(known_.noiseSeed);
  SetDeviceNames(form_.ALAudioIn1->Device(), known_.captureDevices);
  SetDeviceNames(form_.ALAudioOut1->Device(), known_.outputDevices);
}

void HealthCheck::ClosePlayer() {
  // With the tone file chosen the button takes a click, as a user's would;
  // a missing file leaves it disabled, however it reads.
  ChooseToneFile();
  // Clicked only while the button reads Stop, so this click never starts the player.
  if (form_.btnAudioFileStart->text() == QStringLiteral("Stop")) Click(*form_.btnAudioFileStart);
  // Closed, the player opens the tone anew at Start and announces its stream
  // to the restarted mixer, whatever the operations left it with; and going
  // on after a pause makes no frame then.
  form_.ALWavePlayer1->Stop();
  form_.ALWavePlayer1->Close();
  form_.ALWavePlayer1->SetPaused(false);
}

void HealthCheck::RestartChain() {
  Step("check.stop-mixer", [this] { form_.ALAudioMixer1->Stop(); });
  Step("check.restart-capture", [this] {
    form_.ALAudioIn1->Stop();
    form_.ALAudioIn1->Start();
  });
  Step("check.restart-noise", [this] {
    form_.SLRandomGen1->Stop();
    form_.SLRandomGen1->Start();
  });
}

void HealthCheck::ChooseFileSource() {
  if (form_.rbFileWave->isChecked()) Click(*form_.rbAudioIn);
  Click(*form_.rbFileWave);
}

void HealthCheck::ChooseToneFile() {
  files_.RestoreTone();
  ChooseFileSource();
  NameFile(files_.TonePath());
}

void HealthCheck::NameFile(const std::string& path) {
  form_.edAudioFileName->SetFileName(QString());
  form_.edAudioFileName->SetFileName(QString::fromStdString(path));
}

void HealthCheck::AwaitFileCheck() {
  // A timeout goes unreported here; the waits that follow judge the outcome.
  Await([this] { return !form_.FileCheckPending(); }, kFlowLimit);
}

bool HealthCheck::Await(const std::function<bool()>& condition, std::chrono::seconds limit,
                        double* seconds) const {
  // The deadline counts from here, so seconds covers the whole wait, up to when the condition held
  // or the limit passed.
  const RunningDeadline deadline(log_, limit);
  const bool met = RunEventsUntil(condition, [&deadline] { return deadline.Passed(); });
  if (seconds != nullptr) *seconds = Seconds(deadline.Taken());
  return met;
}

std::string HealthCheck::AwaitFlow(const std::string& when) {
  const std::int64_t before = mixed_.Count();
  // With before at 500 the wait needs 510; if only 503 arrive, the line reads "the mixer delivered
  // 3 buffers in 5 s ...".
  if (Await([&] { return mixed_.Count() >= before + kFlowBuffers; }, kFlowLimit)) return {};
  return "  the mixer delivered " + std::to_string(mixed_.Count() - before) + " buffers in " +
         std::to_string(kFlowLimit.count()) + " s " + when + "\n";
}

std::string HealthCheck::PlayTone(double& seconds) {
  std::string failures;
  // The restarted chain's results reach the label at its next refresh: the
  // tone played before the check may be the newest for that long.
  const bool toneGone = Await([&] { return form_.lblFreq->Caption() != kToneCaption; }, kFlowLimit);
  // Read after the wait, so a failure shows what the label held just before Start.
  const QString before = form_.lblFreq->Caption();
  if (!toneGone) failures += "  the label kept showing the tone with the player stopped\n";
  QPushButton& start = *form_.btnAudioFileStart;
  // The button must read Start, be enabled and be visible in the window; otherwise no click is
  // made, and the failure names its text and state.
  if (start.text() != QStringLiteral("Start") || !start.isEnabled() ||
      !start.isVisibleTo(&form_.Window())) {
    return failures + "  the file button cannot start the file (it reads \"" +
           start.text().toStdString() + "\", " + (start.isEnabled() ? "enabled" : "disabled") +
           ")\n";
  }
  Step("check.press-start", [&start] { Click(start); });
  // Taken after the click. The tone counts as shown only with the right caption and kFlowBuffers
  // more buffers, so a stale caption with a still mixer fails.
  const std::int64_t mixedAtStart = mixed_.Count();
  const bool shown = Await(
      [&] {
        return form_.lblFreq->Caption() == kToneCaption &&
               mixed_.Count() >= mixedAtStart + kFlowBuffers;
      },
      kToneLimit, &seconds);
  if (!shown) {
    failures += "  the label read \"" + form_.lblFreq->Caption().toStdString() + "\" " +
                std::to_string(kToneLimit.count()) + " s after Start (before Start: \"" +
                before.toStdString() + "\")\n";
  }
  return failures;
}

std::string HealthCheck::StartPlanned(const char* name, const std::string& path) {
  Step(name, [this, &path] {
    // The planned copies are made whole again, and the player is stopped, closed and unpaused as
    // in ClosePlayer before the new name goes in.
    files_.RestorePlanned();
    if (form_.btnAudioFileStart->text() == QStringLiteral("Stop")) Click(*form_.btnAudioFileStart);
    form_.ALWavePlayer1->Stop();
    form_.ALWavePlayer1->Close();
    form_.ALWavePlayer1->SetPaused(false);
    ChooseFileSource();
    NameFile(path);
  });
  // The player takes the new name only after the window's existence check answers.
  AwaitFileCheck();
  // The stop's report to the window comes first, as it would before a user's next click.
  RunEventsFor(kBetweenActions);
  // Started on another file, the check would judge that file's reads.
  if (const std::string chosen = form_.ALWavePlayer1->FileName(); chosen != path) {
    return "  the name " + path + " did not reach the player, which keeps " + chosen +
           " (the field reads \"" + form_.edAudioFileName->FileName().toStdString() + "\", " +
           (form_.edAudioFileName->isEnabled() ? "enabled" : "locked") + ")\n";
  }
  // The press is timed against kActionLimit, and that result is the answer once the name has
  // reached the player.
  return TimedAction("check.press-start", [this] { Click(*form_.btnAudioFileStart); });
}

std::uint64_t HealthCheck::ReportsNaming(const std::string& path) const {
  // Only the file name is matched, as a substring of each report, and each report's times are
  // summed. With reports {"x.wav: read failed": 3}, a path ending in x.wav gives 3.
  const std::string name = std::filesystem::path(path).filename().string();
  std::uint64_t count = 0;
  for (const auto& [message, times] : log_.Reports()) {
    if (message.find(name) != std::string::npos) count += times;
  }
  return count;
}

std::string HealthCheck::CheckFailingForGood() {
  const std::string& path = files_.FailingForGoodPath();
  const PlannedReads::Counts& counts = plans_.Of(path);
  // Counters and reports are taken before Start, so failures and reports from earlier do not
  // satisfy the waits.
  const std::int64_t failedBefore = counts.failed;
  const std::uint64_t reportedBefore = ReportsNaming(path);
  std::string failures = StartPlanned("check.start-failing-for-good", path);
  // Without a failed read the later stages mean nothing, so the check ends here.
  if (!Await([&] { return counts.failed > failedBefore; }, kToneLimit)) {
    return failures + "  no read of the file failing for good failed within " +
           std::to_string(kToneLimit.count()) + " s of Start\n";
  }
  double seconds = 0;
  // seconds is the running time from the failed read being seen until the player stops and the
  // button reads Start again.
  if (!Await(
          [&] {
            return !form_.ALWavePlayer1->Enabled() &&
                   form_.btnAudioFileStart->text() == QStringLiteral("Start");
          },
          kToneLimit, &seconds)) {
    failures += "  the player still played " + std::to_string(kToneLimit.count()) +
                " s after the reads of its file began to fail for good\n";
  }
  if (!Await([&] { return ReportsNaming(path) > reportedBefore; }, kFlowLimit)) {
    failures += "  no report of the reads failing for good reached the user\n";
  }
  if (failures.empty()) {
    std::printf(
        "  the file failing for good: reported, and the player stopped %.1f s after its "
        "first failing read\n",
        seconds);
  }
  return failures;
}

std::string HealthCheck::CheckFailingForAWhile() {
  const std::string& path = files_.FailingForAWhilePath();
  const PlannedReads::Counts& counts = plans_.Of(path);
  const std::int64_t recoveredBefore = counts.recovered;
  const std::uint64_t reportedBefore = ReportsNaming(path);
  std::string failures = StartPlanned("check.start-failing-for-a-while", path);
  TALWavePlayer& player = *form_.ALWavePlayer1;
  // Nothing after a recovery can be judged if none was counted, so the check ends here, saying
  // whether the player still plays.
  if (!Await([&] { return counts.recovered > recoveredBefore; }, kToneLimit)) {
    return failures + "  the reads of the file failing for a while did not recover within " +
           std::to_string(kToneLimit.count()) + " s of Start (the player " +
           (player.Enabled() ? "plays" : "stopped") + ")\n";
  }
  if (!Await([&] { return ReportsNaming(path) > reportedBefore; }, kFlowLimit)) {
    failures += "  no report of the reads failing for a while reached the user\n";
  }
  // Half a second of the tone's rate played on after the recovery.
  const std::int64_t recoveredAt = player.CurrentSample();
  // recoveredAt was read after the report wait, so the half second counts from then; position and
  // label must both hold at once.
  const bool playsOn = Await(
      [&] {
        return player.CurrentSample() >= recoveredAt + kToneRate / 2 &&
               form_.lblFreq->Caption() == kToneCaption;
      },
      kToneLimit);
  // Besides playing on, the player must still be enabled and the button must read Stop.
  if (!playsOn || !player.Enabled() || form_.btnAudioFileStart->text() != QStringLiteral("Stop")) {
    failures += "  after its reads recovered the player did not play on (sample " +
                std::to_string(player.CurrentSample()) + ", " + std::to_string(recoveredAt) +
                " at the recovery; label \"" + form_.lblFreq->Caption().toStdString() +
                "\"; player " + (player.Enabled() ? "enabled" : "stopped") + ")\n";
  }
  if (failures.empty()) {
    std::printf(
        "  the file failing for a while: reported, and it played on after %lld failing "
        "reads\n",
        static_cast<long long>(counts.failed.load()));
  }
  return failures;
}

std::string HealthCheck::TimedAction(const char* name, const std::function<void()>& action) {
  // Sampled before the action, so the message tells whether a slow read was in progress when the
  // action began.
  const bool inRead = !files_.SlowPath().empty() && plans_.Of(files_.SlowPath()).inProgress > 0;
  const RunningDeadline deadline(log_, kActionLimit);
  Step(name, action);
  // Passed means the step took more than kActionLimit of running time. A 1500 ms step against the
  // 1000 ms limit reads "  name took 1500 ms".
  if (!deadline.Passed()) return {};
  char text[160];
  std::snprintf(text, sizeof text, "  %s took %.0f ms%s\n", name,
                std::chrono::duration<double, std::milli>(deadline.Taken()).count(),
                inRead ? " while a slow read was in progress" : "");
  return text;
}

bool HealthCheck::AwaitSlowRead() {
  if (files_.SlowPath().empty()) return false;
  const PlannedReads::Counts& counts = plans_.Of(files_.SlowPath());
  // inProgress is read through the reference on each pass of the event loop, so each pass sees the
  // current count.
  return Await([&] { return counts.inProgress > 0; }, kToneLimit);
}

std::string HealthCheck::CheckSlowFile() {
  QPushButton& button = *form_.btnAudioFileStart;
  // Clicks only while the button reads the given text, so a state already changed by a queued call
  // is not toggled back.
  const auto clickReading = [&button](const char* text) {
    return [&button, text] {
      if (button.text() == QString::fromLatin1(text)) Click(button);
    };
  };
  std::string failures;
  // On a timeout it adds the failure and answers false, which ends the check, since a timed action
  // with no read in progress proves nothing.
  const auto awaitRead = [&](const char* before) {
    if (AwaitSlowRead()) return true;
    failures += std::string("  no read of the slow file was in progress within ") +
                std::to_string(kToneLimit.count()) + " s " + before + "\n";
    return false;
  };
  const std::string& path = files_.SlowPath();
  failures += StartPlanned("check.start-slow", path);
  if (!awaitRead("of Start")) return failures;
  failures += TimedAction("check.slow.position", [this] {
    // Reading the position back makes the timed action cover a read of it as well as the move.
    form_.ALWavePlayer1->SetCurrentSample(0);
    (void)form_.ALWavePlayer1->CurrentSample();
  });
  if (!awaitRead("after the move of the position")) return failures;
  failures += TimedAction("check.slow.stop", clickReading("Stop"));
  RunEventsFor(kBetweenActions);
  // The stopped stream's read may still be in progress: a start must not wait on it.
  failures += TimedAction("check.slow.start", clickReading("Start"));
  if (!awaitRead("of the second Start")) return failures;
  // Capture and then the file source are chosen, each click timed on its own.
  failures += TimedAction("check.slow.source-capture", [this] { Click(*form_.rbAudioIn); });
  RunEventsFor(kBetweenActions);
  failures += TimedAction("check.slow.source-file", [this] { Click(*form_.rbFileWave); });
  // The player's stop reaches the button as a queued call.
  Await([&button] { return button.text() == QStringLiteral("Start"); }, kFlowLimit);
  failures += TimedAction("check.slow.start-again", clickReading("Start"));
  // The answer is not needed: nothing follows, and a timeout has already added its failure line.
  awaitRead("of the third Start");
  if (failures.empty()) {
    std::printf(
        "  the slow file: Start, Stop, the position and the source choice each took at "
        "most %lld ms during its reads\n",
        static_cast<long long>(kActionLimit.count()));
  }
  return failures;
}

std::string HealthCheck::DescribeState() const {
  std::ostringstream state;
  const auto yes = [](bool value) { return value ? "yes" : "no"; };
  TALWavePlayer& player = *form_.ALWavePlayer1;
  TALAudioMixer& mixer = *form_.ALAudioMixer1;
  state << "    label \"" << form_.lblFreq->Caption().toStdString() << "\", file button \""
        << form_.btnAudioFileStart->text().toStdString() << "\", file source chosen "
        << yes(form_.rbFileWave->isChecked()) << '\n'
        << "    player: enabled " << yes(player.Enabled()) << ", opened " << yes(player.Opened())
        << ", paused " << yes(player.Paused()) << ", sample " << player.CurrentSample() << " of "
        << player.SamplesCount() << ", file " << player.FileName() << '\n'
        << "    capture enabled " << yes(form_.ALAudioIn1->Enabled()) << ", noise running "
        << yes(form_.SLRandomGen1->IsRunning()) << " at " << form_.SLRandomGen1->SampleRate()
        << " Hz from " << form_.SLRandomGen1->Low() << " to " << form_.SLRandomGen1->High()
        << ", output enabled " << yes(form_.ALAudioOut1->Enabled()) << ", spectrum Order "
        << form_.ALSpectrum1->Order() << '\n'
        << "    mixer: running " << yes(mixer.IsRunning()) << " at " << mixer.CalculatedRate()
        << " Hz, " << mixed_.Count() << " buffers delivered in all; " << extras_.Describe() << '\n';
  // Lists every channel of the mixer, extra ones included, with its settings and its input pin's
  // state.
  for (int i = 0; i < mixer.Channels().Count(); ++i) {
    const TALAudioMixerChannelItem& channel = mixer.Channels()[i];
    const TALOWQueuedAudioSinkPin& pin = channel.InputPin();
    state << "    channel " << i << ": coefficient " << channel.Coefficient() << ", enabled "
          << yes(channel.Enabled()) << ", wait "
          << (channel.WaitForDataBefore() == TSLMixerChannelWaitType::cwStart ? "cwStart"
                                                                              : "cwNone")
          << ", max " << channel.MaxSamples() << ", underfeed " << yes(channel.AllowUnderfeed())
          << ", prefill " << channel.PrefillInterval() << " ms; linked " << yes(pin.IsConnected())
          << ", running " << yes(pin.IsRunning()) << ", streaming " << yes(pin.IsStreaming())
          << ", ignored " << yes(pin.IsIgnored()) << ", delayed " << yes(pin.IsDelayed())
          << ", data " << yes(pin.DataAdded()) << ", queued " << pin.CollectedSamples() << " of "
          << pin.NeededSamples() << " needed, prefill left " << pin.PrefillCount() << '\n';
  }
  return state.str();
}

}  // namespace vx::stress
