/*
 * Implements the tool bar's buttons: they sit right to left from the data rectangle's top-right
 * corner, their icons turn grey when the display cannot zoom out or undo a zoom, and a press finds
 * its button through ButtonAt. Visibility combines the published Visible and AutoHide with a
 * hidden_ flag that Hide sets and MouseMoved clears.
 */
#include "platform/chart/SLDisplayToolBar.h"

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Setters.h"

namespace vx::chart {

namespace {

constexpr int kButton = 18;  // square buttons, in pixels
constexpr int kGap = 2;
constexpr TSLToolButton kButtons[] = {TSLToolButton::tbZoomOut, TSLToolButton::tbUndo,
                                      TSLToolButton::tbPrint};

}  // namespace

TSLDisplayToolBar::TSLDisplayToolBar(TSLDataDisplay& display)
    : TLockPersistent(&display, display.LockPtr()), display_(display) {}

void TSLDisplayToolBar::SetVisible(bool value) {
  runtime::Setter(Lock(), FVisible, value);
}
void TSLDisplayToolBar::SetAutoHide(bool value) {
  runtime::Setter(Lock(), FAutoHide, value);
}

void TSLDisplayToolBar::Hide() {
  // The whole display is invalidated so the bar is gone at the next paint.
  hidden_ = true;
  display_.Invalidate();
}

bool TSLDisplayToolBar::Shown() const {
  // With AutoHide on, the bar shows only while the display reports the pointer inside it.
  return FVisible && !hidden_ && (!FAutoHide || display_.MouseInDisplay());
}

bool TSLDisplayToolBar::Enabled(TSLToolButton button) const {
  switch (button) {
    case TSLToolButton::tbZoomOut:
      return display_.CanZoomOut();
    case TSLToolButton::tbUndo:
      return display_.CanZoomUndo();
    case TSLToolButton::tbPrint:
      return true;
  }
  // Reached only for a value outside the three buttons; such a button counts as disabled.
  return false;
}

TRect TSLDisplayToolBar::ButtonRect(TSLToolButton button) const {
  const TRect data = display_.DataRect();
  // Relies on the enum order: tbPrint (2) gives 0, tbUndo 1, tbZoomOut 2. With data.Right 500,
  // print spans 480–498, undo 460–478 and zoom out 440–458, each from data.Top + 2 to data.Top +
  // 20.
  const int fromRight = 2 - static_cast<int>(button);  // print rightmost
  const int right = data.Right - kGap - fromRight * (kButton + kGap);
  return {right - kButton, data.Top + kGap, right, data.Top + kGap + kButton};
}

std::optional<TSLToolButton> TSLDisplayToolBar::ButtonAt(int x, int y) const {
  // A bar that is not shown hits nothing, so presses pass on to the data below.
  if (!Shown()) return std::nullopt;
  for (const TSLToolButton button : kButtons) {
    if (ButtonRect(button).Contains(x, y)) return button;
  }
  return std::nullopt;
}

// Draws all three buttons without checking Shown.
void TSLDisplayToolBar::Draw(TLPCanvas& canvas) {
  for (const TSLToolButton button : kButtons) {
    const TRect r = ButtonRect(button);
    canvas.SetBrushStyle(TBrushStyle::bsSolid);
    canvas.SetBrushColor(clBtnFace);
    canvas.FillRect(r);
    canvas.SetPenStyle(TPenStyle::psSolid);
    canvas.SetPenWidth(1);
    canvas.SetPenColor(Enabled(button) ? clBlack : clSilver);
    const int cx = (r.Left + r.Right) / 2;
    const int cy = (r.Top + r.Bottom) / 2;
    switch (button) {
      case TSLToolButton::tbZoomOut:  // a minus sign
        canvas.MoveTo(r.Left + 4, cy);
        canvas.LineTo(r.Right - 4, cy);
        break;
      case TSLToolButton::tbUndo:  // an arrow to the left
        canvas.MoveTo(r.Left + 4, cy);
        canvas.LineTo(r.Right - 4, cy);
        canvas.MoveTo(r.Left + 4, cy);
        canvas.LineTo(r.Left + 9, cy - 5);
        canvas.MoveTo(r.Left + 4, cy);
        canvas.LineTo(r.Left + 9, cy + 5);
        break;
      case TSLToolButton::tbPrint:  // a sheet
        canvas.SetBrushColor(clWhite);
        canvas.FillRect({cx - 4, r.Top + 4, cx + 4, r.Bottom - 4});
        break;
    }
  }
}

void TSLDisplayToolBar::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Visible", this, &TSLDisplayToolBar::Visible, &TSLDisplayToolBar::SetVisible);
  table.Add("AutoHide", this, &TSLDisplayToolBar::AutoHide, &TSLDisplayToolBar::SetAutoHide);
}

}  // namespace vx::chart
