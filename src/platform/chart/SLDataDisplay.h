#pragma once
// The display: a component that owns a Qt widget and paints it through a back
// buffer, with a title, a list of views laid out around its data view, and a
// refresh timer.
//
// Painting. A paint request of the widget calls PaintWindow, which sizes the
// back buffer to the client area, renders into it (PaintToCanvasRgn), draws the
// overlays (PaintOverlay) and copies the back buffer to the widget. Displays
// override these steps; the defaults lay the views out, fill the background with
// Color and draw every visible view in list order.
//
// Refresh. Every RefreshInterval milliseconds (default 100) the user-interface
// thread calls RefreshView, then OnRefresh; the default RefreshView applies
// pending data (ProcessPendingData) and repaints when that answers true or a
// refresh was requested (RequestRefresh).
//
// Invalidation: Invalidate repaints, InvalidateRecalc also lays the views out
// again first, InvalidateRefresh re-renders and repaints at once. Any change
// notified through the component lock (a setter of the display or of one of its
// views and sub-objects) calls InvalidateRecalc. They may be called from any
// thread; off the user-interface thread the repaint is posted. One that a
// paint makes of its own widget (what the paint did changed something already
// drawn) is shown by the next refresh tick while the refresh timer runs, so
// that a refresh costs one paint, and by a paint right after it otherwise.
//
// Lifetime: create with runtime::NewComponent and end with Free(). The widget is
// the display's: put it into a window or layout; it goes with the display (and
// a display whose widget Qt deleted with its parent just paints nothing).

#include <QPointer>
#include <QRegion>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/chart/ChartColors.h"
#include "platform/chart/ChartGeometry.h"
#include "platform/chart/SLDisplayHighlighting.h"
#include "platform/chart/SLDisplayTitle.h"
#include "platform/chart/SLDisplayToolBar.h"
#include "platform/chart/SLDisplayZoom.h"
#include "platform/chart/VLBasicBitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/runtime/LockCollection.h"
#include "platform/runtime/LockComponent.h"

class QPainter;
class QPrinter;
class QTimer;
class QWidget;

namespace vx::chart {

class TLPCanvas;
class TSLDisplayFont;
class TSLDisplayView;

// The shown ranges of the two axes at one moment.
struct TSLZoomRanges {
  double XMin = 0;
  double XMax = 0;
  double YMin = 0;
  double YMax = 0;
};
// A zoom change, with the ranges shown before it.
using TSLZoomEvent = std::function<void(TSLDataDisplay& sender, TSLZoomOperation operation,
                                        const TSLZoomRanges& previous)>;

class TSLDataDisplay : public runtime::TLockComponent {
 public:
  explicit TSLDataDisplay(runtime::TComponent* owner);

  // The widget that shows the display; null once Qt deleted it.
  QWidget* Widget() const;
  // True on the thread of the widget (the user-interface thread).
  bool OnUserInterfaceThread() const;

  TSLDisplayTitle& Title() { return FTitle; }
  // Background colour of the display (default black).
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  std::uint32_t RefreshInterval() const { return FRefreshInterval; }
  void SetRefreshInterval(std::uint32_t value);  // milliseconds; 0 stops the timer
  // Holding freezes the picture; the setter applies pending data and repaints on a change.
  bool Hold() const { return FHold; }
  void SetHold(bool value);
  // A focus rectangle around the display while its widget has the focus.
  bool ShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool value);

  // Views in layout and drawing order (the title first).
  int ViewCount() const { return static_cast<int>(views_.size()); }
  TSLDisplayView& View(int index) const { return *views_.at(static_cast<std::size_t>(index)); }
  // Whether the data runs top to bottom; views are drawn for this layout.
  virtual bool GetIsVertical() const { return false; }
  // The view that shows the data; null when the display has none.
  virtual TSLDisplayView* GetDataView() { return nullptr; }
  // The data view's rectangle, or what the aligned views leave when there is none.
  TRect DataRect();
  // The painted size: the client size of the widget.
  int PlotWidth() const;
  int PlotHeight() const;

  // Text measures in the display's drawing resolution.
  int TextWidth(const TSLDisplayFont& font, const QString& text) const;
  int TextHeight(const TSLDisplayFont& font) const;

  void Invalidate();
  void InvalidateRect(const TRect& rect);
  // Repaints the data view alone when what lies around it still stands as
  // last painted (see FrameKept); otherwise everything.
  void InvalidateData();
  void InvalidateRefresh();
  virtual void InvalidateRecalc();
  // Asks for a repaint at the next refresh tick.
  void RequestRefresh() { FNeedsRefresh = true; }
  // Asks for every piece of the picture to be drawn anew; the default repaints.
  virtual void ForceFullRedraw() { Invalidate(); }
  // The refresh timer's tick: RefreshView, then OnRefresh.
  void RefreshTick();
  virtual void RefreshView();
  // Raised on the user-interface thread at every refresh tick, after the
  // display asked for its paint: what shows in step with the display (a
  // caption beside it) joins the refresh's wake-up and its paint.
  std::function<void(TSLDataDisplay& sender)> OnRefresh;

  // Pointer state and the pointer shape.
  bool MouseInDisplay() const { return mouse_in_; }
  TPoint MousePos() const { return mouse_pos_; }
  Qt::CursorShape Cursor() const { return FCursor; }
  void SetCursor(Qt::CursorShape value);
  // A view shows its own pointer shape over the display until it restores the display's.
  void ReplaceCursor(Qt::CursorShape shape);
  void RestoreCursor();
  bool CursorReplaced() const { return cursor_replaced_; }
  // The shape the widget shows now.
  Qt::CursorShape CurrentCursor() const;

  // A view's click on its colour channel: the index the display gives the view, and the action.
  virtual int GetColorChannelIndex(const TSLDisplayView& view) const;
  virtual void DoColorChannelClick(int index) { static_cast<void>(index); }

  // Pointer events of the widget (display pixels); the defaults keep the pointer
  // state and pass the event to every visible view in order.
  virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // The pointer came over the widget: an auto-hidden tool bar shows at once,
  // not at the next paint that something else asks for (a held picture may
  // have none for long).
  void MouseEnter();
  virtual void MouseLeave();
  // The pointer's drag was abandoned (Escape, the focus lost, the release
  // lost): every visible view ends what a press began, and the zoom
  // rectangle goes.
  void MouseDragAbandoned();

  // The widget's paint request: `dc` paints on the widget.
  virtual void PaintWindow(QPainter& dc, const QRegion& updateRegion);
  // A paint of the widget is under way (user-interface thread).
  bool Painting() const { return painting_; }

  void Publish(runtime::PropertyTable& table) override;

  // ---- navigation: zoom, pan and their history (SLDataDisplayNavigation.cpp) ----
  TSLDisplayZooming& Zooming() { return FZooming; }
  const TSLDisplayZooming& Zooming() const { return FZooming; }
  TSLNavigateMode NavigateMode() const { return FNavigateMode; }
  void SetNavigateMode(TSLNavigateMode value);
  TSLZoomEvent OnZoom;
  // The zoom of the display's axes now, and its application from the history.
  virtual TSLAxisZoomList CreateZoomList() { return {}; }
  virtual void ApplyZoomList(const TSLAxisZoomList& list, TSLZoomOperation operation);
  // The shown ranges (the zoom while zoomed).
  virtual double GetZoomXMin() { return 0; }
  virtual double GetZoomXMax() { return 0; }
  virtual double GetZoomYMin() { return 0; }
  virtual double GetZoomYMax() { return 0; }
  TSLZoomRanges ZoomRanges();
  // Pushes the current zoom onto the undo list (emptying the redo list).
  void PushZoom();
  bool CanZoomUndo() const { return FZoomHistory.CanUndo(); }
  bool CanZoomRedo() const { return FZoomHistory.CanRedo(); }
  void ZoomUndo();
  void ZoomRedo();
  // Shows everything again, with the zoom before on the undo list.
  void ZoomOut();
  virtual bool CanZoomOut() const { return false; }
  virtual void ResetZoom() {}
  // Reports a zoom change through OnZoom.
  void ReportZoom(TSLZoomOperation operation, const TSLZoomRanges& previous);
  // While a zoom drag is under way, the rectangle between the press point and
  // the pointer (both included) is drawn over the display, within the data
  // view, until it is hidden. User-interface thread only.
  void ShowZoomRectangle(TPoint press, TPoint pointer);
  void HideZoomRectangle();
  // The rectangle drawn now; empty when none.
  TRect ZoomRectangle() const { return zoom_rectangle_; }

  // ---- items, highlighting and the tool bar ----
  TSLDisplayToolBar& ToolBar() { return FToolBar; }
  // A point in shown units as a display pixel and back; the display's axes decide.
  virtual TPoint ValueToPixel(TSLRealPoint value) {
    return {static_cast<int>(value.X), static_cast<int>(value.Y)};
  }
  virtual TSLRealPoint PixelToValue(TPoint pixel) {
    return {static_cast<double>(pixel.X), static_cast<double>(pixel.Y)};
  }
  virtual TSLHighlightInfo* GetHighlightInfo() { return nullptr; }
  // The cursors (items of TSLDisplayCursor kinds); null when the display has none.
  virtual runtime::TLockCollection* GetCursors() { return nullptr; }

  // ---- printing and editing ----
  // Prints the display, fitted to the page, as it is drawn for printing; an
  // EPrintError when the printer cannot be drawn on.
  virtual void Print(QPrinter& printer);
  // Asks for a printer first.
  void Print();
  bool IsPrinting() const { return printing_; }
  // The axis's index for EditAxis; the editor of the display's settings.
  virtual int GetAxisIndex(const TSLDisplayView& axis) const {
    static_cast<void>(axis);
    return 0;
  }
  virtual void EditAxis(int index) { static_cast<void>(index); }
  virtual void ShowPropertiesDialog(int page, int itemIndex) {
    static_cast<void>(page);
    static_cast<void>(itemIndex);
  }
  // A click on the tool bar: true when (x, y) was on one of its buttons.
  bool ToolBarMouseDown(int x, int y);

  // Called by the views' constructors and destructors.
  void RegisterView(TSLDisplayView& view);
  void UnregisterView(TSLDisplayView& view);

 protected:
  ~TSLDataDisplay() override;

  void ComponentChanged() override { InvalidateRecalc(); }
  // Applies data held back (for instance while holding); true when the picture changed.
  virtual bool ProcessPendingData() { return false; }
  // Renders the whole display into the back buffer.
  virtual void PaintToCanvasRgn(TVLBasicBitmap& bitmap, TLPCanvas& canvas, bool printing,
                                const QRegion& updateRegion);
  // Draws over the finished picture, on the back buffer.
  virtual void PaintOverlay(const QRegion& updateRegion, bool printing);

  // Pieces for the painting steps.
  // Lays the views out for the client size and clears FNeedsRecalc.
  void RecalcLayout();
  // Draws every visible view in list order: Draw when its rectangle meets the
  // region, DrawEx otherwise.
  void DrawViews(TLPCanvas& canvas, bool printing, bool vertical, const QRegion& updateRegion);
  // Every visible view whose rectangle meets the region draws its overlay.
  void DrawViewOverlays(TLPCanvas& canvas, const QRegion& updateRegion);
  // Copies the painted part of the back buffer, as far as the region reaches, to the widget.
  void CopyBackBuffer(QPainter& dc, const QRegion& updateRegion);
  // The back buffer keeps what was painted around the data view. True when
  // that is still current: nothing was invalidated outside the data view, and
  // the layout, the size and the pointer stand as at the last full paint,
  // which FramePainted marks. A paint of a region within the data view then
  // draws the data view alone.
  virtual bool FrameCurrent();
  bool FrameKept(const QRegion& updateRegion);
  void FramePainted();
  TVLBasicBitmap& BackBuffer() { return back_buffer_; }
  bool HasFocus() const;

  // Set from any thread by change notifications and refresh requests.
  std::atomic<bool> FNeedsRecalc = true;
  std::atomic<bool> FNeedsRefresh = false;

 private:
  // Asks the widget to repaint `rect` (all of it when empty), posted from other threads.
  void Update(const TRect& rect);
  // Over the widget's picture, outside the back buffer.
  void PaintZoomRectangle(QPainter& dc);
  // What a paint invalidated of its own widget: the next refresh tick, or a paint right after.
  void RepaintAfterPaint();

  std::vector<TSLDisplayView*> views_;  // declared before the views the display owns
  TSLDisplayTitle FTitle;
  TColor FColor = clBlack;
  std::uint32_t FRefreshInterval = 100;
  bool FHold = false;
  bool FShowFocus = false;
  Qt::CursorShape FCursor = Qt::ArrowCursor;
  bool cursor_replaced_ = false;
  bool mouse_in_ = false;
  TPoint mouse_pos_{-1, -1};
  TRect data_rect_;
  TVLBasicBitmap back_buffer_;
  // What the back buffer shows outside the data view is still current;
  // cleared from any thread by every invalidation except InvalidateData.
  std::atomic<bool> frame_valid_ = false;
  bool frame_mouse_in_ = false;
  TPoint frame_mouse_pos_;
  QPointer<QWidget> widget_;
  QTimer* timer_ = nullptr;  // a child of the widget
  // User-interface thread: a paint is under way, and it invalidated its own widget.
  bool painting_ = false;
  bool invalidated_while_painting_ = false;
  TSLDisplayZooming FZooming{this, LockPtr()};
  TSLNavigateMode FNavigateMode = TSLNavigateMode::nmZoom;
  TSLZoomHistory FZoomHistory;
  TRect zoom_rectangle_;  // the user-interface thread only
  TSLDisplayToolBar FToolBar{*this};
  std::atomic<bool> printing_ = false;
};

// Printing could not start.
class EPrintError : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace vx::chart
