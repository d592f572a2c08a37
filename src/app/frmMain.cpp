#include "app/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/ProgramFont.h"
#include "app/frmMainDescription.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALAudioOut.h"
#include "audio/ALRealToAudio.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "platform/pins/OWStoredLinks.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/MainThread.h"
#include "platform/ui/ExceptionReport.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/PacedLabel.h"
#include "platform/ui/RangeSlider.h"
#include "spectrum/ALSpectrum.h"
#include "waterfall/SLLevelDisplay.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {

namespace {

// A control at its stored place inside its parent.
template <class Control, class... Args>
Control* Place(QWidget* parent, int x, int y, int w, int h, Args&&... args) {
  auto* control = new Control(std::forward<Args>(args)..., parent);
  control->setGeometry(x, y, w, h);
  return control;
}

// A label sized to its text at its stored place.
QLabel* PlaceLabel(QWidget* parent, int x, int y, const QString& caption, bool bold) {
  auto* label = new QLabel(caption, parent);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  label->adjustSize();
  label->move(x, y);
  return label;
}

// Hands the window's close request to the form before the window closes.
class CloseQuery final : public QObject {
 public:
  CloseQuery(QObject* parent, std::function<void()> query)
      : QObject(parent), query_(std::move(query)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Close) query_();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> query_;
};

QFrame* Panel(QWidget* parent, int height) {
  auto* panel = new QFrame(parent);
  panel->setFixedHeight(height);
  return panel;
}

// Runs one step of the window's creation; an exception is reported through the
// application's default report, and the creation goes on.
void Reported(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
    ui::ReportException(std::current_exception());
  }
}

}  // namespace

TfmMain::TfmMain(runtime::TComponent* owner)
    : runtime::TComponent(owner),
      fileCheck_(std::make_unique<TFileExistenceCheck>(
          static_cast<runtime::TComponent*>(this),
          [this](const std::string& name, bool exists) { FileChecked(name, exists); })) {
  SetName("fmMain");
}

TfmMain::~TfmMain() = default;

void TfmMain::AfterConstruction() {
  runtime::TComponent::AfterConstruction();
  CreateControls();
  LoadComponents();
  FormCreate();
}

void TfmMain::BeforeDestruction() {
  StopSources();
  runtime::TComponent::BeforeDestruction();
}

void TfmMain::CreateControls() {
  window_ = std::make_unique<QWidget>();
  QWidget* form = window_.get();
  form->setWindowTitle(QStringLiteral("Vellotrix"));
  form->setGeometry(100, 100, 654, 423);
  form->setFont(ProgramFont());

  layout_ = new QVBoxLayout(form);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);

  Panel2 = Panel(form, 89);
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);  // lowered outer bevel
  Label1 = PlaceLabel(Panel2, 6, 4, QStringLiteral("Source audio"), true);
  cbEnabled = Place<QCheckBox>(Panel2, 17, 20, 65, 17, QStringLiteral("On / Off"));
  cbEnabled->setChecked(true);
  cbEnabled->setEnabled(false);
  rbAudioIn = Place<QRadioButton>(Panel2, 89, 20, 81, 17, QStringLiteral("Entrée audio"));
  rbAudioIn->setChecked(true);
  rbWhiteNoise = Place<QRadioButton>(Panel2, 176, 20, 80, 17, QStringLiteral("Bruit blanc"));
  rbFileWave = Place<QRadioButton>(Panel2, 257, 20, 73, 17, QStringLiteral("Fichier wav"));
  cbAudioInDevices = Place<QComboBox>(Panel2, 336, 16, 305, 21);
  edAudioFileName = Place<ui::FileNameEdit>(Panel2, 336, 16, 305, 21);
  Label2 = PlaceLabel(Panel2, 6, 43, QStringLiteral("Monitoring"), true);
  cbMonitor =
      Place<QCheckBox>(Panel2, 17, 62, 161, 17, QStringLiteral("Monitoring (vers sortie audio)"));
  lblFreq = Place<ui::PacedLabel>(Panel2, 184, 61, 77, 13, QStringLiteral("--.- Hz"));
  // Fixed: a new caption then asks the panel for no new layout.
  lblFreq->setFixedSize(lblFreq->size());
  lblFreq->setAlignment(Qt::AlignCenter);
  lblFreq->setAutoFillBackground(true);
  QPalette aquaOnBlack = lblFreq->palette();
  aquaOnBlack.setColor(QPalette::Window, Qt::black);
  aquaOnBlack.setColor(QPalette::WindowText, Qt::cyan);
  lblFreq->setPalette(aquaOnBlack);
  btnAudioFileStart = Place<QPushButton>(Panel2, 592, 43, 49, 25, QStringLiteral("Start"));
  layout_->addWidget(Panel2);

  // The waterfall comes between the panels once it is loaded.
  Panel1 = Panel(form, 36);
  cbWFDispGray =
      Place<QCheckBox>(Panel1, 6, 6, 169, 17, QStringLiteral("Affichage en niveaux de gris"));
  btnHold = Place<ui::GlowButton>(Panel1, 176, 4, 73, 23, QStringLiteral("Maintien"));
  tbWFLevelsRange = Place<ui::RangeSlider>(Panel1, 336, 2, 305, 26);
  tbWFLevelsRange->SetRange(0, 1000);
  tbWFLevelsRange->SetPositionLeft(0);
  tbWFLevelsRange->SetPositionRight(1000);
  layout_->addWidget(Panel1);

  // The handlers' errors are reported where they arise: an exception must not
  // unwind through the widgets' own code, which is not built for it.
  const auto handler = [this](void (TfmMain::*method)()) {
    return [this, method] { Reported([this, method] { (this->*method)(); }); };
  };
  // A click on the source already chosen changes nothing: only a button that
  // becomes checked (by the user or by code) runs the handler.
  for (QRadioButton* source : {rbAudioIn, rbWhiteNoise, rbFileWave}) {
    QObject::connect(source, &QRadioButton::toggled,
                     [run = handler(&TfmMain::rbWhiteNoiseClick)](bool checked) {
                       if (checked) run();
                     });
  }
  edAudioFileName->SetOnChange(handler(&TfmMain::edAudioFileNameChange));
  QObject::connect(btnAudioFileStart, &QPushButton::clicked,
                   handler(&TfmMain::btnAudioFileStartClick));
  // The user's choice only: filling the list must not reopen capture.
  QObject::connect(cbAudioInDevices, &QComboBox::activated,
                   handler(&TfmMain::cbAudioInDevicesChange));
  QObject::connect(cbMonitor, &QCheckBox::clicked, handler(&TfmMain::cbMonitorClick));
  QObject::connect(cbWFDispGray, &QCheckBox::clicked, handler(&TfmMain::cbWFDispGrayClick));
  btnHold->SetOnClick(handler(&TfmMain::btnHoldClick));
  tbWFLevelsRange->SetOnChange(handler(&TfmMain::tbWFLevelsRangeChange));
  form->installEventFilter(new CloseQuery(form, [this] { FormCloseQuery(); }));
}

template <class T>
T* TfmMain::Stored(std::string_view name) const {
  auto* component = dynamic_cast<T*>(FindComponent(name));
  if (component == nullptr) {
    throw EConvertError(Format("The form holds no %.*s of class %s", static_cast<int>(name.size()),
                               name.data(), ClassNameOf(typeid(T)).c_str()));
  }
  return component;
}

void TfmMain::LoadComponents() {
  RegisterfmMainClasses();
  runtime::LoadStoredComponents(
      *this, fmMainStoredComponents(),
      [this](runtime::TComponent& component, std::string_view event, std::string_view handler) {
        BindStoredEvent(component, event, handler);
      },
      [this] { LinkStoredPins(*this, fmMainStoredLinks(*this)); });
  SLWaterfall1 = Stored<TSLWaterfall>("SLWaterfall1");
  ALAudioIn1 = Stored<TALAudioIn>("ALAudioIn1");
  ALWavePlayer1 = Stored<TALWavePlayer>("ALWavePlayer1");
  SLRandomGen1 = Stored<TSLRandomGen>("SLRandomGen1");
  ALRealToAudioRandomGen1 = Stored<TALRealToAudio>("ALRealToAudioRandomGen1");
  ALAudioMixer1 = Stored<TALAudioMixer>("ALAudioMixer1");
  ALAudioOut1 = Stored<TALAudioOut>("ALAudioOut1");
  ALSpectrum1 = Stored<TALSpectrum>("ALSpectrum1");
  // The waterfall takes the client area between the panels.
  layout_->insertWidget(1, SLWaterfall1->Widget(), 1);
  // A zoom may hold the picture: the hold button shows it.
  SLWaterfall1->OnZoom = [this](chart::TSLDataDisplay&, chart::TSLZoomOperation,
                                const chart::TSLZoomRanges&) { SLWaterfall1Zoom(); };
  SLWaterfall1->OnRefresh = [this](chart::TSLDataDisplay&) { SLWaterfall1Refresh(); };
  // Start returns at once; the file opens on a thread of its own.
  ALWavePlayer1->SetOpenInBackground(true);
  // The box shows whether the output plays, also after it stopped on its own.
  ALAudioOut1->SetOnStop([this](runtime::TComponent&) { ALAudioOut1Stop(); });
}

void TfmMain::BindStoredEvent(runtime::TComponent& component, std::string_view event,
                              std::string_view handler) {
  if (event == "OnStop" && handler == "ALWavePlayer1Stop") {
    dynamic_cast<TALBasicCommonPlayer&>(component).SetOnStop(
        [this](TALBasicCommonPlayer&) { ALWavePlayer1Stop(); });
  } else if (event == "OnFrequencyResult" && handler == "ALSpectrum1FrequencyResult") {
    dynamic_cast<TALSpectrum&>(component).SetOnFrequencyResult(
        [this](TALSpectrum&, int channel, double frequency, double) {
          ALSpectrum1FrequencyResult(channel, frequency);
        });
  } else {
    throw EConvertError(Format(
        "The form has no handler %.*s for %s.%.*s", static_cast<int>(handler.size()),
        handler.data(), component.Name().c_str(), static_cast<int>(event.size()), event.data()));
  }
}

void TfmMain::FormCreate() {
  // The chosen source first: until its coefficients are set the mixer runs on
  // those of the stored description, which let the noise through, and the
  // steps after it may hold a message box open for as long as the user
  // likes. Each step is reported on its own, so that a failure leaves the
  // others to run (a machine without a capture device still analyses noise
  // and files).
  Reported([this] { rbWhiteNoiseClick(); });
  Reported([this] { FillAudioInDevices(); });
  Reported([this] { ALAudioIn1->SetEnabled(true); });
}

void TfmMain::FillAudioInDevices() {
  cbAudioInDevices->clear();
  std::vector<std::string> devices;
  ALAudioIn1->Device().GetDeviceList(devices);
  QStringList items{QStringLiteral("Default")};
  for (const std::string& device : devices) items.append(QString::fromStdString(device));
  cbAudioInDevices->addItems(items);
  cbAudioInDevices->setCurrentIndex(0);
}

void TfmMain::SelectAudioInDevice(const std::string& name) {
  try {
    ALAudioIn1->Stop();
    ALAudioIn1->Device().SetDeviceName(name);
    ALAudioIn1->Start();
  } catch (...) {
    // A device that cannot be used leaves capture stopped, without a message box.
    DiagnoseGiveUp("Choosing the capture device \"" + name + "\"");
  }
}

void TfmMain::cbAudioInDevicesChange() {
  SelectAudioInDevice(cbAudioInDevices->currentText().toStdString());
}

void TfmMain::rbWhiteNoiseClick() {
  cbAudioInDevices->setVisible(rbAudioIn->isChecked());
  edAudioFileName->setVisible(rbFileWave->isChecked());
  btnAudioFileStart->setVisible(rbFileWave->isChecked());
  // As last known, until the answer for the player's file comes.
  btnAudioFileStart->setEnabled(playerFileExists_);
  fileCheck_->Ask(ALWavePlayer1->FileName());
  // Its stop handler resets the button and the flag.
  if (FilePlaying) ALWavePlayer1->Stop();

  // The source is chosen by the mixer's channel coefficients alone.
  struct Source {
    QRadioButton* button;
    std::array<double, 3> coefficients;
    const char* title;
  };
  const std::array<Source, 3> sources = {{
      {rbAudioIn, {1.0, 0, 0}, "Entrée audio (temps réel)"},
      {rbFileWave, {0, 1.0, 0}, "Fichier disque (différé)"},
      {rbWhiteNoise, {0, 0, 1.0}, "Bruit blanc (temps réel)"},
  }};
  const auto checked = std::find_if(sources.begin(), sources.end(),
                                    [](const Source& s) { return s.button->isChecked(); });
  if (checked == sources.end()) return;
  for (int i = 0; i < 3; ++i) {
    ALAudioMixer1->Channels()[i].SetCoefficient(checked->coefficients[static_cast<std::size_t>(i)]);
  }
  SLWaterfall1->Title().SetText(checked->title);
}

void TfmMain::edAudioFileNameChange() {
  typedFileExists_.reset();
  fileCheck_->Ask(edAudioFileName->FileName().toStdString());
}

void TfmMain::FileChecked(const std::string& name, bool exists) {
  const bool typed = name == edAudioFileName->FileName().toStdString();
  if (typed) {
    typedFileExists_ = exists;
    // A name that does not exist leaves the player's file as it was.
    if (exists && name != ALWavePlayer1->FileName()) {
      ALWavePlayer1->Stop();
      ALWavePlayer1->SetFileName(name);
    }
  }
  if (name == ALWavePlayer1->FileName()) playerFileExists_ = exists;
  btnAudioFileStart->setEnabled(playerFileExists_);
}

void TfmMain::btnAudioFileStartClick() {
  if (btnAudioFileStart->text() == QStringLiteral("Start")) {
    // The name in the field exists as its last check answered; a file gone
    // since gives its open's message.
    if (typedFileExists_ != true) return;
    // A start that raises plays nothing: its error goes on to the default
    // report and the controls stay as they were, so that another name can
    // be typed and started.
    ALWavePlayer1->Start();
    edAudioFileName->setEnabled(false);
    FilePlaying = true;
    btnAudioFileStart->setText(QStringLiteral("Stop"));
  } else {
    btnAudioFileStart->setText(QStringLiteral("Start"));
    FilePlaying = false;
    edAudioFileName->setEnabled(true);
    ALWavePlayer1->Stop();
  }
}

void TfmMain::ALWavePlayer1Stop() {
  btnAudioFileStart->setText(QStringLiteral("Start"));
  edAudioFileName->setEnabled(true);
  FilePlaying = false;
}

void TfmMain::cbMonitorClick() {
  try {
    ALAudioOut1->SetEnabled(cbMonitor->isChecked());
  } catch (...) {  // not given up: rethrown to the default report
    // A device that cannot be opened plays nothing: monitoring is off again,
    // and the next tick opens anew.
    ALAudioOut1->SetEnabled(false);
    cbMonitor->setChecked(false);
    throw;
  }
}

void TfmMain::ALAudioOut1Stop() {
  cbMonitor->setChecked(false);
}

void TfmMain::cbWFDispGrayClick() {
  SLWaterfall1->Levels().SetGrayScale(cbWFDispGray->isChecked());
}

void TfmMain::btnHoldClick() {
  SLWaterfall1->SetHold(btnHold->Down());
}

void TfmMain::SLWaterfall1Zoom() {
  btnHold->SetDown(SLWaterfall1->Hold());
}

void TfmMain::tbWFLevelsRangeChange() {
  SLWaterfall1->Levels().Axis().SetMin(static_cast<double>(tbWFLevelsRange->PositionLeft()));
  SLWaterfall1->Levels().Axis().SetMax(static_cast<double>(tbWFLevelsRange->PositionRight()));
}

void TfmMain::ALSpectrum1FrequencyResult(int channel, double frequency) {
  if (channel != 0) return;
  // The user's number format with two decimals and no grouping.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  lblFreq->SetCaption(locale.toString(frequency, 'f', 2) + QStringLiteral(" Hz"));
}

void TfmMain::SLWaterfall1Refresh() {
  // The frequency results queued since the last tick reach the label first:
  // it shows the newest, painted with the waterfall's refresh.
  runtime::RunMainThreadQueue();
  lblFreq->ShowCaption();
}

void TfmMain::FormCloseQuery() {
  StopSources();
}

void TfmMain::StopSources() {
  // Each stop below ends its component's delivering thread before it returns
  // (a generator releases its clock at once on this thread; capture closes its
  // device, after which its wave thread submits nothing); the mixer's clock,
  // which feeds the output device, the spectrum and the waterfall, goes last.
  // A stop that fails is reported and the others still run.
  if (ALWavePlayer1 != nullptr) Reported([this] { ALWavePlayer1->Stop(); });
  if (SLRandomGen1 != nullptr) Reported([this] { SLRandomGen1->Stop(); });
  if (ALAudioIn1 != nullptr) Reported([this] { ALAudioIn1->Stop(); });
  if (ALAudioMixer1 != nullptr) Reported([this] { ALAudioMixer1->Stop(); });
}

}  // namespace vx
