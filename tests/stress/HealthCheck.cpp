#include "stress/HealthCheck.h"

#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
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
#include "stress/UserInput.h"

namespace vx::stress {

namespace {

const QString kToneCaption = QStringLiteral("1033.59 Hz");

TALAudioMixerChannelItem& Channel(TfmMain& form, int index) {
  return form.ALAudioMixer1->Channels()[index];
}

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
  if (seconds < 0.05) return {};
  char text[80];
  std::snprintf(text, sizeof text, ", %.1f s of it with the process stood still for stack dumps",
                seconds);
  return text;
}

}  // namespace

MixedBuffers::MixedBuffers(TALAudioMixer& mixer)
    : pin_(NewPin<TALOWAudioSinkPin>(component_.get(), component_->LockPtr(),
                                     [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                                            const IOWNotifyOperation& operation) {
                                       if (operation->IsType<TOWSuppliedBufferOperation>())
                                         ++count_;
                                       return TOWNotifyResult();
                                     })) {
  mixer.OutputPin().Connect(*pin_);
}

HealthCheck::HealthCheck(TfmMain& form, const ScratchFiles& files, ExtraComponents& extras,
                         OperationLog& log, OperationLog::Slot& slot)
    : form_(form),
      files_(files),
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
  const std::int64_t runningAtStart = log_.RunningTime();
  std::string failures;
  Step("check.restore-settings", [this] { RestoreSettings(); });
  Step("check.run-capture", [this] {
    if (!form_.ALAudioIn1->Enabled()) form_.ALAudioIn1->Start();
  });
  Step("check.run-noise", [this] {
    if (!form_.SLRandomGen1->IsRunning()) form_.SLRandomGen1->Start();
  });
  failures += AwaitFlow("with the settings restored and capture and noise running");
  RestartChain();
  Step("check.choose-tone-file", [this] { ChooseToneFile(); });
  failures += AwaitFlow("after the restart, with the file source chosen");
  double toneSeconds = 0;
  failures += PlayTone(toneSeconds);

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
  silent.coefficient = 0;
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

void HealthCheck::RestartChain() {
  Step("check.close-player", [this] {
    // With the tone file chosen the button takes a click, as a user's would;
    // a missing file leaves it disabled, however it reads.
    ChooseToneFile();
    if (form_.btnAudioFileStart->text() == QStringLiteral("Stop")) Click(*form_.btnAudioFileStart);
    // Closed, the player opens the tone anew at Start and announces its
    // stream to the restarted mixer, whatever the operations left it with; and
    // going on after a pause makes no frame then.
    form_.ALWavePlayer1->Stop();
    form_.ALWavePlayer1->Close();
    form_.ALWavePlayer1->SetPaused(false);
  });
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

void HealthCheck::ChooseToneFile() {
  files_.RestoreTone();
  Click(*form_.rbFileWave);
  // A name that changes, so that the player takes it whatever it had.
  form_.edAudioFileName->SetFileName(QString());
  form_.edAudioFileName->SetFileName(QString::fromStdString(files_.TonePath()));
}

bool HealthCheck::Await(const std::function<bool()>& condition, std::chrono::seconds limit,
                        double* seconds) const {
  const RunningDeadline deadline(log_, limit);
  const bool met = RunEventsUntil(condition, [&deadline] { return deadline.Passed(); });
  if (seconds != nullptr) *seconds = Seconds(deadline.Taken());
  return met;
}

std::string HealthCheck::AwaitFlow(const std::string& when) {
  const std::int64_t before = mixed_.Count();
  if (Await([&] { return mixed_.Count() >= before + kFlowBuffers; }, kFlowLimit)) return {};
  return "  the mixer delivered " + std::to_string(mixed_.Count() - before) + " buffers in " +
         std::to_string(kFlowLimit.count()) + " s " + when + "\n";
}

std::string HealthCheck::PlayTone(double& seconds) {
  std::string failures;
  // The restarted chain's results reach the label at its next refresh: the
  // tone played before the check may be the newest for that long.
  const bool toneGone = Await([&] { return form_.lblFreq->Caption() != kToneCaption; }, kFlowLimit);
  const QString before = form_.lblFreq->Caption();
  if (!toneGone) failures += "  the label kept showing the tone with the player stopped\n";
  QPushButton& start = *form_.btnAudioFileStart;
  if (start.text() != QStringLiteral("Start") || !start.isEnabled() ||
      !start.isVisibleTo(&form_.Window())) {
    return failures + "  the file button cannot start the file (it reads \"" +
           start.text().toStdString() + "\", " + (start.isEnabled() ? "enabled" : "disabled") +
           ")\n";
  }
  Step("check.press-start", [&start] { Click(start); });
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
