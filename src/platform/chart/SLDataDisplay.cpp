/*
 * Implements the display's widget and timer, its layout, invalidation, pointer dispatch and
 * painting. The order of views_ drives both the layout and the drawing passes. Invalidations mark
 * the frame stale and ask the widget to repaint. The repaint is posted when the caller is off the
 * widget's thread, and held back while a paint runs. PaintWindow renders into the back buffer,
 * adds the overlays and copies the covered part to the widget, while the timer's ticks turn
 * pending data and refresh requests into repaints.
 */
#include "platform/chart/SLDataDisplay.h"

#include <QFontMetrics>
#include <QImage>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDisplayFont.h"
#include "platform/chart/SLDisplayView.h"
#include "platform/chart/SLDisplayWidget.h"
#include "platform/chart/TextMeasures.h"
#include "platform/rtl/Diagnostics.h"
#include "platform/runtime/Setters.h"

namespace vx::chart {

namespace {

// Text is measured for the back buffer's resolution, whatever the screen's.
const QPaintDevice& MeasuringDevice() {
  // A static 1×1 image gives the metrics their resolution. It is created once and never drawn on.
  static const QImage device(1, 1, QImage::Format_RGB32);
  return device;
}

}  // namespace

TSLDataDisplay::TSLDataDisplay(runtime::TComponent* owner)
    : TLockComponent(owner), FTitle(*this), widget_(new TSLDisplayWidget(*this)) {
  // The timer is a child of the widget, so it goes with the widget. Using the widget as the
  // connection's context stops the ticks once the widget is gone.
  timer_ = new QTimer(widget_);
  QObject::connect(timer_, &QTimer::timeout, widget_, [this] { RefreshTick(); });
  // The first start uses the default interval of 100 ms.
  timer_->start(static_cast<int>(FRefreshInterval));
}

TSLDataDisplay::~TSLDataDisplay() {
  // The QPointer is null once Qt has deleted the widget, and deleting null does nothing.
  delete widget_.data();
}

QWidget* TSLDataDisplay::Widget() const {
  return widget_.data();
}

bool TSLDataDisplay::OnUserInterfaceThread() const {
  const QWidget* widget = widget_.data();
  return widget != nullptr && QThread::currentThread() == widget->thread();
}

void TSLDataDisplay::SetColor(TColor value) {
  runtime::Setter(*FLock, FColor, value);
}

void TSLDataDisplay::SetRefreshInterval(std::uint32_t value) {
  runtime::Setter(*FLock, FRefreshInterval, value, [this] {
    // The timer went with the widget, so it is not touched once the widget is gone.
    if (!widget_) return;
    if (FRefreshInterval == 0) {
      timer_->stop();
    } else {
      // QTimer takes an int, so larger intervals are clamped to INT32_MAX.
      timer_->start(static_cast<int>(std::min<std::uint32_t>(FRefreshInterval, INT32_MAX)));
    }
  });
}

void TSLDataDisplay::SetHold(bool value) {
  runtime::Setter(*FLock, FHold, value, [this] {
    ProcessPendingData();
    Invalidate();
  });
}

void TSLDataDisplay::SetShowFocus(bool value) {
  runtime::Setter(*FLock, FShowFocus, value);
}

void TSLDataDisplay::SetCursor(Qt::CursorShape value) {
  runtime::Setter(*FLock, FCursor, value, [this] {
    // While a view has replaced the cursor, the new shape waits for RestoreCursor.
    if (widget_ && !cursor_replaced_) widget_->setCursor(FCursor);
  });
}

void TSLDataDisplay::ReplaceCursor(Qt::CursorShape shape) {
  cursor_replaced_ = true;
  if (widget_) widget_->setCursor(shape);
}

void TSLDataDisplay::RestoreCursor() {
  cursor_replaced_ = false;
  if (widget_) widget_->setCursor(FCursor);
}

Qt::CursorShape TSLDataDisplay::CurrentCursor() const {
  return widget_ ? widget_->cursor().shape() : FCursor;
}

void TSLDataDisplay::RegisterView(TSLDisplayView& view) {
  views_.push_back(&view);
  // A change to the list forces a new layout before the next use.
  FNeedsRecalc = true;
}

void TSLDataDisplay::UnregisterView(TSLDisplayView& view) {
  // std::erase removes every entry of the view.
  std::erase(views_, &view);
  FNeedsRecalc = true;
}

int TSLDataDisplay::PlotWidth() const {
  return widget_ ? widget_->width() : 0;
}
int TSLDataDisplay::PlotHeight() const {
  return widget_ ? widget_->height() : 0;
}

int TSLDataDisplay::TextWidth(const TSLDisplayFont& font, const QString& text) const {
  return CachedTextWidth(font.ToQFont(), &MeasuringDevice(), text);
}

int TSLDataDisplay::TextHeight(const TSLDisplayFont& font) const {
  return QFontMetrics(font.ToQFont(), &MeasuringDevice()).height();
}

TRect TSLDataDisplay::DataRect() {
  // A stale layout is recomputed before the rectangle is read.
  if (FNeedsRecalc) RecalcLayout();
  if (TSLDisplayView* dataView = GetDataView()) return dataView->DrawRect();
  return data_rect_;
}

void TSLDataDisplay::RecalcLayout() {
  FNeedsRecalc = false;
  // rest starts as the whole client area. Each visible aligned view takes a strip off one side of
  // it, in list order.
  TRect rest{0, 0, PlotWidth(), PlotHeight()};
  for (TSLDisplayView* view : views_) {
    // Hidden aligned views take no space and keep their last rectangle.
    if (!view->Visible()) continue;
    const std::optional<TSLViewAlign> align = view->LayoutAlign();
    if (!align) continue;
    const TSize size = view->DefaultRect();
    // The strip's thickness is the height for the top and bottom, and the width for the left and
    // right. A negative size counts as 0.
    const int across =
        std::max(*align == TSLViewAlign::vaTop || *align == TSLViewAlign::vaBottom ? size.Height
                                                                                   : size.Width,
                 0);
    TRect r = rest;
    switch (*align) {
      case TSLViewAlign::vaTop:
        // The clamping keeps rest from turning inverted. For example, in a 300-pixel height, a top
        // view of 40 takes 0..40 and a bottom view of 30 then takes 270..300, leaving 40..270.
        r.Bottom = rest.Top = std::min(rest.Top + across, rest.Bottom);
        break;
      case TSLViewAlign::vaBottom:
        r.Top = rest.Bottom = std::max(rest.Bottom - across, rest.Top);
        break;
      case TSLViewAlign::vaLeft:
        r.Right = rest.Left = std::min(rest.Left + across, rest.Right);
        break;
      case TSLViewAlign::vaRight:
        r.Left = rest.Right = std::max(rest.Right - across, rest.Left);
        break;
    }
    view->SetDrawRect(r);
  }
  data_rect_ = rest;
  for (TSLDisplayView* view : views_) {
    // Views without an alignment, whether visible or not, all get what the aligned views left.
    // This runs only after every aligned view has taken its strip.
    if (!view->LayoutAlign()) view->SetDrawRect(rest);
  }
}

void TSLDataDisplay::Invalidate() {
  InvalidateRect({});
}

void TSLDataDisplay::InvalidateRect(const TRect& rect) {
  // Clearing frame_valid_ makes the next paint draw the whole frame, not only the data view.
  frame_valid_ = false;
  Update(rect);
}

void TSLDataDisplay::InvalidateData() {
  const TRect data = DataRect();
  // This path leaves frame_valid_ set, so FrameKept may still allow a paint of the data view
  // alone.
  if (data.IsEmpty() || !FrameCurrent()) {
    Invalidate();
  } else {
    Update(data);
  }
}

void TSLDataDisplay::Update(const TRect& rect) {
  QWidget* widget = widget_.data();
  if (widget == nullptr) return;
  const QRect r = rect.ToQRect();
  // The lambda holds the widget and the rectangle by value, so it can run later on the widget's
  // thread.
  auto update = [widget, r] {
    if (r.isEmpty()) {
      widget->update();
    } else {
      widget->update(r);
    }
  };
  if (!OnUserInterfaceThread()) {
    QMetaObject::invokeMethod(widget, update, Qt::QueuedConnection);
  } else if (painting_) {
    // During a paint only a flag is set. The Painting guard in PaintWindow acts on it when the
    // paint ends.
    invalidated_while_painting_ = true;  // see PaintWindow
  } else {
    update();
  }
}

void TSLDataDisplay::InvalidateRefresh() {
  // The request is cleared before the repaint, so a request made afterwards stays for the next
  // tick.
  FNeedsRefresh = false;
  Invalidate();
}

void TSLDataDisplay::InvalidateRecalc() {
  FNeedsRecalc = true;
  Invalidate();
}

void TSLDataDisplay::RefreshTick() {
  RefreshView();
  if (OnRefresh) OnRefresh(*this);
}

void TSLDataDisplay::RefreshView() {
  if (IsDestroying()) return;
  const runtime::LockSection section = FLock->WriteLock();
  // IsDestroying is checked again after the lock is taken, because destruction may begin while
  // waiting for it. A section that was not obtained skips this tick.
  if (!section || IsDestroying()) return;
  const bool pending = ProcessPendingData();
  if (pending || FNeedsRefresh) InvalidateRefresh();
}

int TSLDataDisplay::GetColorChannelIndex(const TSLDisplayView& view) const {
  const auto it = std::find(views_.begin(), views_.end(), &view);
  // Gives the view's place in views_, or -1 when the view is not registered.
  return it == views_.end() ? -1 : static_cast<int>(it - views_.begin());
}

void TSLDataDisplay::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  // The tool bar shows: the pointer came in, or moves again after a Hide.
  if (FToolBar.MouseMoved() || (!mouse_in_ && FToolBar.AutoHide())) Invalidate();
  mouse_in_ = true;
  mouse_pos_ = {x, y};
  // The loop walks a copy, so a handler that adds or removes views does not disturb it.
  const std::vector<TSLDisplayView*> views = views_;
  for (TSLDisplayView* view : views) {
    if (view->Visible()) view->MouseMove(shift, x, y);
  }
}

void TSLDataDisplay::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  // A left press on a tool bar button is not passed to the views.
  if (button == Qt::LeftButton && ToolBarMouseDown(x, y)) return;
  // One flag goes through every visible view's MouseDown in turn.
  bool handled = false;
  const std::vector<TSLDisplayView*> views = views_;
  for (TSLDisplayView* view : views) {
    if (view->Visible()) view->MouseDown(button, shift, handled, x, y);
  }
}

void TSLDataDisplay::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  const std::vector<TSLDisplayView*> views = views_;
  for (TSLDisplayView* view : views) {
    if (view->Visible()) view->MouseUp(button, shift, x, y);
  }
}

void TSLDataDisplay::MouseEnter() {
  if (!mouse_in_ && FToolBar.AutoHide()) Invalidate();  // the tool bar shows
  mouse_in_ = true;
}

void TSLDataDisplay::MouseLeave() {
  if (mouse_in_ && FToolBar.AutoHide()) Invalidate();  // the tool bar hides
  mouse_in_ = false;
  const std::vector<TSLDisplayView*> views = views_;
  for (TSLDisplayView* view : views) {
    if (view->Visible()) view->MouseLeave();
  }
}

void TSLDataDisplay::MouseDragAbandoned() {
  const std::vector<TSLDisplayView*> views = views_;
  for (TSLDisplayView* view : views) {
    if (view->Visible()) view->MouseDragAbandoned();
  }
  // The zoom rectangle is hidden after the views have ended their drags.
  HideZoomRectangle();
}

bool TSLDataDisplay::HasFocus() const {
  return widget_ && widget_->hasFocus();
}

bool TSLDataDisplay::FrameCurrent() {
  // The pointer state is compared because the painted frame depends on it, for example through the
  // auto-hidden tool bar.
  return frame_valid_ && !FNeedsRecalc && mouse_in_ == frame_mouse_in_ &&
         mouse_pos_ == frame_mouse_pos_;
}

bool TSLDataDisplay::FrameKept(const QRegion& updateRegion) {
  if (!FrameCurrent()) return false;
  const TRect data = DataRect();
  // The frame is kept only when the whole update region lies within a non-empty data rectangle.
  return !data.IsEmpty() && updateRegion.subtracted(QRegion(data.ToQRect())).isEmpty();
}

void TSLDataDisplay::FramePainted() {
  frame_valid_ = true;
  frame_mouse_in_ = mouse_in_;
  frame_mouse_pos_ = mouse_pos_;
}

void TSLDataDisplay::PaintWindow(QPainter& dc, const QRegion& updateRegion) {
  // Nothing is painted while printing or while the client area has no size.
  if (printing_ || PlotWidth() <= 0 || PlotHeight() <= 0) return;
  // Invalidations made by the paint itself wait for its end: Qt would answer
  // each with one more paint of the whole widget.
  struct Painting {
    TSLDataDisplay& display;
    // The guard's destructor clears painting_ on every exit, including a thrown exception. The
    // exchange then reads and clears the deferred flag in one step.
    explicit Painting(TSLDataDisplay& d) : display(d) { display.painting_ = true; }
    ~Painting() {
      display.painting_ = false;
      if (std::exchange(display.invalidated_while_painting_, false)) display.RepaintAfterPaint();
    }
  } painting(*this);
  if (back_buffer_.Width() != PlotWidth() || back_buffer_.Height() != PlotHeight()) {
    // A change of size invalidates the frame, because the back buffer no longer matches what was
    // painted around the data view.
    frame_valid_ = false;
  }
  back_buffer_.SetSize(PlotWidth(), PlotHeight());
  bool painted = false;
  {
    // The canvas lives in its own scope so that its painter ends before PaintOverlay opens another
    // one on the same image, since a device can have only one active painter.
    TLPCanvas canvas(back_buffer_.Image());
    try {
      PaintToCanvasRgn(back_buffer_, canvas, false, updateRegion);
      painted = true;
    } catch (...) {
      // A failing paint still shows what the back buffer holds.
      DiagnoseGiveUp("The paint of " + NameOrClassName());
    }
  }
  // Overlays are drawn only over a render that completed.
  if (painted) {
    try {
      PaintOverlay(updateRegion, false);
    } catch (...) {
      // The picture stays without its overlays.
      DiagnoseGiveUp("The overlays' paint of " + NameOrClassName());
    }
  }
  // The copy happens even after a failed render, so the widget shows the last contents of the back
  // buffer.
  CopyBackBuffer(dc, updateRegion);
  PaintZoomRectangle(dc);
}

void TSLDataDisplay::RepaintAfterPaint() {
  QWidget* widget = widget_.data();
  if (widget == nullptr) return;
  // The frame stays marked invalid: the paint that follows draws it whole.
  if (timer_->isActive()) {
    RequestRefresh();
  } else {
    widget->update();
  }
}

void TSLDataDisplay::PaintToCanvasRgn(TVLBasicBitmap&, TLPCanvas& canvas, bool printing,
                                      const QRegion& updateRegion) {
  // The layout is recomputed at every render, whatever FNeedsRecalc holds.
  RecalcLayout();
  canvas.SetBrushColor(FColor);
  canvas.SetBrushStyle(TBrushStyle::bsSolid);
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenColor(clWhite);
  canvas.SetFontColor(clWhite);
  // The fill and the views touch only the requested region. The clip is reset first, so the tool
  // bar and the focus rectangle are drawn whole.
  canvas.SelectClipRgn(updateRegion);
  canvas.FillRect({0, 0, PlotWidth(), PlotHeight()});
  DrawViews(canvas, printing, GetIsVertical(), updateRegion);
  canvas.ResetClipRect();
  if (!printing && FToolBar.Shown()) FToolBar.Draw(canvas);
  if (FShowFocus && HasFocus()) canvas.DrawFocusRect({0, 0, PlotWidth(), PlotHeight()});
}

void TSLDataDisplay::PaintOverlay(const QRegion& updateRegion, bool printing) {
  if (printing) return;
  TLPCanvas canvas(back_buffer_.Image());
  DrawViewOverlays(canvas, updateRegion);
}

void TSLDataDisplay::DrawViews(TLPCanvas& canvas, bool printing, bool vertical,
                               const QRegion& updateRegion) {
  for (TSLDisplayView* view : views_) {
    if (!view->Visible()) continue;
    const TRect& r = view->DrawRect();
    // Views outside the region get DrawEx in place of Draw.
    if (!r.IsEmpty() && updateRegion.intersects(r.ToQRect())) {
      view->Draw(TSLDrawPart::ddpFeatures, canvas, vertical, printing);
    } else {
      view->DrawEx(TSLDrawPart::ddpFeatures, canvas, vertical);
    }
  }
}

void TSLDataDisplay::DrawViewOverlays(TLPCanvas& canvas, const QRegion& updateRegion) {
  for (TSLDisplayView* view : views_) {
    const TRect& r = view->DrawRect();
    // Overlays are skipped for hidden views and for views outside the region.
    if (view->Visible() && !r.IsEmpty() && updateRegion.intersects(r.ToQRect())) {
      view->DrawOverlay(canvas);
    }
  }
}

void TSLDataDisplay::CopyBackBuffer(QPainter& dc, const QRegion& updateRegion) {
  // The widget shows only what the paint request covers: the rest of the
  // back buffer need not be copied.
  const QRect copied = updateRegion.boundingRect() & QRect(0, 0, PlotWidth(), PlotHeight());
  if (copied.isEmpty()) return;
  dc.drawImage(copied.topLeft(), back_buffer_.Image(), copied);
}

void TSLDataDisplay::Publish(runtime::PropertyTable& table) {
  // The base class's properties come first. Title, Zooming and ToolBar are published as objects.
  TLockComponent::Publish(table);
  table.AddObject("Title", FTitle);
  table.Add("Color", this, &TSLDataDisplay::Color, &TSLDataDisplay::SetColor);
  table.Add("RefreshInterval", this, &TSLDataDisplay::RefreshInterval,
            &TSLDataDisplay::SetRefreshInterval);
  table.Add("ShowFocus", this, &TSLDataDisplay::ShowFocus, &TSLDataDisplay::SetShowFocus);
  table.AddObject("Zooming", FZooming);
  table.Add("NavigateMode", this, &TSLDataDisplay::NavigateMode, &TSLDataDisplay::SetNavigateMode);
  table.AddObject("ToolBar", FToolBar);
}

}  // namespace vx::chart
