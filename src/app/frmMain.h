#pragma once
// The main window: the form component fmMain, which owns every processing
// component, and the Qt window with its controls.
//
// Creating the form lays the controls out and loads its stored description
// (frmMainDescription.h): the components are made, their stored properties
// set, their handlers bound and their pins linked; then each component is
// told that loading is over (sources that are enabled start there), the
// waterfall takes its place between the panels, and FormCreate runs. Every
// handler runs on the user-interface thread; the frequency event, the
// player's end-of-file stop and the output's stop on its own arrive as calls
// queued to that thread. The frequency label shows the newest result
// at each refresh tick of the waterfall, so that it is painted with the
// waterfall.
//
// No handler waits on the file system, which may not answer for long (a hung
// network share): whether a typed name names an existing file is asked on a
// thread of its own and acted on when the answer comes (FileExistenceCheck.h),
// and the player opens its file in the background, the button reading "Stop"
// and the field locked meanwhile (a failing open ends as a stop, which sets
// them back, then tells why).
//
// Create it with runtime::NewComponent<TfmMain>(nullptr) on the thread of the
// Qt application, with a main-thread executor installed, and end it with
// Free(): the sources stop first, then the components go, then the window.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/FileExistenceCheck.h"
#include "platform/runtime/Component.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace vx {

class TALAudioIn;
class TALAudioMixer;
class TALAudioOut;
class TALRealToAudio;
class TALSpectrum;
class TALWavePlayer;
class TSLRandomGen;
class TSLWaterfall;

namespace ui {
class FileNameEdit;
class GlowButton;
class PacedLabel;
class RangeSlider;
}  // namespace ui

class TfmMain final : public runtime::TComponent {
 public:
  explicit TfmMain(runtime::TComponent* owner);

  void AfterConstruction() override;
  void BeforeDestruction() override;

  // The window; shown by the caller.
  QWidget& Window() const { return *window_; }
  // Whether a name's existence was asked and its answer has not yet come.
  bool FileCheckPending() const { return fileCheck_->Pending(); }

  // The controls, owned by the window.
  QFrame* Panel2 = nullptr;
  QLabel* Label1 = nullptr;
  QCheckBox* cbEnabled = nullptr;
  QRadioButton* rbAudioIn = nullptr;
  QRadioButton* rbWhiteNoise = nullptr;
  QRadioButton* rbFileWave = nullptr;
  QComboBox* cbAudioInDevices = nullptr;
  ui::FileNameEdit* edAudioFileName = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* cbMonitor = nullptr;
  ui::PacedLabel* lblFreq = nullptr;
  QPushButton* btnAudioFileStart = nullptr;
  QFrame* Panel1 = nullptr;
  QCheckBox* cbWFDispGray = nullptr;
  ui::GlowButton* btnHold = nullptr;
  ui::RangeSlider* tbWFLevelsRange = nullptr;

  // The components of the stored description, owned by the form.
  TSLWaterfall* SLWaterfall1 = nullptr;
  TALAudioIn* ALAudioIn1 = nullptr;
  TALWavePlayer* ALWavePlayer1 = nullptr;
  TSLRandomGen* SLRandomGen1 = nullptr;
  TALRealToAudio* ALRealToAudioRandomGen1 = nullptr;
  TALAudioMixer* ALAudioMixer1 = nullptr;
  TALAudioOut* ALAudioOut1 = nullptr;
  TALSpectrum* ALSpectrum1 = nullptr;

 protected:
  ~TfmMain() override;

 private:
  void CreateControls();
  void LoadComponents();
  // Binds the handler the stored description names to an event of `component`.
  void BindStoredEvent(runtime::TComponent& component, std::string_view event,
                       std::string_view handler);
  // The stored component `name`, which must be of class T.
  template <class T>
  T* Stored(std::string_view name) const;

  void FormCreate();
  // The capture devices in system order, after "Default", which is selected.
  void FillAudioInDevices();
  // Reopens capture on the device `name`; a failure leaves capture stopped and
  // shows no message, only a line on the diagnostic channel.
  void SelectAudioInDevice(const std::string& name);
  void cbAudioInDevicesChange();
  void rbWhiteNoiseClick();
  void edAudioFileNameChange();
  // The answer of the existence check for `name`.
  void FileChecked(const std::string& name, bool exists);
  void btnAudioFileStartClick();
  void ALWavePlayer1Stop();
  // A device that cannot be opened leaves the box unticked and the output disabled.
  void cbMonitorClick();
  // The output stopped on its own (its device lost, or its wave thread failing
  // on): the box is unticked.
  void ALAudioOut1Stop();
  void cbWFDispGrayClick();
  void btnHoldClick();
  // After each zoom, undo or pan of the waterfall: the hold button shows its Hold.
  void SLWaterfall1Zoom();
  void tbWFLevelsRangeChange();
  void ALSpectrum1FrequencyResult(int channel, double frequency);
  // Each refresh tick of the waterfall: the frequency label shows its newest caption.
  void SLWaterfall1Refresh();
  void FormCloseQuery();

  // Stops every source, then the mixer, each ending its threads, so that
  // nothing delivers to the sinks any more.
  void StopSources();

  std::unique_ptr<QWidget> window_;
  QVBoxLayout* layout_ = nullptr;
  // From a successful press of the file button until the player reports its stop.
  bool FilePlaying = false;
  // Whether names exist, without waiting on the file system; and what it
  // answered last for the player's file and for the name in the field (none
  // while not known).
  std::unique_ptr<TFileExistenceCheck> fileCheck_;
  bool playerFileExists_ = false;
  std::optional<bool> typedFileExists_;
};

}  // namespace vx
