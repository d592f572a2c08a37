#include "app/frmMain.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <initializer_list>

#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/RangeSlider.h"
#include "spectrum/ALSpectrum.h"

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

bool FileExists(const QString& name) {
  return QFileInfo(name).isFile();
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

}  // namespace

TfmMain::TfmMain(runtime::TComponent* owner) : runtime::TComponent(owner) {
  SetName("fmMain");
}

TfmMain::~TfmMain() = default;

void TfmMain::AfterConstruction() {
  runtime::TComponent::AfterConstruction();
  CreateControls();
  LoadComponents();
  FormCreate();
}

void TfmMain::CreateControls() {
  window_ = std::make_unique<QWidget>();
  QWidget* form = window_.get();
  form->setWindowTitle(QStringLiteral("Vellotrix"));
  form->setGeometry(100, 100, 654, 423);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  form->setFont(font);

  auto* layout = new QVBoxLayout(form);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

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
  lblFreq = Place<QLabel>(Panel2, 184, 61, 77, 13, QStringLiteral("--.- Hz"));
  lblFreq->setAlignment(Qt::AlignCenter);
  lblFreq->setAutoFillBackground(true);
  QPalette aquaOnBlack = lblFreq->palette();
  aquaOnBlack.setColor(QPalette::Window, Qt::black);
  aquaOnBlack.setColor(QPalette::WindowText, Qt::cyan);
  lblFreq->setPalette(aquaOnBlack);
  btnAudioFileStart = Place<QPushButton>(Panel2, 592, 43, 49, 25, QStringLiteral("Start"));
  layout->addWidget(Panel2);

  // The waterfall takes the client area between the panels.
  layout->addStretch(1);

  Panel1 = Panel(form, 36);
  cbWFDispGray =
      Place<QCheckBox>(Panel1, 6, 6, 169, 17, QStringLiteral("Affichage en niveaux de gris"));
  btnHold = Place<ui::GlowButton>(Panel1, 176, 4, 73, 23, QStringLiteral("Maintien"));
  tbWFLevelsRange = Place<ui::RangeSlider>(Panel1, 336, 2, 305, 26);
  tbWFLevelsRange->SetRange(0, 1000);
  tbWFLevelsRange->SetPositionLeft(0);
  tbWFLevelsRange->SetPositionRight(1000);
  layout->addWidget(Panel1);

  for (QRadioButton* source : {rbAudioIn, rbWhiteNoise, rbFileWave}) {
    QObject::connect(source, &QRadioButton::clicked, [this] { rbWhiteNoiseClick(); });
  }
  edAudioFileName->SetOnChange([this] { edAudioFileNameChange(); });
  QObject::connect(btnAudioFileStart, &QPushButton::clicked, [this] { btnAudioFileStartClick(); });
  form->installEventFilter(new CloseQuery(form, [this] { FormCloseQuery(); }));

  // Controls whose components are not part of the program yet stay disabled.
  for (QWidget* unwired : std::initializer_list<QWidget*>{cbAudioInDevices, cbMonitor, cbWFDispGray,
                                                          btnHold, tbWFLevelsRange}) {
    unwired->setEnabled(false);
  }
}

void TfmMain::LoadComponents() {
  BeginLoading();
  ALWavePlayer1 = runtime::NewComponent<TALWavePlayer>(this);
  ALWavePlayer1->SetName("ALWavePlayer1");
  ALWavePlayer1->SetEnabled(false);
  ALWavePlayer1->SetOnStop([this](TALBasicCommonPlayer&) { ALWavePlayer1Stop(); });
  // The noise runs with its defaults from the end of loading on.
  SLRandomGen1 = runtime::NewComponent<TSLRandomGen>(this);
  SLRandomGen1->SetName("SLRandomGen1");
  ALSpectrum1 = runtime::NewComponent<TALSpectrum>(this);
  ALSpectrum1->SetName("ALSpectrum1");
  ALSpectrum1->SetOnFrequencyResult([this](TALSpectrum&, int channel, double frequency, double) {
    ALSpectrum1FrequencyResult(channel, frequency);
  });
  // Loading is over: each component in creation order starts what it runs.
  runtime::TComponent::Loaded();
  for (int i = 0; i < ComponentCount(); ++i) Components(i)->Loaded();
}

void TfmMain::FormCreate() {
  rbWhiteNoiseClick();
}

void TfmMain::rbWhiteNoiseClick() {
  cbAudioInDevices->setVisible(rbAudioIn->isChecked());
  edAudioFileName->setVisible(rbFileWave->isChecked());
  btnAudioFileStart->setVisible(rbFileWave->isChecked());
  btnAudioFileStart->setEnabled(PlayerFileExists());
  // Its stop handler resets the button and the flag.
  if (FilePlaying) ALWavePlayer1->Stop();
}

bool TfmMain::PlayerFileExists() const {
  return FileExists(QString::fromStdString(ALWavePlayer1->FileName()));
}

void TfmMain::edAudioFileNameChange() {
  // A name that does not exist leaves the player's file as it was.
  const QString name = edAudioFileName->FileName();
  if (FileExists(name)) {
    ALWavePlayer1->Stop();
    ALWavePlayer1->SetFileName(name.toStdString());
  }
  btnAudioFileStart->setEnabled(PlayerFileExists());
}

void TfmMain::btnAudioFileStartClick() {
  if (btnAudioFileStart->text() == QStringLiteral("Start")) {
    if (!FileExists(edAudioFileName->FileName())) return;
    // The controls show the playing state even when the start fails.
    const auto showPlaying = [this] {
      edAudioFileName->setEnabled(false);
      FilePlaying = true;
      btnAudioFileStart->setText(QStringLiteral("Stop"));
    };
    try {
      ALWavePlayer1->Start();
    } catch (...) {
      showPlaying();
      throw;
    }
    showPlaying();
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

void TfmMain::FormCloseQuery() {
  ALWavePlayer1->Stop();
}

void TfmMain::ALSpectrum1FrequencyResult(int channel, double frequency) {
  if (channel != 0) return;
  // The user's number format with two decimals and no grouping.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  lblFreq->setText(locale.toString(frequency, 'f', 2) + QStringLiteral(" Hz"));
}

}  // namespace vx
