/*
 * Implements the zoom helpers: the enum name tables, the dashed zoom outline, snapshots of the
 * zoom of some axes, the two-list undo and redo history, and the setters and property publishing
 * of the zoom settings. The history stores whole TSLAxisZoomList values moved in and out, so an
 * undo or redo trades the caller's current snapshot for a stored one. Each setter passes the
 * settings' lock to runtime::Setter together with the field and the new value.
 */
#include "platform/chart/SLDisplayZoom.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <utility>

#include "platform/runtime/Setters.h"

namespace vx::chart {

// The names are in the enumerators' order; the arrays are static, so the returned span stays
// valid.
std::span<const std::string_view> EnumNames(TSLZoomOperation) {
  static constexpr std::array<std::string_view, 4> kNames = {"zoZoom", "zoUndo", "zoRedo",
                                                             "zoReset"};
  return kNames;
}

std::span<const std::string_view> EnumNames(TSLNavigateMode) {
  static constexpr std::array<std::string_view, 2> kNames = {"nmZoom", "nmPan"};
  return kNames;
}

std::span<const std::string_view> EnumNames(TSLZoomMode) {
  static constexpr std::array<std::string_view, 3> kNames = {"zmBoth", "zmXAxis", "zmYAxis"};
  return kNames;
}

void DrawZoomRectangle(QPainter& painter, const TRect& rect) {
  // Right and Bottom are exclusive here, so the last row and column drawn are Bottom − 1 and Right
  // − 1.
  if (rect.IsEmpty()) return;
  constexpr int kDash = 4;
  const QRect sides[] = {
      {rect.Left, rect.Top, rect.Width(), 1},
      {rect.Left, rect.Bottom - 1, rect.Width(), 1},
      {rect.Left, rect.Top, 1, rect.Height()},
      {rect.Right - 1, rect.Top, 1, rect.Height()},
  };
  for (const QRect& side : sides) {
    // Each side is first filled black, then white dashes of kDash pixels are laid over it every 2
    // × kDash pixels, leaving black gaps between them.
    painter.fillRect(side, Qt::black);
    const bool across = side.height() == 1;
    const int length = across ? side.width() : side.height();
    for (int at = 0; at < length; at += 2 * kDash) {
      // The last dash is cut to what is left: a side of length 10 is white at 0–3, black at 4–7
      // and white at 8–9.
      const int n = std::min(kDash, length - at);
      painter.fillRect(across ? QRect(side.left() + at, side.top(), n, 1)
                              : QRect(side.left(), side.top() + at, 1, n),
                       Qt::white);
    }
  }
}

void TSLAxisZoomList::Add(ISLZoomableAxis& axis) {
  // The axis's state is copied now, so the entry keeps the zoom of the moment of Add; the axis
  // itself is kept by pointer and must outlive the list.
  entries_.push_back({&axis, axis.IsZoomed(), axis.ZoomedMin(), axis.ZoomedMax()});
}

void TSLZoomHistory::Push(TSLAxisZoomList current) {
  undo_.push_back(std::move(current));
  // After a new change the undone states can no longer be redone, so the redo list is dropped.
  redo_.clear();
}

TSLAxisZoomList TSLZoomHistory::Undo(TSLAxisZoomList current) {
  // Needs CanUndo: back() on an empty vector is undefined behaviour.
  TSLAxisZoomList previous = std::move(undo_.back());
  undo_.pop_back();
  redo_.push_back(std::move(current));
  return previous;
}

TSLAxisZoomList TSLZoomHistory::Redo(TSLAxisZoomList current) {
  // Needs CanRedo, for the same reason.
  TSLAxisZoomList next = std::move(redo_.back());
  redo_.pop_back();
  undo_.push_back(std::move(current));
  return next;
}

void TSLZoomHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

void TSLDisplayZooming::SetHoldOnZoom(bool value) {
  runtime::Setter(Lock(), FHoldOnZoom, value);
}
void TSLDisplayZooming::SetHoldOnPan(bool value) {
  runtime::Setter(Lock(), FHoldOnPan, value);
}
void TSLDisplayZooming::SetHoldWhileZooming(bool value) {
  runtime::Setter(Lock(), FHoldWhileZooming, value);
}
void TSLDisplayZooming::SetMouseZoom(bool value) {
  runtime::Setter(Lock(), FMouseZoom, value);
}
void TSLDisplayZooming::SetMode(TSLZoomMode value) {
  runtime::Setter(Lock(), FMode, value);
}

void TSLDisplayZooming::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("HoldOnZoom", this, &TSLDisplayZooming::HoldOnZoom, &TSLDisplayZooming::SetHoldOnZoom);
  table.Add("HoldOnPan", this, &TSLDisplayZooming::HoldOnPan, &TSLDisplayZooming::SetHoldOnPan);
  table.Add("HoldWhileZooming", this, &TSLDisplayZooming::HoldWhileZooming,
            &TSLDisplayZooming::SetHoldWhileZooming);
  table.Add("MouseZoom", this, &TSLDisplayZooming::MouseZoom, &TSLDisplayZooming::SetMouseZoom);
  table.Add("Mode", this, &TSLDisplayZooming::Mode, &TSLDisplayZooming::SetMode);
}

}  // namespace vx::chart
