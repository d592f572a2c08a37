// The main window with its components' threads running: the mixer's clock
// delivering to the spectrum and the waterfall while the user-interface thread
// paints and shows the frequency, and closing while every source runs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "app/frmMain.h"
#include "audio/ALWavePlayer.h"
#include "audio/SLRandomGen.h"
#include "dataflow/SLClockGen.h"
#include "platform/ui/FileNameEdit.h"
#include "platform/ui/QtMainThreadExecutor.h"
#include "support/UiTestApplication.h"
#include "support/Watchdog.h"
#include "support/WaveFileWriter.h"
#include "waterfall/SLWaterfall.h"

namespace vx {
namespace {

class frmMainThreadTest : public testing::Test {
 protected:
  // Runs the event loop until `condition` holds; false when it still does not after 10 s.
  static bool ProcessUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  ui::QtMainThreadExecutor executor_;
  runtime::ComponentPtr<TfmMain> form_{runtime::NewComponent<TfmMain>(nullptr)};
};

TEST_F(frmMainThreadTest, WhiteNoiseReachesTheLabelAndTheWaterfall) {
  form_->rbWhiteNoise->click();
  TSLWaterfall& waterfall = *form_->SLWaterfall1;
  EXPECT_TRUE(ProcessUntil([&] {
    waterfall.Widget()->grab();  // a paint moves the queued lines into the history
    return form_->lblFreq->text() != "--.- Hz" && !waterfall.GetData().empty();
  }));
  EXPECT_TRUE(form_->lblFreq->text().endsWith(" Hz"));
}

TEST_F(frmMainThreadTest, ClosingStopsEverySourceAndEndsTheirThreads) {
  testing_support::ScratchFolder folder;
  const std::string file = folder.File("long.wav");
  testing_support::WriteWithSndfile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100,
                                    testing_support::TestSignal(44100 * 10, 2));
  form_->rbFileWave->click();
  form_->edAudioFileName->SetFileName(QString::fromStdString(file));
  form_->btnAudioFileStart->click();
  ASSERT_TRUE(form_->ALWavePlayer1->Enabled());
  ASSERT_TRUE(form_->SLRandomGen1->IsRunning());
  ASSERT_GT(LiveClockGenCount(), 0);
  // Let the buffers flow through the whole chain first.
  ASSERT_TRUE(ProcessUntil([&] { return form_->lblFreq->text() != "--.- Hz"; }));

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
  // Every clock thread has ended: nothing delivers to the sinks any more.
  EXPECT_EQ(LiveClockGenCount(), 0);
}

}  // namespace
}  // namespace vx
