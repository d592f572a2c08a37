#pragma once
// The waterfall's legend: its marker groups, cursors, cursor links, zones,
// elliptic zones and text labels, in this order.

#include "platform/chart/SLLegendView.h"

namespace vx {

class TSLBasicWaterfall;

class TSLWaterfallLegendView : public chart::TSLLegendView {
 public:
  explicit TSLWaterfallLegendView(TSLBasicWaterfall& waterfall);
};

}  // namespace vx
