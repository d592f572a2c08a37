#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "app/frmMain.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALAudioOut.h"
#include "audio/ALRealToAudio.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "dataflow/ALOWAudioPins.h"
#include "dataflow/ALWaveFormat.h"
#include "dataflow/SLRealBuffer.h"
#include "dataflow/SLStreamOperations.h"
#include "frmMainTesting.h"
#include "platform/chart/SLDisplayTitle.h"
#include "platform/timer/ManualTimerSource.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/PacedLabel.h"
#include "platform/ui/QtMainThreadExecutor.h"
#include "platform/ui/RangeSlider.h"
#include "spectrum/ALSpectrum.h"
#include "spectrum/AudioFeed.h"
#include "support/RecordedDiagnostics.h"
#include "support/UiTestApplication.h"
#include "support/WaveFileWriter.h"
#include "waterfall/SLLevelDisplay.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {
namespace {

using testing_app::ProcessUntil;
using wave::VirtualCall;
using wave::WaveDirection;

// The window on virtual sound devices that run on their own, as sound cards do.
class frmMainTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(reports_.Messages(), std::vector<std::string>{}); }

  // The mixer's channel coefficients, in index order.
  std::array<double, 3> Coefficients() const {
    std::array<double, 3> coefficients{};
    for (int i = 0; i < 3; ++i) {
      coefficients[static_cast<std::size_t>(i)] = form_->ALAudioMixer1->Channels()[i].Coefficient();
    }
    return coefficients;
  }
  std::string Title() const { return form_->SLWaterfall1->Title().Text(); }
  // Runs the loop until the label shows the 1033.59375 Hz tone (the C locale
  // set) and the waterfall has drawn lines.
  void ExpectToneShownAndDrawn() {
    TSLWaterfall& waterfall = *form_->SLWaterfall1;
    EXPECT_TRUE(ProcessUntil([&] {
      waterfall.Widget()->grab();
      return form_->lblFreq->Caption() == "1033.59 Hz" && !waterfall.GetData().empty();
    })) << form_->lblFreq->Caption().toStdString();
  }

  ui::QtMainThreadExecutor executor_;
  testing_app::ReportedExceptions reports_;
  testing_app::VirtualDevices devices_{true};
  runtime::ComponentPtr<TfmMain> form_{runtime::NewComponent<TfmMain>(nullptr)};
};

TEST_F(frmMainTest, TheWindowShowsItsStoredCaptionsAndPlaces) {
  const QWidget& window = form_->Window();
  EXPECT_EQ(window.windowTitle(), "Vellotrix");
  EXPECT_EQ(window.geometry(), QRect(100, 100, 654, 423));
  EXPECT_EQ(form_->Name(), "fmMain");

  const std::vector<std::pair<QString, QString>> captions = {
      {form_->Label1->text(), "Source audio"},
      {form_->cbEnabled->text(), "On / Off"},
      {form_->rbAudioIn->text(), "Entrée audio"},
      {form_->rbWhiteNoise->text(), "Bruit blanc"},
      {form_->rbFileWave->text(), "Fichier wav"},
      {form_->Label2->text(), "Monitoring"},
      {form_->cbMonitor->text(), "Monitoring (vers sortie audio)"},
      {form_->lblFreq->Caption(), "--.- Hz"},
      {form_->btnAudioFileStart->text(), "Start"},
      {form_->cbWFDispGray->text(), "Affichage en niveaux de gris"},
      {form_->btnHold->text(), "Maintien"},
  };
  for (const auto& [shown, stored] : captions) EXPECT_EQ(shown, stored);

  EXPECT_EQ(form_->cbAudioInDevices->geometry(), QRect(336, 16, 305, 21));
  EXPECT_EQ(form_->edAudioFileName->geometry(), QRect(336, 16, 305, 21));
  EXPECT_EQ(form_->lblFreq->geometry(), QRect(184, 61, 77, 13));
  EXPECT_EQ(form_->tbWFLevelsRange->geometry(), QRect(336, 2, 305, 26));
  EXPECT_EQ(form_->Panel2->height(), 89);
  EXPECT_EQ(form_->Panel1->height(), 36);
}

// The width a button leaves for its caption inside its stored size.
int CaptionRoom(const QAbstractButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  QStyle::SubElement contents = QStyle::SE_PushButtonContents;
  if (qobject_cast<const QCheckBox*>(&button) != nullptr) contents = QStyle::SE_CheckBoxContents;
  if (qobject_cast<const QRadioButton*>(&button) != nullptr) {
    contents = QStyle::SE_RadioButtonContents;
  }
  return button.style()->subElementRect(contents, &option, &button).width();
}

TEST_F(frmMainTest, EveryCaptionFitsItsStoredPlaceInTheProgramsFont) {
  const QFontInfo font(form_->Window().font());
  EXPECT_EQ(font.family(), "DejaVu Sans");
  EXPECT_EQ(font.styleName(), "Condensed");
  EXPECT_EQ(font.pixelSize(), 10);
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           form_->cbEnabled, form_->rbAudioIn, form_->rbWhiteNoise, form_->rbFileWave,
           form_->cbMonitor, form_->btnAudioFileStart, form_->cbWFDispGray, form_->btnHold}) {
    const QString caption = button->text();
    for (const QString& text : {caption, QStringLiteral("Stop")}) {
      if (text != caption && button != form_->btnAudioFileStart) continue;
      EXPECT_LE(button->fontMetrics().horizontalAdvance(text), CaptionRoom(*button))
          << text.toStdString();
    }
    EXPECT_LE(button->fontMetrics().height(), button->height()) << caption.toStdString();
  }
  // The frequency label, also with the widest value it can show.
  for (const char* text : {"--.- Hz", "22050.00 Hz"}) {
    EXPECT_LE(form_->lblFreq->fontMetrics().horizontalAdvance(QString::fromUtf8(text)),
              form_->lblFreq->width())
        << text;
  }
  EXPECT_LE(form_->lblFreq->fontMetrics().height(), form_->lblFreq->height());
  // The bold titles end above the controls beneath them.
  EXPECT_LE(form_->Label1->geometry().bottom(), form_->cbEnabled->y());
  EXPECT_LE(form_->Label2->geometry().bottom(), form_->lblFreq->y());
}

TEST_F(frmMainTest, TheWaterfallFillsTheClientAreaBetweenThePanels) {
  form_->Window().layout()->activate();
  const QWidget* waterfall = form_->SLWaterfall1->Widget();
  ASSERT_NE(waterfall, nullptr);
  EXPECT_EQ(waterfall->parentWidget(), &form_->Window());
  EXPECT_EQ(waterfall->geometry(), QRect(0, 89, 654, 298));
}

TEST_F(frmMainTest, StartsWithTheCaptureSourceChosenAndItsControlsShown) {
  EXPECT_TRUE(form_->cbEnabled->isChecked());
  EXPECT_FALSE(form_->cbEnabled->isEnabled());
  EXPECT_TRUE(form_->rbAudioIn->isChecked());
  EXPECT_FALSE(form_->cbMonitor->isChecked());
  EXPECT_FALSE(form_->btnHold->Down());
  EXPECT_EQ(form_->edAudioFileName->FileName(), "");
  EXPECT_EQ(form_->tbWFLevelsRange->Min(), 0);
  EXPECT_EQ(form_->tbWFLevelsRange->Max(), 1000);
  EXPECT_EQ(form_->tbWFLevelsRange->PositionLeft(), 0);
  EXPECT_EQ(form_->tbWFLevelsRange->PositionRight(), 1000);
  EXPECT_FALSE(form_->cbAudioInDevices->isHidden());
  EXPECT_TRUE(form_->edAudioFileName->isHidden());
  EXPECT_TRUE(form_->btnAudioFileStart->isHidden());
  for (QWidget* control : std::initializer_list<QWidget*>{
           form_->rbAudioIn, form_->rbWhiteNoise, form_->rbFileWave, form_->cbAudioInDevices,
           form_->cbMonitor, form_->cbWFDispGray, form_->btnHold, form_->tbWFLevelsRange}) {
    EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
  }
  EXPECT_EQ(Coefficients(), (std::array<double, 3>{1.0, 0.0, 0.0}));
  EXPECT_EQ(Title(), "Entrée audio (temps réel)");
  // Capture runs on the default device; monitoring is off.
  EXPECT_TRUE(form_->ALAudioIn1->Enabled());
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Capture), 1u);
  EXPECT_FALSE(form_->ALAudioOut1->Enabled());
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Playback), 0u);
}

TEST_F(frmMainTest, TheStoredDescriptionSetsTheComponentsProperties) {
  TSLWaterfall& waterfall = *form_->SLWaterfall1;
  EXPECT_EQ(waterfall.XAxis().Samples(), 4096);
  EXPECT_FALSE(waterfall.XAxis().AxisLabelVisible());
  EXPECT_FALSE(waterfall.Levels().Axis().Autoscale());
  EXPECT_EQ(runtime::GetPublished(waterfall, "Levels.Button.Enabled"), "False");
  EXPECT_EQ(waterfall.Levels().Axis().Min(), 0.0);
  EXPECT_EQ(waterfall.Levels().Axis().Max(), 1000.0);
  EXPECT_EQ(waterfall.RefreshInterval(), 100u);

  TALAudioMixer& mixer = *form_->ALAudioMixer1;
  EXPECT_EQ(runtime::GetPublished(mixer, "AudioFormat.SampleRate"), "44100");
  EXPECT_EQ(runtime::GetPublished(mixer, "AudioFormat.Enabled"), "True");
  EXPECT_EQ(mixer.Channels().Count(), 3);
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
  EXPECT_EQ(form_->ALSpectrum1->CountChannels(), 2);

  TALAudioIn& capture = *form_->ALAudioIn1;
  EXPECT_EQ(runtime::GetPublished(capture, "AudioFormat.SampleRate"), "44100");
  EXPECT_EQ(runtime::GetPublished(capture, "AudioFormat.Channels"), "2");
  EXPECT_EQ(runtime::GetPublished(capture, "AudioFormat.Bits"), "16");
  EXPECT_EQ(runtime::GetPublished(capture, "AudioFormat.BufferSize"), "1024");
  EXPECT_EQ(capture.Device().DeviceName(), "");
  TALAudioOut& output = *form_->ALAudioOut1;
  EXPECT_FALSE(output.Enabled());
  EXPECT_FALSE(output.MasterPumping().Enabled());
  EXPECT_EQ(output.PrefillInterval(), 300u);
  EXPECT_EQ(form_->ALSpectrum1->Order(), 8);
}

TEST_F(frmMainTest, ThePinsAreLinkedAsStored) {
  TALAudioMixer& mixer = *form_->ALAudioMixer1;
  const auto sinks = [](const TOWDispatchSourcePin& source) {
    std::vector<const TOWBasicPin*> linked;
    for (int i = 0; i < source.SinkCount(); ++i) linked.push_back(&source.GetSink(i));
    return linked;
  };
  using Pins = std::vector<const TOWBasicPin*>;
  EXPECT_EQ(sinks(form_->SLRandomGen1->OutputPin()),
            (Pins{&form_->ALRealToAudioRandomGen1->InputPin(0),
                  &form_->ALRealToAudioRandomGen1->InputPin(1)}));
  EXPECT_EQ(sinks(form_->ALRealToAudioRandomGen1->OutputPin()), Pins{&mixer.InputPins().Pins(2)});
  EXPECT_EQ(sinks(form_->ALAudioIn1->OutputPin()), Pins{&mixer.InputPins().Pins(0)});
  EXPECT_EQ(sinks(form_->ALWavePlayer1->OutputPin()), Pins{&mixer.InputPins().Pins(1)});
  // The output device first, then the spectrum: delivery follows this order.
  EXPECT_EQ(sinks(mixer.OutputPin()),
            (Pins{&form_->ALAudioOut1->InputPin(), &form_->ALSpectrum1->InputPin()}));
  EXPECT_EQ(sinks(dynamic_cast<TOWDispatchSourcePin&>(form_->ALSpectrum1->OutputPins().Pins(0))),
            Pins{&form_->SLWaterfall1->InputPin()});
  EXPECT_FALSE(form_->ALSpectrum1->OutputPins().Pins(1).IsConnected());
  // Each channel item is bound to the input of its index.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(&mixer.Channels()[i].InputPin(), &mixer.InputPins().Pins(i));
}

TEST_F(frmMainTest, TheNoiseGeneratorRunsFromTheEndOfLoadingWithItsDefaults) {
  // Made by the stored description, not by code: it keeps Enabled and starts.
  EXPECT_TRUE(form_->SLRandomGen1->Enabled());
  EXPECT_TRUE(form_->SLRandomGen1->IsRunning());
  EXPECT_EQ(form_->SLRandomGen1->Name(), "SLRandomGen1");
  // At the mixer's rate, so that it passes without a conversion.
  EXPECT_EQ(form_->SLRandomGen1->SampleRate(), 44100);
  EXPECT_EQ(form_->SLRandomGen1->BufferSize(), 1024);
}

TEST_F(frmMainTest, EachSourceSetsTheMixersCoefficientsAndTheWaterfallsTitle) {
  struct Case {
    QRadioButton* button;
    std::array<double, 3> coefficients;
    const char* title;
    bool devicesShown, fileShown;
  };
  const Case cases[] = {
      {form_->rbWhiteNoise, {0, 0, 1.0}, "Bruit blanc (temps réel)", false, false},
      {form_->rbFileWave, {0, 1.0, 0}, "Fichier disque (différé)", false, true},
      {form_->rbAudioIn, {1.0, 0, 0}, "Entrée audio (temps réel)", true, false},
  };
  for (const Case& c : cases) {
    c.button->click();
    EXPECT_EQ(Coefficients(), c.coefficients) << c.title;
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(!form_->cbAudioInDevices->isHidden(), c.devicesShown) << c.title;
    EXPECT_EQ(!form_->edAudioFileName->isHidden(), c.fileShown) << c.title;
    EXPECT_EQ(!form_->btnAudioFileStart->isHidden(), c.fileShown) << c.title;
  }
}

TEST_F(frmMainTest, GreyScaleHoldAndTheLevelRangeReachTheWaterfall) {
  TSLWaterfall& waterfall = *form_->SLWaterfall1;
  form_->cbWFDispGray->click();
  EXPECT_TRUE(waterfall.Levels().GrayScale());
  form_->cbWFDispGray->click();
  EXPECT_FALSE(waterfall.Levels().GrayScale());

  form_->btnHold->click();
  EXPECT_TRUE(waterfall.Hold());
  form_->btnHold->click();
  EXPECT_FALSE(waterfall.Hold());

  struct Range {
    int left, right;
    double min, max;
  };
  for (const Range& r : {Range{250, 750, 250.0, 750.0}, Range{0, 1000, 0.0, 1000.0},
                         Range{1000, 1000, 1000.0, 1000.0}, Range{0, 0, 0.0, 0.0}}) {
    form_->tbWFLevelsRange->SetPositionRight(
        std::max(r.right, form_->tbWFLevelsRange->PositionLeft()));
    form_->tbWFLevelsRange->SetPositionLeft(r.left);
    form_->tbWFLevelsRange->SetPositionRight(r.right);
    EXPECT_EQ(waterfall.Levels().Axis().Min(), r.min) << r.left;
    EXPECT_EQ(waterfall.Levels().Axis().Max(), r.max) << r.right;
  }
}

// A left drag over the widget, as the user makes it.
void LeftDrag(QWidget& widget, QPoint from, QPoint to) {
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

TEST_F(frmMainTest, TheHoldButtonShowsAHoldThatAZoomSetAndOnePressLetsThePictureMoveAgain) {
  TSLWaterfall& waterfall = *form_->SLWaterfall1;
  // The values of the newest line the picture shows (copies share them).
  const auto newest = [&]() -> const std::uint8_t* {
    waterfall.Widget()->grab();  // a paint takes the queued lines in
    const std::vector<IPtr<TSLRealBuffer>> lines = waterfall.GetDrawData();
    return lines.empty() ? nullptr : lines.back()->ByteRead();
  };
  ASSERT_TRUE(ProcessUntil([&] { return newest() != nullptr; }));

  const chart::TRect view = waterfall.DataRect();
  LeftDrag(*waterfall.Widget(), {view.Left + 20, view.Top + 20}, {view.Left + 80, view.Top + 60});
  ASSERT_TRUE(waterfall.CanZoomOut());
  EXPECT_TRUE(waterfall.Hold());
  EXPECT_TRUE(form_->btnHold->Down());
  waterfall.ZoomUndo();  // back to the full view, still held
  EXPECT_FALSE(waterfall.CanZoomOut());
  EXPECT_TRUE(waterfall.Hold());
  EXPECT_TRUE(form_->btnHold->Down());

  const std::uint8_t* held = newest();
  form_->btnHold->click();
  EXPECT_FALSE(form_->btnHold->Down());
  EXPECT_FALSE(waterfall.Hold());
  EXPECT_TRUE(ProcessUntil([&] { return newest() != held; }));  // the lines move again

  // A press still sets the hold to the button's state.
  form_->btnHold->click();
  EXPECT_TRUE(waterfall.Hold());
}

// Stereo 16-bit buffers at 44100 Hz with a sine on bin `bin0` of a 256-sample
// frame in channel 0 and on bin `bin1` in channel 1.
IPtr<TALAudioBuffer> TwoTones(int bin0, int bin1) {
  std::vector<std::vector<std::int32_t>> channels(2, std::vector<std::int32_t>(1024));
  for (int i = 0; i < 1024; ++i) {
    const double phase = 2 * std::numbers::pi * i / 256;
    channels[0][i] = static_cast<std::int32_t>(std::lround(10000 * std::sin(bin0 * phase)));
    channels[1][i] = static_cast<std::int32_t>(std::lround(10000 * std::sin(bin1 * phase)));
  }
  return testing_spectrum::Interleaved(44100, 16, channels);
}

TEST_F(frmMainTest, TheLabelShowsTheDominantFrequencyOfTheFirstChannelInTheUsersFormat) {
  // Only the test's feed reaches the spectrum.
  form_->ALAudioMixer1->OutputPin().Disconnect();
  QCoreApplication::processEvents();
  form_->lblFreq->SetCaption(QStringLiteral("--.- Hz"));
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  testing_spectrum::AudioFeed feed;
  feed.Pin().Connect(form_->ALSpectrum1->InputPin());
  feed.Start(MakeWaveFormat(44100, 16, 2, 3));
  // From another thread, as the mixer's clock delivers: the result is queued to the loop.
  std::thread sender([&] { feed.Submit(TwoTones(10, 40)); });
  sender.join();
  EXPECT_EQ(form_->lblFreq->Caption(), "--.- Hz");
  // The executor runs the queue on the loop, at once or at its pace.
  EXPECT_TRUE(ProcessUntil([&] { return form_->lblFreq->Caption() != "--.- Hz"; }));
  // Bin 10 of 128 up to 22050 Hz; channel 1's 6890.63 Hz, raised after it, is not shown.
  EXPECT_EQ(form_->lblFreq->Caption(), "1722,66 Hz");
  feed.Stop();
  QLocale::setDefault(previous);
}

// Counts the events of one type that reach one widget: by default its paints.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget& widget, QEvent::Type type = QEvent::Paint) : type_(type) {
    widget.installEventFilter(this);
  }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }

 private:
  const QEvent::Type type_;
};

TEST_F(frmMainTest, TheLabelShowsTheNewestFrequencyAtEachRefreshTickOfTheWaterfallPaintedInIt) {
  form_->ALAudioMixer1->OutputPin().Disconnect();
  TSLWaterfall& waterfall = *form_->SLWaterfall1;
  waterfall.SetRefreshInterval(0);  // the test gives the ticks
  form_->Window().show();
  PaintCounter paints(*form_->lblFreq);
  ASSERT_TRUE(ProcessUntil([&] { return paints.count > 0; }));
  QCoreApplication::processEvents();
  paints.count = 0;
  // The label keeps its stored size: a new caption asks its panel for no new layout.
  PaintCounter layoutRequests(*form_->Panel2, QEvent::LayoutRequest);
  testing_spectrum::AudioFeed feed;
  feed.Pin().Connect(form_->ALSpectrum1->InputPin());
  feed.Start(MakeWaveFormat(44100, 16, 2, 3));
  const QLocale previous;
  QLocale::setDefault(QLocale::c());
  auto send = [&](int bin) {
    std::thread sender([&] { feed.Submit(TwoTones(bin, 40)); });
    sender.join();
  };

  // Results that the loop takes between ticks change the caption, not the label.
  send(10);
  ASSERT_TRUE(ProcessUntil([&] { return form_->lblFreq->Caption() == "1722.66 Hz"; }));
  EXPECT_EQ(form_->lblFreq->text(), "--.- Hz");
  EXPECT_EQ(paints.count, 0);
  // A tick shows the newest result, also one still queued for the loop, and
  // the label is painted in the tick's turn of the loop.
  send(8);
  send(5);
  waterfall.RefreshTick();
  EXPECT_EQ(form_->lblFreq->text(), "861.33 Hz");
  QCoreApplication::processEvents();
  EXPECT_EQ(paints.count, 1);
  // Until the next tick nothing more is painted.
  send(6);
  ASSERT_TRUE(ProcessUntil([&] { return form_->lblFreq->Caption() == "1033.59 Hz"; }));
  EXPECT_EQ(form_->lblFreq->text(), "861.33 Hz");
  EXPECT_EQ(paints.count, 1);
  waterfall.RefreshTick();
  QCoreApplication::processEvents();
  EXPECT_EQ(form_->lblFreq->text(), "1033.59 Hz");
  EXPECT_EQ(paints.count, 2);
  EXPECT_EQ(layoutRequests.count, 0);
  feed.Stop();
  QLocale::setDefault(previous);
}

// What the window's capture opened last, as "device flags", e.g. "-1 0x30002".
std::string LastCaptureOpen(wave::VirtualWaveBackend& backend) {
  std::string last;
  for (const wave::VirtualCallRecord& r : backend.Log()) {
    if (r.call != VirtualCall::Open || r.direction != WaveDirection::Capture) continue;
    char text[32];
    std::snprintf(text, sizeof text, "%lld 0x%X%s", static_cast<long long>(r.device), r.flags,
                  r.result == 0 ? "" : " failed");
    last = text;
  }
  return last;
}

// The user moves through the device list with a key, as with the mouse.
void PressKey(QComboBox& box, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&box, &press);
}

TEST_F(frmMainTest, CaptureOfAToneShowsItsFrequencyAndReachesTheWaterfall) {
  const QLocale previous;
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(LastCaptureOpen(*devices_), "-1 0x30002");
  ExpectToneShownAndDrawn();
  QLocale::setDefault(previous);
}

TEST_F(frmMainTest, TheDeviceListHoldsDefaultAndTheCaptureDevicesAndAChoiceReopensCapture) {
  QComboBox& list = *form_->cbAudioInDevices;
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items.append(list.itemText(i));
  EXPECT_EQ(items, (QStringList{"Default", "Virtual input A", "Virtual input B"}));
  EXPECT_EQ(list.currentIndex(), 0);

  struct Choice {
    Qt::Key key;
    const char* name;
    const char* opened;  // device number and open flags
  };
  for (const Choice& c : {Choice{Qt::Key_Down, "Virtual input A", "0 0x30006"},
                          Choice{Qt::Key_Down, "Virtual input B", "1 0x30006"},
                          Choice{Qt::Key_Up, "Virtual input A", "0 0x30006"},
                          Choice{Qt::Key_Home, "Default", "-1 0x30002"}}) {
    devices_->ClearLog();
    PressKey(list, c.key);
    EXPECT_EQ(list.currentText(), c.name);
    EXPECT_EQ(form_->ALAudioIn1->Device().DeviceName(), c.name);
    // The previous device was closed before the chosen one opened, and capture runs on.
    EXPECT_EQ(devices_->Count(VirtualCall::Close), 1u) << c.name;
    EXPECT_EQ(LastCaptureOpen(*devices_), c.opened) << c.name;
    EXPECT_EQ(devices_->OpenStreams(WaveDirection::Capture), 1u) << c.name;
    EXPECT_TRUE(form_->ALAudioIn1->Enabled()) << c.name;
  }
}

TEST_F(frmMainTest, ADeviceThatFailsToOpenIsSwallowedAndAnotherChoiceCapturesAgain) {
  testing_support::RecordedDiagnostics diagnostics;
  devices_->FailNext(VirtualCall::Open, wave::MMSYSERR_ALLOCATED, 1, 1);
  QComboBox& list = *form_->cbAudioInDevices;
  PressKey(list, Qt::Key_End);
  EXPECT_EQ(list.currentText(), "Virtual input B");
  EXPECT_EQ(LastCaptureOpen(*devices_), "1 0x30006 failed");
  EXPECT_FALSE(form_->ALAudioIn1->Enabled());
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Capture), 0u);
  // No message: TearDown finds no report. Only a diagnostic line says why.
  EXPECT_EQ(diagnostics.Take(),
            std::vector<std::string>{"Choosing the capture device \"Virtual input B\" gave up: "
                                     "ESLException: Can't open audio device. - 4 - 4"});

  PressKey(list, Qt::Key_Home);
  EXPECT_EQ(LastCaptureOpen(*devices_), "-1 0x30002");
  EXPECT_TRUE(form_->ALAudioIn1->Enabled());
}

// Counts the buffers the mixer delivers, as one more sink after the window's own.
class MixedBuffers {
 public:
  explicit MixedBuffers(TALAudioMixer& mixer) { mixer.OutputPin().Connect(*pin_); }
  int Count() const { return count_; }

 private:
  runtime::ComponentPtr<runtime::TLockComponent> component_{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  std::atomic<int> count_ = 0;
  PinPtr<TALOWAudioSinkPin> pin_{
      NewPin<TALOWAudioSinkPin>(component_.get(), component_->LockPtr(),
                                [this](TOWBasicPin&, const TOWStreamType&, TOWNotifyState,
                                       const IOWNotifyOperation& operation) {
                                  if (operation->IsType<TOWSuppliedBufferOperation>()) ++count_;
                                  return TOWNotifyResult();
                                })};
};

// Monitoring with the clocks and the sound devices stepped by hand, so that
// every buffer written to the output device can be counted.
class frmMainMonitorTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(reports_.Messages(), std::vector<std::string>{}); }

  // The calls made on the output device, without the headers' preparation.
  std::vector<std::string> PlaybackCalls() {
    std::vector<std::string> calls;
    for (const wave::VirtualCallRecord& r : devices_->Log()) {
      if (r.direction != WaveDirection::Playback) continue;
      if (r.call == VirtualCall::Open) calls.emplace_back("Open");
      if (r.call == VirtualCall::Pause) calls.emplace_back("Pause");
      if (r.call == VirtualCall::Write) calls.emplace_back("Write");
      if (r.call == VirtualCall::Restart) calls.emplace_back("Restart");
    }
    return calls;
  }
  // A buffer's time on the clocks with a buffer of capture (and, when
  // `playing`, one played by the output device), until `condition` holds.
  bool StepUntil(const std::function<bool()>& condition, bool playing = false) {
    return ProcessUntil([&] {
      if (condition()) return true;
      devices_->Complete(WaveDirection::Capture);
      if (playing) devices_->Complete(WaveDirection::Playback);
      timer_.Advance(24);
      return false;
    });
  }
  // `count` more buffers mixed, with the output device playing.
  bool Mix(int count) {
    const int target = mixed_.Count() + count;
    return StepUntil([&] { return mixed_.Count() >= target; }, true);
  }

  ui::QtMainThreadExecutor executor_;
  testing_app::ReportedExceptions reports_;
  timer::ManualTimerSource timer_;
  testing_app::VirtualDevices devices_{false};
  runtime::ComponentPtr<TfmMain> form_{runtime::NewComponent<TfmMain>(nullptr)};
  MixedBuffers mixed_{*form_->ALAudioMixer1};
};

TEST_F(frmMainMonitorTest, TheOutputDeviceOpensPausedStartsOnThe14thWriteAndStopsBeingFedWhenOff) {
  // The mixer runs before monitoring: the disabled output device keeps its start.
  ASSERT_TRUE(Mix(2));
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Playback), 0u);

  form_->cbMonitor->click();
  EXPECT_TRUE(form_->ALAudioOut1->Enabled());
  EXPECT_EQ(PlaybackCalls(), (std::vector<std::string>{"Open", "Pause"}));
  EXPECT_TRUE(devices_->IsHeld(WaveDirection::Playback));
  ASSERT_TRUE(StepUntil([&] { return devices_->Count(VirtualCall::Restart) > 0; }));
  // 23 ms per buffer: 13 buffers are 299 ms, the 14th passes 300 ms.
  std::vector<std::string> expected = {"Open", "Pause"};
  expected.insert(expected.end(), 14, "Write");
  expected.emplace_back("Restart");
  std::vector<std::string> calls = PlaybackCalls();
  calls.resize(std::min(calls.size(), expected.size()));
  EXPECT_EQ(calls, expected);
  EXPECT_FALSE(devices_->IsHeld(WaveDirection::Playback));
  // Playing: each buffer the device has played lets the next ones in. The
  // buffers mixed wait for the device while it holds two or more; the wave
  // thread writes them once it has handled the next buffer played.
  const std::size_t written = devices_->Count(VirtualCall::Write);
  ASSERT_TRUE(Mix(10));
  devices_->Complete(WaveDirection::Playback);
  EXPECT_TRUE(ProcessUntil([&] { return devices_->Count(VirtualCall::Write) > written; }));

  form_->cbMonitor->click();
  EXPECT_FALSE(form_->ALAudioOut1->Enabled());
  // The mixer goes on feeding the spectrum; the device gets nothing more,
  // also while it hands back what it played.
  const std::size_t writtenWhenOff = devices_->Count(VirtualCall::Write);
  ASSERT_TRUE(Mix(20));
  EXPECT_EQ(devices_->Count(VirtualCall::Write), writtenWhenOff);
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Playback), 1u);
}

TEST_F(frmMainMonitorTest, ADeviceThatCannotBeOpenedLeavesMonitoringOffAndATickOpensItAnew) {
  ASSERT_TRUE(Mix(2));  // the output keeps the mixer's start
  devices_->FailNext(VirtualCall::Open, wave::MMSYSERR_ALLOCATED);
  form_->cbMonitor->click();
  EXPECT_EQ(reports_.Take(), std::vector<std::string>{"Can't open audio device. - 4 - 4"});
  EXPECT_FALSE(form_->cbMonitor->isChecked());
  EXPECT_FALSE(form_->ALAudioOut1->Enabled());
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Playback), 0u);

  form_->cbMonitor->click();
  EXPECT_TRUE(form_->cbMonitor->isChecked());
  EXPECT_TRUE(form_->ALAudioOut1->Enabled());
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Playback), 1u);
  EXPECT_TRUE(StepUntil([&] { return devices_->Count(VirtualCall::Restart) > 0; }));
}

TEST_F(frmMainMonitorTest, AnOutputDeviceLostWhileItPlaysUnticksMonitoringBeforeItsMessage) {
  ASSERT_TRUE(Mix(2));
  form_->cbMonitor->click();
  ASSERT_TRUE(StepUntil([&] { return devices_->Count(VirtualCall::Restart) > 0; }));
  // The messages, each with whether the box was ticked as it showed.
  std::vector<std::string> reported;
  std::vector<bool> tickedAtMessage;
  const ui::ExceptionReporter previous = ui::SetExceptionReporter([&](const std::string& message) {
    reported.push_back(message);
    tickedAtMessage.push_back(form_->cbMonitor->isChecked());
  });
  devices_->LoseDevice(WaveDirection::Playback);
  // The next buffers mixed meet the lost device; its stop and report come
  // to this thread.
  EXPECT_TRUE(StepUntil([&] { return !reported.empty(); }, true));
  ui::SetExceptionReporter(previous);
  EXPECT_EQ(reported, std::vector<std::string>{"Can't restart audio device. - 6 - 6"});
  EXPECT_EQ(tickedAtMessage, std::vector<bool>{false});
  EXPECT_FALSE(form_->ALAudioOut1->Enabled());
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Playback), 0u);

  // Ticked again, monitoring opens the device anew and plays.
  const std::size_t restarts = devices_->Count(VirtualCall::Restart);
  form_->cbMonitor->click();
  EXPECT_TRUE(form_->ALAudioOut1->Enabled());
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Playback), 1u);
  EXPECT_TRUE(StepUntil([&] { return devices_->Count(VirtualCall::Restart) > restarts; }));
}

// A machine without sound: no capture device can be opened.
class frmMainWithoutSoundTest : public testing::Test {
 protected:
  ui::QtMainThreadExecutor executor_;
  testing_app::ReportedExceptions reports_;
  runtime::ComponentPtr<TfmMain> form_{runtime::NewComponent<TfmMain>(nullptr)};
};

TEST_F(frmMainWithoutSoundTest, TheCaptureErrorIsReportedOnceAndNoiseStillReachesTheLabel) {
  EXPECT_EQ(reports_.Messages(), std::vector<std::string>{"Can't open audio device. - 6 - 6"});
  EXPECT_FALSE(form_->ALAudioIn1->Enabled());
  // The creation went on: the list is filled and the capture source chosen.
  EXPECT_EQ(form_->cbAudioInDevices->count(), 1);
  EXPECT_EQ(form_->cbAudioInDevices->currentText(), "Default");
  EXPECT_EQ(form_->ALAudioMixer1->Channels()[0].Coefficient(), 1.0);
  EXPECT_EQ(form_->ALAudioMixer1->Channels()[2].Coefficient(), 0.0);
  EXPECT_EQ(form_->SLWaterfall1->Title().Text(), "Entrée audio (temps réel)");

  form_->rbWhiteNoise->click();
  TSLWaterfall& waterfall = *form_->SLWaterfall1;
  EXPECT_TRUE(ProcessUntil([&] {
    waterfall.Widget()->grab();
    return form_->lblFreq->Caption() != "--.- Hz" && !waterfall.GetData().empty();
  }));
  EXPECT_EQ(reports_.Messages().size(), 1u);
}

// The window starts with "Entrée audio" chosen on a machine whose capture
// cannot be opened: the capture's error shows a message box, which runs the
// event loop while it is open. The lines drawn meanwhile, and all that follow,
// show the capture's silence, never the noise that the stored description's
// coefficients would let through.
TEST(frmMainStartTest, TheFirstLinesHoldNoNoiseWhileTheCaptureErrorIsShown) {
  ui::QtMainThreadExecutor executor;  // no sound devices at all
  TfmMain* creating = nullptr;
  std::vector<std::string> messages;
  std::array<double, 3> coefficientsShown{};
  const auto coefficients = [](const TfmMain& form) {
    std::array<double, 3> values{};
    for (int i = 0; i < 3; ++i) {
      values[static_cast<std::size_t>(i)] = form.ALAudioMixer1->Channels()[i].Coefficient();
    }
    return values;
  };
  const ui::ExceptionReporter previous = ui::SetExceptionReporter([&](const std::string& message) {
    messages.push_back(message);
    coefficientsShown = coefficients(*creating);
    // The box stays open until lines have come.
    TSLWaterfall& waterfall = *creating->SLWaterfall1;
    EXPECT_TRUE(ProcessUntil([&] {
      waterfall.Widget()->grab();  // a paint moves the queued lines into the history
      return waterfall.GetData().size() >= 8;
    }));
  });
  // As NewComponent makes it, with the form in view of the box while it is created.
  creating = new TfmMain(nullptr);
  creating->AfterConstruction();
  const runtime::ComponentPtr<TfmMain> form(creating);
  ui::SetExceptionReporter(previous);

  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(coefficientsShown, (std::array<double, 3>{1.0, 0.0, 0.0}));
  TSLWaterfall& waterfall = *form->SLWaterfall1;
  ASSERT_TRUE(ProcessUntil([&] {
    waterfall.Widget()->grab();
    return waterfall.GetData().size() >= 16;
  }));
  const std::vector<IPtr<TSLRealBuffer>> lines = waterfall.GetData();
  for (std::size_t line = 0; line < lines.size(); ++line) {
    TSLRealBuffer& values = *lines[line];
    for (std::uint32_t i = 0; i < values.GetSize(); ++i) {
      ASSERT_EQ(values.GetItem(static_cast<std::int32_t>(i)), 0.0)
          << "line " << line << ", value " << i;
    }
  }
}

// The file controls and the player, with WAV files in a scratch folder.
class frmMainFileTest : public frmMainTest {
 protected:
  // A second of 16-bit stereo silence at 44100 Hz.
  std::string WaveFile(const std::string& name) {
    const testing_support::Bytes data(44100 * 4, 0);
    return folder_.Write(name, testing_support::RiffWriter()
                                   .Chunk("fmt ", testing_support::PlainRecord({}))
                                   .Chunk("data", data)
                                   .File());
  }
  // `seconds` of a stereo sine at `frequency`, written by libsndfile.
  std::string ToneFile(const std::string& name, double frequency, double seconds) {
    const int frames = static_cast<int>(44100 * seconds);
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
      const auto value = static_cast<std::int16_t>(
          std::lround(10000 * std::sin(2 * std::numbers::pi * frequency * i / 44100)));
      samples.insert(samples.end(), {value, value});
    }
    const std::string path = folder_.File(name);
    testing_support::WriteWithSndfile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, samples);
    return path;
  }
  void ChooseFileSource() {
    form_->rbFileWave->click();
    ASSERT_TRUE(form_->rbFileWave->isChecked());
  }
  // Types `name` and waits for the answer of its existence check.
  void TypeFileName(const std::string& name) {
    form_->edAudioFileName->SetFileName(QString::fromStdString(name));
    ASSERT_TRUE(ProcessUntil([&] { return !form_->FileCheckPending(); }));
  }

  testing_support::ScratchFolder folder_;
};

TEST_F(frmMainFileTest, TheFileSourceShowsItsControlsAndStartsOnlyWithAnExistingFile) {
  ChooseFileSource();
  EXPECT_TRUE(form_->cbAudioInDevices->isHidden());
  EXPECT_FALSE(form_->edAudioFileName->isHidden());
  EXPECT_FALSE(form_->btnAudioFileStart->isHidden());
  EXPECT_FALSE(form_->btnAudioFileStart->isEnabled());
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());

  const std::string first = WaveFile("first.wav");
  TypeFileName(first);
  EXPECT_EQ(form_->ALWavePlayer1->FileName(), first);
  EXPECT_TRUE(form_->btnAudioFileStart->isEnabled());

  // A name that does not exist keeps the previous file, which still exists.
  TypeFileName(folder_.File("missing.wav"));
  EXPECT_EQ(form_->ALWavePlayer1->FileName(), first);
  EXPECT_TRUE(form_->btnAudioFileStart->isEnabled());
  // With a missing name in the edit, the start press does nothing.
  form_->btnAudioFileStart->click();
  EXPECT_EQ(form_->btnAudioFileStart->text(), "Start");
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
}

TEST_F(frmMainFileTest, StartAndStopPressesPlayTheFileAndASourceChangeStopsIt) {
  ChooseFileSource();
  TypeFileName(WaveFile("tone.wav"));
  form_->btnAudioFileStart->click();
  EXPECT_TRUE(form_->ALWavePlayer1->Enabled());
  EXPECT_EQ(form_->btnAudioFileStart->text(), "Stop");
  EXPECT_FALSE(form_->edAudioFileName->isEnabled());

  form_->btnAudioFileStart->click();
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
  EXPECT_EQ(form_->btnAudioFileStart->text(), "Start");
  EXPECT_TRUE(form_->edAudioFileName->isEnabled());

  form_->btnAudioFileStart->click();
  ASSERT_EQ(form_->btnAudioFileStart->text(), "Stop");
  // Another source stops the player; its stop resets the button.
  form_->rbWhiteNoise->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
  EXPECT_EQ(form_->btnAudioFileStart->text(), "Start");
  EXPECT_TRUE(form_->edAudioFileName->isEnabled());
  EXPECT_EQ(Coefficients(), (std::array<double, 3>{0, 0, 1.0}));
}

TEST_F(frmMainFileTest, AFilePlaysToItsEndAndTheButtonReturnsToStart) {
  ChooseFileSource();
  TypeFileName(ToneFile("short.wav", 1033.59375, 0.3));
  form_->btnAudioFileStart->click();
  EXPECT_EQ(form_->btnAudioFileStart->text(), "Stop");
  // The end of the file stops the player; its stop, queued to this thread, resets the button.
  EXPECT_TRUE(ProcessUntil([&] { return form_->btnAudioFileStart->text() == "Start"; }));
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
  EXPECT_TRUE(form_->edAudioFileName->isEnabled());
  // And it plays again.
  form_->btnAudioFileStart->click();
  EXPECT_EQ(form_->btnAudioFileStart->text(), "Stop");
  EXPECT_TRUE(form_->ALWavePlayer1->Enabled());
}

TEST_F(frmMainFileTest, AToneInTheFileShowsItsFrequencyAndReachesTheWaterfall) {
  const QLocale previous;
  QLocale::setDefault(QLocale::c());
  ChooseFileSource();
  // Bin 6 of a 256-sample frame at 44100 Hz.
  TypeFileName(ToneFile("tone.wav", 1033.59375, 5));
  form_->btnAudioFileStart->click();
  ExpectToneShownAndDrawn();
  QLocale::setDefault(previous);
}

// A start whose file fails to open plays nothing. The file opens in the
// background, the controls showing the start meanwhile; the failure ends the
// start as a stop does, which sets the controls back, and its error reaches
// the application's report (nothing unwinds through the button's own code).
// The controls stay so, also after a change of source and back, so that a
// good file typed next plays.
TEST_F(frmMainFileTest, AFailedStartIsReportedAndLeavesTheControlsReadyForAnotherFile) {
  using testing_support::Bytes;
  struct Case {
    const char* name;
    Bytes file;
    const char* reported;  // in the message
  };
  const Case cases[] = {
      {"unreadable", Bytes(64, 'x'), "Can't open file"},
      {"refused",
       testing_support::RiffWriter()
           .Chunk("fmt ",
                  testing_support::PlainRecord({.channels = 16384, .rate = 1000, .bits = 8}))
           .Chunk("data", Bytes(16384 * 4, 0))
           .File(),
       "16384 channels"},
  };
  ChooseFileSource();
  const auto expectStartShown = [&](const char* when) {
    EXPECT_EQ(form_->btnAudioFileStart->text(), "Start") << when;
    EXPECT_TRUE(form_->edAudioFileName->isEnabled()) << when;
    EXPECT_FALSE(form_->ALWavePlayer1->Opened()) << when;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeFileName(folder_.Write(std::string(c.name) + ".wav", c.file));
    form_->btnAudioFileStart->click();
    // The file opens in the background: the controls show the start meanwhile.
    EXPECT_EQ(form_->btnAudioFileStart->text(), "Stop");
    EXPECT_FALSE(form_->edAudioFileName->isEnabled());
    ASSERT_TRUE(ProcessUntil([&] { return !reports_.Messages().empty(); }));
    const std::vector<std::string> reported = reports_.Take();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find(c.reported), std::string::npos) << reported[0];
    expectStartShown("after the press");
    form_->rbWhiteNoise->click();
    form_->rbFileWave->click();
    QCoreApplication::processEvents();
    expectStartShown("after another source and back");

    TypeFileName(WaveFile(std::string("good-") + c.name + ".wav"));
    form_->btnAudioFileStart->click();
    EXPECT_EQ(form_->btnAudioFileStart->text(), "Stop");
    EXPECT_FALSE(form_->edAudioFileName->isEnabled());
    EXPECT_TRUE(ProcessUntil([&] { return form_->ALWavePlayer1->Opened(); }));
    form_->btnAudioFileStart->click();
    expectStartShown("after the stop");
  }
}

// A click on the source already chosen changes nothing: a file that plays
// plays on, and for the other sources nothing is set again (a coefficient or
// a title changed since stays as it is).
TEST_F(frmMainFileTest, AClickOnTheSourceAlreadyChosenChangesNothing) {
  ChooseFileSource();
  TypeFileName(ToneFile("tone.wav", 1033.59375, 5));
  form_->btnAudioFileStart->click();
  ASSERT_TRUE(ProcessUntil([&] { return form_->ALWavePlayer1->Opened(); }));
  form_->rbFileWave->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(form_->ALWavePlayer1->Enabled());
  EXPECT_EQ(form_->btnAudioFileStart->text(), "Stop");
  EXPECT_FALSE(form_->edAudioFileName->isEnabled());

  for (QRadioButton* source : {form_->rbWhiteNoise, form_->rbAudioIn}) {
    SCOPED_TRACE(source->text().toStdString());
    source->click();
    form_->ALAudioMixer1->Channels()[1].SetCoefficient(0.5);
    form_->SLWaterfall1->Title().SetText("set since");
    source->click();
    EXPECT_EQ(form_->ALAudioMixer1->Channels()[1].Coefficient(), 0.5);
    EXPECT_EQ(Title(), "set since");
  }
}

TEST_F(frmMainFileTest, ClosingTheWindowStopsThePlayer) {
  ChooseFileSource();
  TypeFileName(WaveFile("tone.wav"));
  form_->btnAudioFileStart->click();
  ASSERT_TRUE(form_->ALWavePlayer1->Enabled());
  form_->Window().close();
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
}

}  // namespace
}  // namespace vx
