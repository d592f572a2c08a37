#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "FedWaterfall.h"
#include "StoreTesting.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/chart/VLBasicBitmap.h"
#include "support/QtTestApplication.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDataView.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {
namespace {

using testing_waterfall::Firsts;
using testing_waterfall::Numbered;

// The delivering thread queues lines and now and then starts the stream anew
// (which clears the waterfall under the component and history locks) while
// the user-interface thread moves the lines and renders them, as its paints do.
TEST(WaterfallThread, LinesAndStartsFromTheDeliveringThreadWhileThePictureIsRendered) {
  const testing_waterfall::FedWaterfall fed;
  const auto& waterfall = fed.waterfall;
  const auto& pin = fed.pin;
  waterfall->XAxis().SetSamples(64);
  waterfall->DataView().SetDrawRect({0, 0, 200, 100});
  chart::TVLBasicBitmap bitmap;
  bitmap.SetSize(200, 100);

  constexpr int kLines = 4000;
  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (int i = 1; i <= kLines; ++i) {
      pin->SubmitBuffer(Numbered(i, 16));
      if (i % 700 == 0) pin->Notify(Make<TOWStartSpectrumOperation>(44100));
    }
    done = true;
  });
  while (!done) {
    waterfall->TransferInputBuffers();
    waterfall->DrawData(bitmap);
    ASSERT_LE(waterfall->GetLineCount(), 64);
  }
  sender.join();
  waterfall->TransferInputBuffers();
  waterfall->DrawData(bitmap);
  const std::vector<double> history = Firsts(waterfall->GetDrawData());
  ASSERT_FALSE(history.empty());
  EXPECT_EQ(history.back(), kLines);
  EXPECT_TRUE(std::is_sorted(history.begin(), history.end()));
  EXPECT_EQ(waterfall->GetSampleRate(), 44100);
}

// The pointer rests over the data view while the delivering thread starts the
// stream anew now and then and queues lines whose values keep widening the
// level range, and the user-interface thread paints the widget. A start clears
// the waterfall and moves the queued lines on the delivering thread; the level
// scale's tracking (which lays the views out and looks up the value under the
// pointer) is left to the user-interface thread, and the frequency axis's count
// of values is read while painting.
TEST(WaterfallThread, StartsAndLinesWhileThePointerRestsOverThePaintedDisplay) {
  const testing_waterfall::FedWaterfall fed;
  const auto& waterfall = fed.waterfall;
  const auto& pin = fed.pin;
  waterfall->XAxis().SetSamples(64);
  waterfall->Widget()->resize(320, 240);
  waterfall->Widget()->grab();  // lays the views out
  const chart::TRect data = waterfall->DataView().DrawRect();
  ASSERT_FALSE(data.IsEmpty());
  waterfall->MouseMove(Qt::NoModifier, data.Left + data.Width() / 2, data.Top + data.Height() / 2);

  constexpr int kLines = 3000;
  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (int i = 1; i <= kLines; ++i) {
      pin->SubmitBuffer(Numbered(i, 16 + i % 3));  // the line size changes too
      if (i % 50 == 0) pin->Notify(Make<TOWStartSpectrumOperation>(44100 + i));
    }
    for (int i = kLines + 1; i <= kLines + 10; ++i) pin->SubmitBuffer(Numbered(i, 16));
    done = true;
  });
  // A generous watchdog instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!done && std::chrono::steady_clock::now() < deadline) waterfall->Widget()->grab();
  sender.join();
  ASSERT_TRUE(done) << "the delivering thread did not finish";
  waterfall->Widget()->grab();
  waterfall->RefreshView();
  // The noted tracking was carried out: the value under the pointer is a line's.
  const double value = waterfall->Levels().CurrentLevelValue();
  EXPECT_GE(value, kLines + 1);
  EXPECT_LE(value, kLines + 10);
}

}  // namespace
}  // namespace vx
