#pragma once
// Zoom and pan of a display: the settings (Zooming), how a drag on the data
// view navigates (NavigateMode), the zoom of a group of axes captured as a list
// (TSLAxisZoomList) and the undo and redo history of such lists.
//
// A display captures its current zoom with CreateZoomList before it changes
// the zoom (PushZoom), and applies a list taken back from the history with
// ApplyZoomList. Each zoom change is reported through the display's OnZoom
// with the operation that made it (TSLZoomOperation) and the previous ranges.

#include <span>
#include <string_view>
#include <vector>

#include "platform/chart/ChartGeometry.h"
#include "platform/runtime/LockPersistent.h"

class QPainter;

namespace vx::chart {

// What changed the zoom: a zoom or pan, an undo, a redo, or a zoom out to everything.
enum class TSLZoomOperation { zoZoom, zoUndo, zoRedo, zoReset };
std::span<const std::string_view> EnumNames(TSLZoomOperation);

// A left drag on the data view zooms to the rectangle dragged or pans the view.
enum class TSLNavigateMode { nmZoom, nmPan };
std::span<const std::string_view> EnumNames(TSLNavigateMode);

// The axes a mouse zoom changes.
enum class TSLZoomMode { zmBoth, zmXAxis, zmYAxis };
std::span<const std::string_view> EnumNames(TSLZoomMode);

// The outline of the zoom rectangle `rect`, one pixel wide: dashes of white on
// black, so that it shows on any picture.
void DrawZoomRectangle(QPainter& painter, const TRect& rect);

// An axis that can be zoomed, as the zoom history sees it (ranges in shown units).
class ISLZoomableAxis {
 public:
  virtual bool IsZoomed() const = 0;
  virtual double ZoomedMin() const = 0;
  virtual double ZoomedMax() const = 0;
  // `fromHistory` marks a zoom taken back from the undo or redo list.
  virtual void ApplyZoom(double min, double max, bool fromHistory) = 0;
  virtual void LeaveZoom() = 0;

 protected:
  ~ISLZoomableAxis() = default;
};

// The zoom of some axes at one moment.
class TSLAxisZoomList {
 public:
  struct Entry {
    ISLZoomableAxis* Axis = nullptr;
    bool Zoomed = false;
    double Min = 0;
    double Max = 0;
  };

  // Records the axis's zoom as it stands now.
  void Add(ISLZoomableAxis& axis);
  std::span<const Entry> Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// The undo and redo lists. A new zoom (Push) empties the redo list; an undo
// moves the current zoom onto the redo list and answers the one to apply, a
// redo the other way round.
class TSLZoomHistory {
 public:
  void Push(TSLAxisZoomList current);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Only when CanUndo (CanRedo).
  TSLAxisZoomList Undo(TSLAxisZoomList current);
  TSLAxisZoomList Redo(TSLAxisZoomList current);
  void Clear();

 private:
  std::vector<TSLAxisZoomList> undo_;
  std::vector<TSLAxisZoomList> redo_;
};

// The display's zoom settings.
class TSLDisplayZooming : public runtime::TLockPersistent {
 public:
  using TLockPersistent::TLockPersistent;

  // Holding the picture while zoomed (ZoomTo), after a pan, and while a mouse zoom is dragged.
  bool HoldOnZoom() const { return FHoldOnZoom; }
  void SetHoldOnZoom(bool value);
  bool HoldOnPan() const { return FHoldOnPan; }
  void SetHoldOnPan(bool value);
  bool HoldWhileZooming() const { return FHoldWhileZooming; }
  void SetHoldWhileZooming(bool value);
  // A drag on the data view zooms to the rectangle.
  bool MouseZoom() const { return FMouseZoom; }
  void SetMouseZoom(bool value);
  TSLZoomMode Mode() const { return FMode; }
  void SetMode(TSLZoomMode value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FHoldOnZoom = true;
  bool FHoldOnPan = false;
  bool FHoldWhileZooming = true;
  bool FMouseZoom = true;
  TSLZoomMode FMode = TSLZoomMode::zmBoth;
};

}  // namespace vx::chart
