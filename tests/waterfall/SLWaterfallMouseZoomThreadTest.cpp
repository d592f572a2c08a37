#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <thread>

#include "FedWaterfall.h"
#include "StoreTesting.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLStreamOperations.h"
#include "support/QtTestApplication.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDataView.h"

namespace vx {
namespace {

using testing_waterfall::Numbered;

// While the user presses and releases the left button on the data view on the
// user-interface thread (a mouse zoom holds the picture while the button is
// down), the delivering thread queues lines and restarts the stream, whose
// clear asks whether the picture is held.
TEST(WaterfallMouseZoomThread, StartsAskForTheHoldWhileTheButtonIsDown) {
  const testing_waterfall::FedWaterfall fed;
  const auto& waterfall = fed.waterfall;
  const auto& pin = fed.pin;
  waterfall->Widget()->resize(200, 150);
  waterfall->XAxis().SetSamples(64);
  waterfall->Data().AddData(Numbered(0, 16));
  waterfall->Widget()->grab();
  const chart::TRect view = waterfall->DataRect();
  const int x = (view.Left + view.Right) / 2;
  const int y = (view.Top + view.Bottom) / 2;

  std::atomic<bool> done{false};
  std::thread sender([&] {
    for (int i = 1; i <= 2000; ++i) {
      pin->SubmitBuffer(Numbered(i, 16));
      if (i % 100 == 0) pin->Notify(Make<TOWStartSpectrumOperation>(44100));
    }
    done = true;
  });
  int drags = 0;
  while (!done || drags < 10) {
    waterfall->MouseDown(Qt::LeftButton, {}, x, y);
    EXPECT_TRUE(waterfall->GetIsHolding());
    waterfall->TransferInputBuffers();
    waterfall->MouseUp(Qt::LeftButton, {}, x + 2, y + 2);  // a click: nothing zooms
    ++drags;
  }
  sender.join();
  EXPECT_FALSE(waterfall->DataView().LeftMouseDown());
  EXPECT_FALSE(waterfall->GetIsHolding());
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());
}

}  // namespace
}  // namespace vx
