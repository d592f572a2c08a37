#pragma once
// The main window: the form component fmMain, which owns every processing
// component, and the Qt window with its controls.
//
// Creating the form loads its stored description (frmMainDescription.h): the
// controls are laid out, the components are made, their stored properties set
// and their pins linked; then each component is told that loading is over
// (sources that are enabled start there), and FormCreate runs. Every handler
// runs on the user-interface thread; the frequency event and the player's
// end-of-file stop arrive as calls queued to that thread.
//
// Create it with runtime::NewComponent<TfmMain>(nullptr) on the thread of the
// Qt application, with a main-thread executor installed, and end it with
// Free(): the components go first, then the window.

#include <memory>

#include "platform/runtime/Component.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vx {

class TALBasicCommonPlayer;
class TALSpectrum;
class TALWavePlayer;
class TSLRandomGen;

namespace ui {
class FileNameEdit;
class GlowButton;
class RangeSlider;
}  // namespace ui

class TfmMain final : public runtime::TComponent {
 public:
  explicit TfmMain(runtime::TComponent* owner);

  void AfterConstruction() override;

  // The window; shown by the caller.
  QWidget& Window() const { return *window_; }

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
  QLabel* lblFreq = nullptr;
  QPushButton* btnAudioFileStart = nullptr;
  QFrame* Panel1 = nullptr;
  QCheckBox* cbWFDispGray = nullptr;
  ui::GlowButton* btnHold = nullptr;
  ui::RangeSlider* tbWFLevelsRange = nullptr;

  // The processing components, owned by the form, in the order of creation.
  TALWavePlayer* ALWavePlayer1 = nullptr;
  TSLRandomGen* SLRandomGen1 = nullptr;
  TALSpectrum* ALSpectrum1 = nullptr;

 protected:
  ~TfmMain() override;

 private:
  void CreateControls();
  void LoadComponents();
  void FormCreate();
  void rbWhiteNoiseClick();
  void edAudioFileNameChange();
  void btnAudioFileStartClick();
  void ALWavePlayer1Stop();
  void FormCloseQuery();
  // Whether the player's file exists.
  bool PlayerFileExists() const;
  void ALSpectrum1FrequencyResult(int channel, double frequency);

  std::unique_ptr<QWidget> window_;
  // From a successful press of the file button until the player reports its stop.
  bool FilePlaying = false;
};

}  // namespace vx
