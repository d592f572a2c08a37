/*
 * Draws the legend: one row per item of each collection that the groups callback returns, with a
 * colour swatch and the item's display name. DefaultRect asks for a width fitted to the widest
 * name, with -1 as the height, and Draw lays the rows down from the top of DrawRect. The view owns
 * its font and publishes it as a nested object.
 */
#include "platform/chart/SLLegendView.h"

#include <algorithm>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/chart/SLDisplayItems.h"

namespace vx::chart {

namespace {
constexpr int kMargin = 4;
constexpr int kSwatch = 10;
}  // namespace

TSLLegendView::TSLLegendView(TSLDataDisplay& display, TGroups groups)
    : TSLDisplayView(display, TSLViewAlign::vaRight),
      groups_(std::move(groups)),
      FFont(&display, display.LockPtr()) {
  SetVisible(false);
}

std::vector<QString> TSLLegendView::Rows() const {
  std::vector<QString> rows;
  for (runtime::TLockCollection* group : groups_()) {
    for (int i = 0; i < group->Count(); ++i) {
      rows.push_back(QString::fromStdString(group->Item(i).GetDisplayName()));
    }
  }
  return rows;
}

TSize TSLLegendView::DefaultRect() {
  int width = 0;
  for (const QString& row : Rows()) width = std::max(width, Display().TextWidth(FFont, row));
  // No rows give width 0; otherwise a widest name of 60 pixels gives 60 + 10 + 12 = 82, a margin
  // before the swatch, between swatch and name, and after the name.
  return {width == 0 ? 0 : width + kSwatch + 3 * kMargin, -1};
}

void TSLLegendView::Draw(TSLDrawPart, TLPCanvas& canvas, bool, bool) {
  FillBackground(canvas);
  canvas.SetFont(FFont);
  canvas.SetFontAngle(0);
  canvas.SetBrushStyle(TBrushStyle::bsSolid);
  const TRect& r = DrawRect();
  // A row is as tall as the text or the swatch, whichever is taller, plus 2 pixels: a 13-pixel
  // font gives 15.
  const int rowHeight = std::max(Display().TextHeight(FFont), kSwatch) + 2;
  int y = r.Top + kMargin;
  for (runtime::TLockCollection* group : groups_()) {
    for (int i = 0; i < group->Count(); ++i) {
      const auto* item = dynamic_cast<const TSLDisplayItem*>(&group->Item(i));
      // Items that are not TSLDisplayItem have no legend colour; they are skipped and take no row
      // here, though Rows lists them.
      if (item == nullptr) continue;
      canvas.SetBrushColor(item->LegendColor());
      canvas.FillRect({r.Left + kMargin, y + 1, r.Left + kMargin + kSwatch, y + 1 + kSwatch});
      // The name is drawn with a clear brush so the background shows through; the solid brush
      // comes back for the next swatch.
      canvas.SetBrushStyle(TBrushStyle::bsClear);
      canvas.TextOut(r.Left + 2 * kMargin + kSwatch, y,
                     QString::fromStdString(item->GetDisplayName()));
      canvas.SetBrushStyle(TBrushStyle::bsSolid);
      y += rowHeight;
    }
  }
}

void TSLLegendView::Publish(runtime::PropertyTable& table) {
  TSLDisplayView::Publish(table);
  table.AddObject("Font", FFont);
}

}  // namespace vx::chart
