// The waterfall's whole paint as the main window makes it, with and without
// items over the picture: 4096 lines of 128 values in an 800 × 400 window,
// three new lines before each paint (the picture scrolls and renders those
// three). The items: 4 cursors, 4 groups of 25 markers joined by lines, 2
// zones and 2 labels. Run with --benchmark_enable_random_interleaving=true
// --benchmark_repetitions=10 to interleave the variants.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "StartedUpMain.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace {

constexpr int kLineSize = 128;

QApplication& Application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  return application;
}

void AddLine(vx::TSLWaterfall& waterfall, int k) {
  std::vector<double> values(kLineSize);
  for (int j = 0; j < kLineSize; ++j) values[j] = (k * 7 + j * 13) % 1000;
  waterfall.Data().AddData(values.data(), kLineSize);
}

void AddItems(vx::TSLWaterfall& waterfall) {
  for (int i = 0; i < 4; ++i) {
    vx::TSLWaterfallCursor& cursor = waterfall.Cursors().Add();
    cursor.SetX(500.0 + 800 * i);
    cursor.SetY(5.0 + 3 * i);
    vx::TSLWaterfallMarkerGroup& group = waterfall.MarkerGroups().Add();
    group.SetMode(vx::TSLWaterfallMarkerMode::mmAbsolute);
    group.Line().SetVisible(true);
    for (int m = 0; m < 25; ++m) {
      vx::chart::TSLDisplayMarker& marker = group.Markers().Add();
      marker.SetX(100.0 + 150 * m);
      marker.SetY(2.0 + i * 4 + (m % 3));
    }
  }
  for (int i = 0; i < 2; ++i) {
    vx::chart::TSLDataDisplayZone& zone = waterfall.Zones().Add();
    zone.SetFrom(1000.0 + 1000 * i);
    zone.SetTo(1200.0 + 1000 * i);
    vx::chart::TSLDisplayTextLabel& label = waterfall.Labels().Add();
    label.SetX(300.0 + 2000 * i);
    label.SetY(10);
    label.SetText("label");
  }
}

void WaterfallPaint(benchmark::State& state) {
  Application();
  const vx::runtime::ComponentPtr<vx::TSLWaterfall> waterfall{
      vx::runtime::NewComponent<vx::TSLWaterfall>(nullptr)};
  waterfall->Widget()->resize(800, 400);
  waterfall->XAxis().SetSamples(4096);
  waterfall->Levels().Axis().SetAutoscale(false);
  if (state.range(0) != 0) AddItems(*waterfall);
  QImage window(800, 400, QImage::Format_RGB32);
  const QRegion everything(0, 0, 800, 400);
  int k = 0;
  for (; k < 4096; ++k) AddLine(*waterfall, k);
  {
    QPainter dc(&window);
    waterfall->PaintWindow(dc, everything);
  }
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) AddLine(*waterfall, k++);
    QPainter dc(&window);
    waterfall->PaintWindow(dc, everything);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(WaterfallPaint)->Arg(0)->Arg(1)->ArgName("items")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return vx::bench::RunStartedUp(argc, argv);
}
