// The display's zoom history, zoom reports, tool bar clicks and printing.

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <utility>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Setters.h"

namespace vx::chart {

void TSLDataDisplay::SetNavigateMode(TSLNavigateMode value) {
  runtime::Setter(*FLock, FNavigateMode, value);
}

void TSLDataDisplay::ApplyZoomList(const TSLAxisZoomList& list, TSLZoomOperation) {
  for (const TSLAxisZoomList::Entry& entry : list.Entries()) {
    if (entry.Zoomed) {
      entry.Axis->ApplyZoom(entry.Min, entry.Max, true);
    } else {
      entry.Axis->LeaveZoom();
    }
  }
  InvalidateRecalc();
}

TSLZoomRanges TSLDataDisplay::ZoomRanges() {
  return {GetZoomXMin(), GetZoomXMax(), GetZoomYMin(), GetZoomYMax()};
}

void TSLDataDisplay::PushZoom() {
  FZoomHistory.Push(CreateZoomList());
}

void TSLDataDisplay::ZoomUndo() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !FZoomHistory.CanUndo()) return;
  const TSLZoomRanges previous = ZoomRanges();
  ApplyZoomList(FZoomHistory.Undo(CreateZoomList()), TSLZoomOperation::zoUndo);
  ReportZoom(TSLZoomOperation::zoUndo, previous);
}

void TSLDataDisplay::ZoomRedo() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !FZoomHistory.CanRedo()) return;
  const TSLZoomRanges previous = ZoomRanges();
  ApplyZoomList(FZoomHistory.Redo(CreateZoomList()), TSLZoomOperation::zoRedo);
  ReportZoom(TSLZoomOperation::zoRedo, previous);
}

void TSLDataDisplay::ZoomOut() {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section || !CanZoomOut()) return;
  const TSLZoomRanges previous = ZoomRanges();
  PushZoom();
  ResetZoom();
  ReportZoom(TSLZoomOperation::zoReset, previous);
}

void TSLDataDisplay::ReportZoom(TSLZoomOperation operation, const TSLZoomRanges& previous) {
  if (OnZoom) OnZoom(*this, operation, previous);
}

void TSLDataDisplay::ShowZoomRectangle(TPoint press, TPoint pointer) {
  const TRect rect{std::min(press.X, pointer.X), std::min(press.Y, pointer.Y),
                   std::max(press.X, pointer.X) + 1, std::max(press.Y, pointer.Y) + 1};
  if (rect == zoom_rectangle_) return;
  const TRect old = zoom_rectangle_;
  zoom_rectangle_ = rect;
  // The back buffer holds the picture without the rectangle: a repaint of
  // both places takes the old one away.
  Update(old.IsEmpty() ? rect
                       : TRect{std::min(old.Left, rect.Left), std::min(old.Top, rect.Top),
                               std::max(old.Right, rect.Right), std::max(old.Bottom, rect.Bottom)});
}

void TSLDataDisplay::HideZoomRectangle() {
  if (zoom_rectangle_.IsEmpty()) return;
  Update(std::exchange(zoom_rectangle_, TRect{}));
}

void TSLDataDisplay::PaintZoomRectangle(QPainter& dc) {
  if (zoom_rectangle_.IsEmpty()) return;
  dc.save();
  dc.setClipRect(DataRect().ToQRect(), Qt::IntersectClip);
  DrawZoomRectangle(dc, zoom_rectangle_);
  dc.restore();
}

bool TSLDataDisplay::ToolBarMouseDown(int x, int y) {
  const std::optional<TSLToolButton> button = FToolBar.ButtonAt(x, y);
  if (!button) return false;
  if (!FToolBar.Enabled(*button)) return true;
  switch (*button) {
    case TSLToolButton::tbZoomOut:
      ZoomOut();
      break;
    case TSLToolButton::tbUndo:
      ZoomUndo();
      break;
    case TSLToolButton::tbPrint:
      Print();
      break;
  }
  Invalidate();
  return true;
}

void TSLDataDisplay::Print(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) throw EPrintError("The printer cannot be drawn on.");
  const int width = std::max(PlotWidth(), 1);
  const int height = std::max(PlotHeight(), 1);
  printing_ = true;
  struct PrintingEnds {
    TSLDataDisplay& display;
    ~PrintingEnds() {
      display.printing_ = false;
      display.Invalidate();
    }
  } ends{*this};
  back_buffer_.SetSize(width, height);
  const QRegion everything(0, 0, width, height);
  {
    TLPCanvas canvas(back_buffer_.Image());
    PaintToCanvasRgn(back_buffer_, canvas, true, everything);
  }
  PaintOverlay(everything, true);
  // Fitted to the page, keeping the proportions.
  const QRect page = painter.viewport();
  QSize size(width, height);
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(page.topLeft(), size), back_buffer_.Image());
  painter.end();
}

void TSLDataDisplay::Print() {
  QPrinter printer;
  QPrintDialog dialog(&printer, Widget());
  if (dialog.exec() == QDialog::Accepted) Print(printer);
}

}  // namespace vx::chart
