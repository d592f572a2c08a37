#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "StoreTesting.h"
#include "dataflow/SLOWSourcePins.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/chart/VLBasicBitmap.h"
#include "support/QtTestApplication.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDataView.h"

namespace vx {
namespace {

using testing_waterfall::Firsts;
using testing_waterfall::Numbered;

// The delivering thread queues lines and now and then starts the stream anew
// (which clears the waterfall under the component and history locks) while
// the user-interface thread moves the lines and renders them, as its paints do.
TEST(WaterfallThread, LinesAndStartsFromTheDeliveringThreadWhileThePictureIsRendered) {
  test::EnsureQtApplication();
  const runtime::ComponentPtr<TSLWaterfall> waterfall{runtime::NewComponent<TSLWaterfall>(nullptr)};
  const runtime::ComponentPtr<runtime::TLockComponent> producer{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  const PinPtr<TSLOWRealSourcePin> pin =
      NewPin<TSLOWRealSourcePin>(producer.get(), producer->LockPtr(), nullptr, nullptr);
  pin->Connect(waterfall->InputPin());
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

}  // namespace
}  // namespace vx
