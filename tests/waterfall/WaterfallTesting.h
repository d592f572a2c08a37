#pragma once
// What the waterfall's widget tests share: a waterfall of 320 × 240 pixels
// with the level range 0 … 1000, fed through Data, painted offscreen, and
// driven by the pointer through the display's own event handlers.

#include <QImage>
#include <QWidget>
#include <vector>

#include "StoreTesting.h"
#include "support/QtTestApplication.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx::testing_waterfall {

class WaterfallFixture {
 protected:
  WaterfallFixture() {
    waterfall->Widget()->resize(320, 240);
    waterfall->Levels().Axis().SetAutoscale(false);
  }

  // `count` lines of `size` values, line k holding k + value index.
  void Feed(int count, int size = 11) {
    for (int k = 0; k < count; ++k) {
      std::vector<double> values(static_cast<std::size_t>(size));
      for (int j = 0; j < size; ++j) values[static_cast<std::size_t>(j)] = fed_ + j;
      ++fed_;
      waterfall->Data().AddData(values.data(), static_cast<std::uint32_t>(size));
    }
  }
  // A paint of the widget: queued lines enter the history and are drawn.
  QImage Paint() { return waterfall->Widget()->grab().toImage(); }
  chart::TRect View() { return waterfall->DataRect(); }
  chart::TPoint Centre() {
    const chart::TRect v = View();
    return {(v.Left + v.Right) / 2, (v.Top + v.Bottom) / 2};
  }
  void Press(chart::TPoint p) { waterfall->MouseDown(Qt::LeftButton, {}, p.X, p.Y); }
  void Move(chart::TPoint p) { waterfall->MouseMove({}, p.X, p.Y); }
  void Release(chart::TPoint p) { waterfall->MouseUp(Qt::LeftButton, {}, p.X, p.Y); }
  void Drag(chart::TPoint from, chart::TPoint to) {
    Press(from);
    Move(to);
    Release(to);
  }

  const bool application_ = (test::EnsureQtApplication(), true);
  runtime::ComponentPtr<TSLWaterfall> waterfall{runtime::NewComponent<TSLWaterfall>(nullptr)};

 private:
  int fed_ = 0;
};

}  // namespace vx::testing_waterfall
