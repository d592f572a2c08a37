// The main window with its components' threads running: the mixer's clock
// delivering to the spectrum and the waterfall while the user-interface thread
// paints and shows the frequency, and closing while every source runs and
// the output device plays.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/frmMain.h"
#include "app/frmMainDescription.h"
#include "audio/ALAudioIn.h"
#include "audio/ALAudioMixer.h"
#include "audio/ALWavePlayer.h"
#include "audio/PlayerTesting.h"
#include "audio/SLRandomGen.h"
#include "dataflow/SLClockGen.h"
#include "dataflow/SLRealBuffer.h"
#include "frmMainTesting.h"
#include "platform/runtime/ComponentClasses.h"
#include "platform/ui/ExceptionReport.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/PacedLabel.h"
#include "platform/ui/QtMainThreadExecutor.h"
#include "support/UiTestApplication.h"
#include "support/Watchdog.h"
#include "support/WaveFileWriter.h"
#include "waterfall/SLWaterfall.h"

namespace vx {
namespace {

using testing_app::ProcessUntil;
using wave::WaveDirection;
using namespace std::chrono_literals;

// What a window needs around it: the Qt executor, the reports of the default
// exception handling (none expected) and virtual sound devices that run on
// their own, as sound cards do.
class WindowSurroundings : public testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(reports_.Messages(), std::vector<std::string>{}); }

  ui::QtMainThreadExecutor executor_;
  testing_app::ReportedExceptions reports_;
  testing_app::VirtualDevices devices_{true};
};

// The window on virtual sound devices.
class frmMainThreadTest : public WindowSurroundings {
 protected:
  runtime::ComponentPtr<TfmMain> form_{runtime::NewComponent<TfmMain>(nullptr)};
};

TEST_F(frmMainThreadTest, WhiteNoiseReachesTheLabelAndTheWaterfall) {
  form_->rbWhiteNoise->click();
  TSLWaterfall& waterfall = *form_->SLWaterfall1;
  EXPECT_TRUE(ProcessUntil([&] {
    waterfall.Widget()->grab();  // a paint moves the queued lines into the history
    return form_->lblFreq->Caption() != "--.- Hz" && !waterfall.GetData().empty();
  }));
  EXPECT_TRUE(form_->lblFreq->Caption().endsWith(" Hz"));
}

// The white noise is flat up to the top of the band at the level of its
// samples: uniform in ±20000 (σ² = 40000² / 12), a bin of a 256-sample frame
// scaled by 1/256 has the mean square σ² / 256, and its magnitude a Rayleigh
// mean of √(π σ² / 1024) = 639.6. Each band of 16 bins above the first (whose
// magnitude has another law) is within 5 % of it over 200 lines.
TEST_F(frmMainThreadTest, TheWhiteNoiseIsFlatToTheTopOfTheBandAtTheLevelOfItsSamples) {
  form_->rbWhiteNoise->click();
  TSLWaterfall& waterfall = *form_->SLWaterfall1;
  // The lines of the noise alone: those since the capture's left the mixer.
  ASSERT_TRUE(ProcessUntil([&] {
    waterfall.Widget()->grab();
    return waterfall.GetData().size() >= 50;
  }));
  const std::size_t before = waterfall.GetData().size();
  ASSERT_TRUE(ProcessUntil([&] {
    waterfall.Widget()->grab();
    return waterfall.GetData().size() >= before + 200;
  }));
  const std::vector<IPtr<TSLRealBuffer>> lines = waterfall.GetData();
  const double sigma2 = 40000.0 * 40000.0 / 12;
  const double expected = std::sqrt(std::numbers::pi * sigma2 / 1024);
  for (int band = 0; band < 8; ++band) {
    double sum = 0;
    int count = 0;
    for (std::size_t line = before; line < before + 200; ++line) {
      for (int bin = std::max(band * 16, 1); bin < (band + 1) * 16; ++bin) {
        sum += lines[line]->GetItem(bin);
        ++count;
      }
    }
    EXPECT_NEAR(sum / count, expected, 0.05 * expected)
        << "bins " << band * 16 << " to " << band * 16 + 15;
  }
}

TEST_F(frmMainThreadTest, ClosingStopsEverySourceAndEndsTheirThreads) {
  // Capture runs from the start; the output device plays what is mixed.
  form_->cbMonitor->click();
  ASSERT_TRUE(ProcessUntil([&] { return !devices_->IsHeld(WaveDirection::Playback); }));
  testing_support::ScratchFolder folder;
  const std::string file = folder.File("long.wav");
  testing_support::WriteWithSndfile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                                    testing_support::TestSignal(44100 * 10, 2));
  form_->rbFileWave->click();
  form_->edAudioFileName->SetFileName(QString::fromStdString(file));
  ASSERT_TRUE(ProcessUntil([&] { return !form_->FileCheckPending(); }));
  form_->btnAudioFileStart->click();
  ASSERT_TRUE(ProcessUntil([&] { return form_->ALWavePlayer1->Opened(); }));
  ASSERT_TRUE(form_->SLRandomGen1->IsRunning());
  ASSERT_TRUE(form_->ALAudioIn1->Enabled());
  ASSERT_GT(LiveClockGenCount(), 0);
  // Let the buffers flow through the whole chain first.
  ASSERT_TRUE(ProcessUntil([&] { return form_->lblFreq->Caption() != "--.- Hz"; }));

  const auto started = std::chrono::steady_clock::now();
  {
    const testing_support::Watchdog watchdog("closing the main window", std::chrono::seconds(30));
    form_->Window().close();
  }
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  std::printf("Closing with every source running took %lld us\n",
              static_cast<long long>(took.count()));
  EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
  EXPECT_FALSE(form_->SLRandomGen1->IsRunning());
  EXPECT_FALSE(form_->ALAudioIn1->Enabled());
  EXPECT_EQ(devices_->OpenStreams(WaveDirection::Capture), 0u);
  // Every clock thread has ended: nothing delivers to the sinks any more.
  EXPECT_EQ(LiveClockGenCount(), 0);
}

TEST_F(frmMainThreadTest, ASourceThatFailsToStopIsReportedAndClosingStillStopsTheOthers) {
  ASSERT_TRUE(form_->ALAudioIn1->Enabled());
  ASSERT_TRUE(ProcessUntil([&] { return form_->lblFreq->Caption() != "--.- Hz"; }));
  // The capture device cannot be reset: its stop raises.
  devices_->FailNext(wave::VirtualCall::Reset, wave::MMSYSERR_ERROR);
  {
    const testing_support::Watchdog watchdog("closing the main window", std::chrono::seconds(30));
    form_->Window().close();
  }
  EXPECT_EQ(reports_.Take(), std::vector<std::string>{"Can't restart audio device. - 1 - 1"});
  EXPECT_FALSE(form_->SLRandomGen1->IsRunning());
  // The mixer stopped after it: nothing delivers to the sinks any more.
  EXPECT_EQ(LiveClockGenCount(), 0);
}

// A channel that waits for data it never gets holds every output back: the
// mixer takes nothing, capture's queue fills and its next buffer waits for
// room on the wave thread. The first close request still closes the window.
TEST_F(frmMainThreadTest, TheFirstCloseRequestClosesTheWindowWhileABufferWaitsForRoom) {
  form_->Window().show();
  form_->ALAudioMixer1->Channels()[1].SetWaitForDataBefore(TSLMixerChannelWaitType::cwStart);
  const TALOWQueuedAudioSinkPin& capture = form_->ALAudioMixer1->Channels()[0].InputPin();
  ASSERT_TRUE(ProcessUntil([&] { return capture.CollectedSamples() > 10000; }));
  // The device hands the next buffer back: the wave thread waits with it.
  ASSERT_TRUE(ProcessUntil([&] { return devices_->Queued(WaveDirection::Capture) < 39; }));
  {
    const testing_support::Watchdog watchdog("closing the main window", std::chrono::seconds(30));
    form_->Window().close();
  }
  EXPECT_FALSE(form_->Window().isVisible());
  EXPECT_FALSE(form_->ALAudioIn1->Enabled());
  EXPECT_EQ(LiveClockGenCount(), 0);
}

// An error report is open when the user asks to close: the report does not
// block the window, so the first request closes it.
TEST_F(frmMainThreadTest, TheFirstCloseRequestClosesTheWindowWhileAnErrorReportIsOpen) {
  form_->Window().show();
  const ui::ExceptionReporter recording = ui::SetExceptionReporter(nullptr);
  ui::ReportException(
      std::make_exception_ptr(std::runtime_error("Can't open audio device. - 4 - 4")));
  ui::SetExceptionReporter(recording);
  EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
  {
    const testing_support::Watchdog watchdog("closing the main window", std::chrono::seconds(30));
    form_->Window().close();
  }
  EXPECT_FALSE(form_->Window().isVisible());
  EXPECT_EQ(LiveClockGenCount(), 0);
}

// While it lives, the windows made take a player whose files read through a
// plan of the test's, so that their opens may hang as on a hung share.
class PlannedFormPlayer {
 public:
  PlannedFormPlayer() {
    RegisterfmMainClasses();
    runtime::RegisterComponentClass(
        ClassNameOf(typeid(TALWavePlayer)), [](runtime::TComponent* owner) -> runtime::TComponent* {
          return runtime::NewComponent<testing_player::PlannedReadsPlayer>(owner);
        });
  }
  ~PlannedFormPlayer() { runtime::RegisterComponentClass<TALWavePlayer>(); }
  PlannedFormPlayer(const PlannedFormPlayer&) = delete;
  PlannedFormPlayer& operator=(const PlannedFormPlayer&) = delete;
};

// The window with a player whose opens may hang.
class frmMainHungOpenTest : public WindowSurroundings {
 protected:
  PlannedFormPlayer planned_;  // before the window is made
  runtime::ComponentPtr<TfmMain> form_{runtime::NewComponent<TfmMain>(nullptr)};
  testing_player::ReadPlan& plan_ =
      *dynamic_cast<testing_player::PlannedReadsPlayer&>(*form_->ALWavePlayer1).plan;
};

// An open that hangs (a hung share) holds no press: Start returns with the
// button reading "Stop" and the field locked while the open hangs, and the
// Stop press, another source and the window's close each stop the start at
// once, the controls back to "Start". What the hung opens bring back when
// they end is dropped: nothing plays, nothing is reported.
TEST_F(frmMainHungOpenTest, NoPressWaitsForAnOpenThatHangsAndWhatItBringsBackIsDropped) {
  form_->Window().show();
  testing_support::ScratchFolder folder;
  const std::string file = folder.File("hung.wav");
  testing_support::WriteWithSndfile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                                    testing_support::TestSignal(44100, 2));
  form_->rbFileWave->click();
  form_->edAudioFileName->SetFileName(QString::fromStdString(file));
  ASSERT_TRUE(ProcessUntil([&] { return !form_->FileCheckPending(); }));
  struct Case {
    const char* name;
    std::function<void()> press;
  };
  const Case cases[] = {
      {"the Stop press", [&] { form_->btnAudioFileStart->click(); }},
      {"another source",
       [&] {
         form_->rbWhiteNoise->click();
         form_->rbFileWave->click();
       }},
      {"the window's close", [&] { form_->Window().close(); }},
  };
  plan_.BlockNextOpens(3);
  int blocked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const testing_support::Watchdog watchdog("the Start press while the open hangs", 30s);
      form_->btnAudioFileStart->click();
    }
    ASSERT_TRUE(testing_support::WaitUntil([&] { return plan_.OpensBlocked() == blocked + 1; }));
    ++blocked;
    EXPECT_EQ(form_->btnAudioFileStart->text(), "Stop");
    EXPECT_FALSE(form_->edAudioFileName->isEnabled());
    EXPECT_TRUE(form_->ALWavePlayer1->Enabled());
    {
      const testing_support::Watchdog watchdog("a press while the open hangs", 30s);
      c.press();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->btnAudioFileStart->text(), "Start");
    EXPECT_TRUE(form_->edAudioFileName->isEnabled());
    EXPECT_FALSE(form_->ALWavePlayer1->Enabled());
  }
  EXPECT_FALSE(form_->Window().isVisible());
  EXPECT_EQ(plan_.OpensBlocked(), 3) << "a press waited for an open";
  plan_.Release();
  ASSERT_TRUE(ProcessUntil([&] { return plan_.OpensBlocked() == 0 && plan_.Streams() == 0; }));
  QCoreApplication::processEvents();
  EXPECT_FALSE(form_->ALWavePlayer1->Opened());
  EXPECT_EQ(form_->ALAudioMixer1->Channels()[1].InputPin().CollectedSamples(), 0u);
}

}  // namespace
}  // namespace vx
