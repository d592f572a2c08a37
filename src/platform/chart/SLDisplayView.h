#pragma once
// A view of a display: a rectangle of the display that draws itself and takes
// pointer events (title, axes, level scale, the data view). A view registers
// itself in its display's list when constructed and leaves it when destroyed;
// the display lays views out and draws them in that order. Views share the
// display's component lock, so their setters lock the display and a change of
// any published property makes the display recalculate and repaint.

#include <optional>
#include <span>
#include <string_view>

#include <Qt>

#include "platform/chart/ChartColors.h"
#include "platform/chart/ChartGeometry.h"
#include "platform/runtime/LockPersistent.h"

namespace vx::chart {

class TLPCanvas;
class TSLDataDisplay;

// The side of the display a view is laid out on.
enum class TSLViewAlign { vaTop, vaBottom, vaLeft, vaRight };
std::span<const std::string_view> EnumNames(TSLViewAlign);

// Which part of a view a drawing pass asks for.
enum class TSLDrawPart { ddpBackground, ddpFeatures, ddpForeground };

class TSLDisplayView : public runtime::TLockPersistent {
 public:
  explicit TSLDisplayView(TSLDataDisplay& display, TSLViewAlign align = TSLViewAlign::vaTop);
  ~TSLDisplayView() override;

  TSLDataDisplay& Display() const { return display_; }

  TSLViewAlign Align() const { return FAlign; }
  void SetAlign(TSLViewAlign value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  // The background fill: the display's colour unless UseControlColor is off.
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor value);
  bool BackgroundUsesControlColor() const { return FBackgroundUsesControlColor; }
  void SetBackgroundUsesControlColor(bool value);

  // The rectangle the layout gave the view, in display pixels.
  const TRect& DrawRect() const { return FDrawRect; }
  void SetDrawRect(const TRect& rect) { FDrawRect = rect; }

  // The side the layout puts the view on; none for a view that takes what the
  // aligned views leave (the data view).
  virtual std::optional<TSLViewAlign> LayoutAlign() const { return FAlign; }
  // The view's size: its thickness across the side it sits on; -1 along the
  // side (or both for an unaligned view) means as long as the display.
  virtual TSize DefaultRect() { return {-1, -1}; }

  // Drawing: Draw paints the view; DrawEx is asked of views outside the update
  // region (their ticks may still reach into it); DrawOverlay paints marks over
  // the finished picture (not when printing).
  virtual void Draw(TSLDrawPart part, TLPCanvas& canvas, bool vertical, bool printing);
  virtual void DrawEx(TSLDrawPart part, TLPCanvas& canvas, bool vertical);
  virtual void DrawOverlay(TLPCanvas& canvas);

  // Pointer events, in display pixels; the display passes them to every visible view.
  virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
  virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool& handled, int x,
                         int y);
  virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  virtual void MouseLeave();
  // The drag a press on the view began was abandoned: end it without the release.
  virtual void MouseDragAbandoned();

  // Asks for a repaint of the view's rectangle.
  void Invalidate();
  void Publish(runtime::PropertyTable& table) override;

 protected:
  // Fills the rectangle with the background colour unless it is the display's.
  void FillBackground(TLPCanvas& canvas);

 private:
  TSLDataDisplay& display_;
  TSLViewAlign FAlign;
  bool FVisible = true;
  TColor FBackgroundColor = clBlack;
  bool FBackgroundUsesControlColor = true;
  TRect FDrawRect;
};

}  // namespace vx::chart
