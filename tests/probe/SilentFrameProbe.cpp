// Counts the frames that the spectrum finds silent (a dominant frequency of
// 0 Hz) while a sound plays: the program's window on virtual devices that run
// in real time (capture records a 1033.59375 Hz tone), its source switched
// every 30 s from capture to a tone file to noise and round again. Frames of
// the noise and of the first second after each switch are not counted. Meant
// to run beside other processes that keep every core busy.
//
// Usage: vx_probe_silence SECONDS
// Prints, per source, the frames counted and how many of them were silent.

#include <unistd.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "app/frmMain.h"
#include "app/startup/ProgramStartUp.h"
#include "platform/pins/OWRealRangedSourcePin.h"
#include "platform/pins/OWSinkPin.h"
#include "platform/runtime/LockComponent.h"
#include "platform/ui/Application.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/QtMainThreadExecutor.h"
#include "platform/wave/VirtualWaveBackend.h"
#include "platform/wave/WaveDevices.h"
#include "spectrum/ALSpectrum.h"

namespace vx {
namespace {

constexpr double kTone = 1033.59375;

std::int32_t ToneSample(std::uint64_t frame) {
  return static_cast<std::int32_t>(
      std::lround(8000 * std::sin(2 * std::numbers::pi * kTone * static_cast<double>(frame) / 44100)));
}

// 16-bit stereo PCM at 44100 Hz of the tone, `frames` long, at `path`.
void WriteToneFile(const std::string& path, std::uint32_t frames) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const auto put = [&out](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i)));
  };
  const std::uint32_t dataBytes = frames * 4;
  out.write("RIFF", 4);
  put(36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4);
  put(1, 2);  // PCM
  put(2, 2);
  put(44100, 4);
  put(44100 * 4, 4);
  put(4, 2);
  put(16, 2);
  out.write("data", 4);
  put(dataBytes, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const auto sample = static_cast<std::uint16_t>(ToneSample(i));
    put(sample, 2);
    put(sample, 2);
  }
}

enum Source { kCapture, kFile, kNoise };
constexpr const char* kSourceNames[] = {"capture", "file", "noise"};

// The frames of channel 0's frequency pin, counted on the delivering thread.
class FrameCounter {
 public:
  explicit FrameCounter(TOWDispatchSourcePin& frequencies) {
    pin_->AddStreamType(IOWRealStream, true, {});
    frequencies.Connect(*pin_);
  }
  // From now on frames count for `source`; -1 counts none.
  void CountFor(int source) { source_ = source; }
  void Print() const {
    for (int s : {kCapture, kFile}) {
      std::printf("%-8s frames %lld, silent %lld\n", kSourceNames[s],
                  static_cast<long long>(frames_[s].load()),
                  static_cast<long long>(silent_[s].load()));
    }
  }
  long long Silent() const { return silent_[kCapture] + silent_[kFile]; }

 private:
  TOWNotifyResult Received(const IOWNotifyOperation& operation) {
    const int source = source_;
    const auto* value = operation->As<TOWTypedSuppliedOperation<double>>();
    if (value == nullptr || source < 0) return {};
    ++frames_[source];
    if (value->Value == 0) ++silent_[source];
    return {};
  }

  std::atomic<int> source_{-1};
  std::atomic<long long> frames_[3] = {};
  std::atomic<long long> silent_[3] = {};
  runtime::ComponentPtr<runtime::TLockComponent> owner_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  PinPtr<TOWDispatchSinkPin> pin_{NewPin<TOWDispatchSinkPin>(
      owner_.get(),
      [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
             const IOWNotifyOperation& operation) { return Received(operation); },
      owner_->LockPtr())};
};

int Probe(int argc, char** argv, int seconds) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ui::Application application(argc, argv);
  ui::QtMainThreadExecutor executor;
  const auto devices = std::make_shared<wave::VirtualWaveBackend>();
  devices->SetRecording(false);
  devices->SetDevices(wave::WaveDirection::Capture, {"Virtual input"});
  devices->SetDevices(wave::WaveDirection::Playback, {"Virtual output"});
  devices->SetSignal([](std::uint64_t frame, std::uint32_t) { return ToneSample(frame); });
  devices->SetRealTime(true);
  wave::InstallWaveBackend(devices);
  const std::string file =
      (std::filesystem::temp_directory_path() / ("vx-probe-" + std::to_string(getpid()) + ".wav"))
          .string();
  WriteToneFile(file, 44100 * 40);
  int result = 0;
  {
    const runtime::ComponentPtr<TfmMain> form(runtime::NewComponent<TfmMain>(nullptr));
    form->Window().show();
    form->edAudioFileName->SetFileName(QString::fromStdString(file));
    FrameCounter counter(
        static_cast<TOWDispatchSourcePin&>(form->ALSpectrum1->FrequencyOutputPins().Pins(0)));
    int source = kCapture;
    const auto choose = [&](int next) {
      counter.CountFor(-1);
      source = next;
      QRadioButton* buttons[] = {form->rbAudioIn, form->rbFileWave, form->rbWhiteNoise};
      buttons[next]->click();
      if (next == kFile) form->btnAudioFileStart->click();
      if (next != kNoise) QTimer::singleShot(1000, [&counter, next] { counter.CountFor(next); });
    };
    choose(kCapture);
    QTimer switcher;
    QObject::connect(&switcher, &QTimer::timeout, [&] { choose((source + 1) % 3); });
    switcher.start(30000);
    QTimer::singleShot(seconds * 1000, [&] { QCoreApplication::quit(); });
    ui::Application::exec();
    counter.CountFor(-1);
    counter.Print();
    result = counter.Silent() == 0 ? 0 : 1;
  }
  wave::InstallWaveBackend(nullptr);
  std::filesystem::remove(file);
  return result;
}

}  // namespace
}  // namespace vx

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  return vx::app::RunStartedUp(vx::app::SoundDevices::None,
                               [&] { return vx::Probe(argc, argv, seconds); });
}
