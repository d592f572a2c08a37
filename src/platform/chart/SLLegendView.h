#pragma once
// The legend: a strip at the side of a display that lists the display's items
// group by group, each with a swatch of its colour and its name. Hidden until
// made visible.

#include <functional>
#include <vector>

#include "platform/chart/SLDisplayFont.h"
#include "platform/chart/SLDisplayView.h"
#include "platform/runtime/LockCollection.h"

namespace vx::chart {

class TSLLegendView : public TSLDisplayView {
 public:
  // The collections listed, in order; asked at each drawing, as collections
  // may come after the legend.
  using TGroups = std::function<std::vector<runtime::TLockCollection*>()>;
  TSLLegendView(TSLDataDisplay& display, TGroups groups);

  TSLDisplayFont& Font() { return FFont; }

  // Each row: the swatch and the item's name.
  std::vector<QString> Rows() const;
  TSize DefaultRect() override;
  void Draw(TSLDrawPart part, TLPCanvas& canvas, bool vertical, bool printing) override;
  void Publish(runtime::PropertyTable& table) override;

 private:
  TGroups groups_;
  TSLDisplayFont FFont;
};

}  // namespace vx::chart
