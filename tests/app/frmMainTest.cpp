#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "app/frmMain.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "dataflow/ALWaveFormat.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/QtMainThreadExecutor.h"
#include "platform/ui/RangeSlider.h"
#include "spectrum/ALSpectrum.h"
#include "spectrum/AudioFeed.h"
#include "support/UiTestApplication.h"
#include "support/WaveFileWriter.h"

namespace vx {
namespace {

class frmMainTest : public testing::Test {
 protected:
  ui::QtMainThreadExecutor executor_;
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
      {form_->lblFreq->text(), "--.- Hz"},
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
}

TEST_F(frmMainTest, TheNoiseGeneratorRunsFromTheEndOfLoadingWithItsDefaults) {
  // Made by the stored description, not by code: it keeps Enabled and starts.
  EXPECT_TRUE(form_->SLRandomGen1->Enabled());
  EXPECT_TRUE(form_->SLRandomGen1->IsRunning());
  EXPECT_EQ(form_->SLRandomGen1->Name(), "SLRandomGen1");
  EXPECT_EQ(form_->SLRandomGen1->SampleRate(), 100000);
  EXPECT_EQ(form_->SLRandomGen1->BufferSize(), 1024);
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
  void ChooseFileSource() {
    form_->rbFileWave->click();
    ASSERT_TRUE(form_->rbFileWave->isChecked());
  }
  void TypeFileName(const std::string& name) {
    form_->edAudioFileName->SetFileName(QString::fromStdString(name));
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
}

TEST_F(frmMainFileTest, AFailedStartIsPassedOnWithTheControlsShowingPlay) {
  ChooseFileSource();
  const std::string broken = folder_.Write("broken.wav", testing_support::Bytes(64, 'x'));
  TypeFileName(broken);
  // The press's signal, not click(): an exception must not unwind through the widget's own code.
  EXPECT_ANY_THROW(emit form_->btnAudioFileStart->clicked());
  EXPECT_EQ(form_->btnAudioFileStart->text(), "Stop");
  EXPECT_FALSE(form_->edAudioFileName->isEnabled());
}

TEST_F(frmMainFileTest, ClosingTheWindowStopsThePlayer) {
  ChooseFileSource();
  TypeFileName(WaveFile("tone.wav"));
  form_->btnAudioFileStart->click();
  ASSERT_TRUE(form_->ALWavePlayer1->Enabled());
  form_->Window().close();
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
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
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  testing_spectrum::AudioFeed feed;
  feed.Pin().Connect(form_->ALSpectrum1->InputPin());
  feed.Start(MakeWaveFormat(44100, 16, 2, 3));
  // From another thread, as the mixer's clock delivers: the result is queued to the loop.
  std::thread sender([&] { feed.Submit(TwoTones(10, 40)); });
  sender.join();
  EXPECT_EQ(form_->lblFreq->text(), "--.- Hz");
  QCoreApplication::processEvents();
  // Bin 10 of 128 up to 22050 Hz; channel 1's 6890.63 Hz is not shown.
  EXPECT_EQ(form_->lblFreq->text(), "1722,66 Hz");
  feed.Stop();
  QLocale::setDefault(previous);
}

}  // namespace
}  // namespace vx
