/*
 * Implements the base of every view: the view registers with its display when built and
 * unregisters when destroyed, so it must not outlive the display it holds by reference. Setters
 * change fields under the display's lock, and every drawing and pointer handler does nothing here,
 * so a view overrides only the ones it needs. Invalidate and FillBackground both work on the
 * rectangle the layout last gave the view.
 */
#include "platform/chart/SLDisplayView.h"

#include <array>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Setters.h"

namespace vx::chart {

std::span<const std::string_view> EnumNames(TSLViewAlign) {
  static constexpr std::array<std::string_view, 4> kNames = {"vaTop", "vaBottom", "vaLeft",
                                                             "vaRight"};
  return kNames;
}

// Registration runs in the base constructor, while only the base part of the view is built.
TSLDisplayView::TSLDisplayView(TSLDataDisplay& display, TSLViewAlign align)
    : TLockPersistent(&display, display.LockPtr()), display_(display), FAlign(align) {
  display_.RegisterView(*this);
}

TSLDisplayView::~TSLDisplayView() { display_.UnregisterView(*this); }

void TSLDisplayView::SetAlign(TSLViewAlign value) { runtime::Setter(Lock(), FAlign, value); }
void TSLDisplayView::SetVisible(bool value) { runtime::Setter(Lock(), FVisible, value); }
void TSLDisplayView::SetBackgroundColor(TColor value) {
  runtime::Setter(Lock(), FBackgroundColor, value);
}
void TSLDisplayView::SetBackgroundUsesControlColor(bool value) {
  runtime::Setter(Lock(), FBackgroundUsesControlColor, value);
}

void TSLDisplayView::Draw(TSLDrawPart, TLPCanvas&, bool, bool) {}
void TSLDisplayView::DrawEx(TSLDrawPart, TLPCanvas&, bool) {}
void TSLDisplayView::DrawOverlay(TLPCanvas&) {}
void TSLDisplayView::MouseMove(Qt::KeyboardModifiers, int, int) {}
void TSLDisplayView::MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, bool&, int, int) {}
void TSLDisplayView::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
void TSLDisplayView::MouseLeave() {}
void TSLDisplayView::MouseDragAbandoned() {}

// Repaints only the view's own rectangle; before the first layout that is whatever TRect holds by
// default.
void TSLDisplayView::Invalidate() { display_.InvalidateRect(FDrawRect); }

void TSLDisplayView::FillBackground(TLPCanvas& canvas) {
  // With the flag on, the default, nothing is painted and the display's background shows through;
  // BackgroundColor takes effect only when the flag is off.
  if (FBackgroundUsesControlColor) return;
  canvas.SetBrushColor(FBackgroundColor);
  canvas.SetBrushStyle(TBrushStyle::bsSolid);
  canvas.FillRect(FDrawRect);
}

void TSLDisplayView::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Align", this, &TSLDisplayView::Align, &TSLDisplayView::SetAlign);
  table.Add("Visible", this, &TSLDisplayView::Visible, &TSLDisplayView::SetVisible);
  table.Add("BackgroundColor", this, &TSLDisplayView::BackgroundColor,
            &TSLDisplayView::SetBackgroundColor);
  table.Add("BackgroundUsesControlColor", this, &TSLDisplayView::BackgroundUsesControlColor,
            &TSLDisplayView::SetBackgroundUsesControlColor);
}

}  // namespace vx::chart
