// The waterfall's paint as the main window has it: a history of 4096 lines of
// 128 values, the level range 0 … 1000. Timed: one PaintWindow after 17 new
// lines (about what arrives in one refresh interval) at two window sizes, a
// paint that re-renders every line (after a change of the level range or the
// colours) in the linear and the logarithmic scale, and the first paint of a
// full history. Run with QT_QPA_PLATFORM=offscreen where there is no display.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "StartedUpMain.h"
#include "platform/runtime/Component.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDataView.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace {

using vx::IPtr;
using vx::TSLRealBuffer;
using vx::TSLWaterfall;

constexpr int kHistory = 4096;
constexpr int kValues = 128;
constexpr int kNewLines = 17;

// Lines of values spread over a little more than the level range, some below
// it and some above, as spectra of noise give; a pool to cycle through.
const std::vector<IPtr<TSLRealBuffer>>& LinePool() {
  static const std::vector<IPtr<TSLRealBuffer>> pool = [] {
    std::vector<IPtr<TSLRealBuffer>> lines;
    std::uint32_t seed = 31192;
    std::vector<double> values(kValues);
    for (int i = 0; i < 97; ++i) {
      for (double& v : values) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<double>(seed >> 8) / (1u << 24) * 1100.0 - 50.0;
      }
      lines.push_back(TSLRealBuffer::CreateData(values.data(), kValues));
    }
    return lines;
  }();
  return pool;
}

void EnsureApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "bench_WaterfallPaintBench";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  static_cast<void>(application);
}

class PaintedWaterfall {
 public:
  PaintedWaterfall(int width, int height, vx::chart::TSLScaleMode mode)
      : image_(width, height, QImage::Format_RGB32), region_(0, 0, width, height) {
    waterfall_->Widget()->resize(width, height);
    waterfall_->XAxis().SetSamples(kHistory);
    waterfall_->Levels().Axis().SetAutoscale(false);
    waterfall_->Levels().Axis().SetMin(0);
    waterfall_->Levels().Axis().SetMax(1000);
    waterfall_->Levels().Axis().SetScaleMode(mode);
    waterfall_->SetStoredSampleRate(44100);
  }

  void Queue(int lines) {
    const auto& pool = LinePool();
    for (int i = 0; i < lines; ++i) {
      waterfall_->AddInputBuffer(pool[next_++ % pool.size()]);
    }
  }

  void Paint() { Paint(region_); }
  // A paint of `region` only, as the widget gets it.
  void Paint(const QRegion& region) {
    QPainter painter(&image_);
    waterfall_->PaintWindow(painter, region);
  }
  // What the refresh tick asks to repaint when only new lines arrived.
  QRegion DataRegion() { return QRegion(waterfall_->DataView().DrawRect().ToQRect()); }

  TSLWaterfall& Waterfall() { return *waterfall_; }

 private:
  const bool application_ = (EnsureApplication(), true);
  vx::runtime::ComponentPtr<TSLWaterfall> waterfall_{
      vx::runtime::NewComponent<TSLWaterfall>(nullptr)};
  QImage image_;
  QRegion region_;
  std::size_t next_ = 0;
};

// A full history, painted once; each timed paint then brings 17 new lines,
// painting the region the refresh tick asks for (the data view).
void PaintNewLines(benchmark::State& state) {
  PaintedWaterfall display(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                           vx::chart::TSLScaleMode::smLinear);
  display.Queue(kHistory);
  display.Paint();
  const QRegion region = display.DataRegion();
  for (auto _ : state) {
    state.PauseTiming();
    display.Queue(kNewLines);
    state.ResumeTiming();
    display.Paint(region);
  }
}
BENCHMARK(PaintNewLines)->Args({654, 298})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// Each timed paint renders all 4096 lines again, as after a change of the
// level range.
void PaintFullRender(benchmark::State& state) {
  PaintedWaterfall display(654, 298, static_cast<vx::chart::TSLScaleMode>(state.range(0)));
  display.Queue(kHistory);
  display.Paint();
  for (auto _ : state) {
    display.Waterfall().ForceFullRedraw();
    display.Paint();
  }
}
BENCHMARK(PaintFullRender)
    ->Arg(static_cast<int>(vx::chart::TSLScaleMode::smLinear))
    ->Arg(static_cast<int>(vx::chart::TSLScaleMode::smLogarithmic))
    ->ArgNames({"mode(0 linear, 1 log)"})
    ->Unit(benchmark::kMillisecond);

// The first logarithmic render after a linear one: the lines' logarithms are
// taken again.
void PaintSwitchToLogarithmic(benchmark::State& state) {
  PaintedWaterfall display(654, 298, vx::chart::TSLScaleMode::smLinear);
  display.Queue(kHistory);
  display.Paint();
  vx::TSLLevelAxis& axis = display.Waterfall().Levels().Axis();
  for (auto _ : state) {
    state.PauseTiming();
    axis.SetScaleMode(vx::chart::TSLScaleMode::smLinear);
    display.Paint();
    axis.SetScaleMode(vx::chart::TSLScaleMode::smLogarithmic);
    state.ResumeTiming();
    display.Paint();
  }
}
BENCHMARK(PaintSwitchToLogarithmic)->Unit(benchmark::kMillisecond);

// A new display whose 4096 queued lines all enter the picture in its first paint.
// Reported with it: how often each line was coloured (1 when the first paint renders once).
void FirstPaint(benchmark::State& state) {
  double renders = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      PaintedWaterfall display(654, 298, vx::chart::TSLScaleMode::smLinear);
      display.Queue(kHistory);
      state.ResumeTiming();
      display.Paint();
      state.PauseTiming();
      renders =
          static_cast<double>(display.Waterfall().DataView().Picture().RenderedLines()) / kHistory;
    }
    state.ResumeTiming();
  }
  state.counters["renders_per_line"] = renders;
}
BENCHMARK(FirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return vx::bench::RunStartedUp(argc, argv);
}
