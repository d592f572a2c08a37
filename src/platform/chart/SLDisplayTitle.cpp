/*
 * Implements the title strip: its thickness is the caption's text height plus a margin above and
 * below, and it draws its background, then the caption centred across its rectangle.
 */
#include "platform/chart/SLDisplayTitle.h"

#include <QFontMetrics>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Setters.h"

namespace vx::chart {

namespace {
constexpr int kTitleMargin = 2;  // above and below the caption
}

TSLDisplayTitle::TSLDisplayTitle(TSLDataDisplay& display)
    : TSLDisplayView(display, TSLViewAlign::vaTop),
      FFont(&display, display.LockPtr(), {.size = 10, .bold = true}) {}

void TSLDisplayTitle::SetText(std::string value) { runtime::Setter(Lock(), FText, value); }

TSize TSLDisplayTitle::DefaultRect() {
  // An empty text asks for zero thickness (-1 keeps full length), so the layout gives the title no
  // room; with text 16 pixels high the strip is 16 + 2 * 2 = 20.
  if (FText.empty()) return {-1, 0};
  return {-1, Display().TextHeight(FFont) + 2 * kTitleMargin};
}

void TSLDisplayTitle::Draw(TSLDrawPart, TLPCanvas& canvas, bool, bool) {
  FillBackground(canvas);
  if (FText.empty()) return;
  canvas.SetFont(FFont);
  canvas.SetFontAngle(0);
  const QString text = QString::fromStdString(FText);
  const TRect& r = DrawRect();
  // Centres horizontally: a 400-pixel rectangle and a 100-pixel caption put the text at Left +
  // 150.
  canvas.TextOut(r.Left + (r.Width() - canvas.TextWidth(text)) / 2, r.Top + kTitleMargin, text);
}

void TSLDisplayTitle::Publish(runtime::PropertyTable& table) {
  TSLDisplayView::Publish(table);
  table.Add("Text", this, &TSLDisplayTitle::Text, &TSLDisplayTitle::SetText);
  table.AddObject("Font", FFont);
}

}  // namespace vx::chart
