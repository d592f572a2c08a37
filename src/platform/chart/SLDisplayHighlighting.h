#pragma once
// Highlighting of a display: which items light up under the pointer, the hit
// point (a mark on the data under the pointer, with its label text), and the
// record of what is highlighted or dragged now (TSLHighlightInfo).

#include <string>

#include "platform/chart/ChartColors.h"
#include "platform/chart/ChartGeometry.h"
#include "platform/runtime/LockPersistent.h"

namespace vx::chart {

class TSLDisplayItem;
class TSLDisplayMarker;

// A point in the units the axes show.
struct TSLRealPoint {
  double X = 0;
  double Y = 0;
  friend bool operator==(const TSLRealPoint&, const TSLRealPoint&) = default;
};

// The mark on the data under the pointer.
class TSLMouseHitPoint : public runtime::TLockPersistent {
 public:
  using TLockPersistent::TLockPersistent;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // Drawn in the colour the level scale gives the value under the pointer.
  bool UseChannelColor() const { return FUseChannelColor; }
  void SetUseChannelColor(bool value);
  // The mark's size in pixels (at least 3).
  int Size() const { return FSize; }
  void SetSize(int value);
  // The pattern of the hit point's text; empty for the display's default.
  const std::string& PointLabelText() const { return FPointLabelText; }
  void SetPointLabelText(std::string value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FEnabled = false;
  TColor FColor = clWhite;
  bool FUseChannelColor = false;
  int FSize = 9;
  std::string FPointLabelText;
};

// Markers under the pointer: whether the marker itself (not only its group)
// lights up, and the colour of a highlighted group's line.
class TSLMarkersHighlighting : public runtime::TLockPersistent {
 public:
  using TLockPersistent::TLockPersistent;

  bool HiglightFromMouse() const { return FHiglightFromMouse; }
  void SetHiglightFromMouse(bool value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FHiglightFromMouse = true;
  TColor FColor = clWhite;
};

// The kinds of items that light up under the pointer.
enum class TSLHighlightKind { hkCursors, hkCursorLinks, hkMarkers, hkZones, hkEllipses, hkLabels };

class TSLDisplayHighlighting : public runtime::TLockPersistent {
 public:
  TSLDisplayHighlighting(runtime::TComponent* owner, IPtr<runtime::IChangeNotifyLock> lock);

  TSLMouseHitPoint& MouseHitPoint() { return FMouseHitPoint; }
  TSLMarkersHighlighting& Markers() { return FMarkers; }
  // Whether items of `kind` light up under the pointer (all do by default).
  bool MouseHighlight(TSLHighlightKind kind) const;
  void SetMouseHighlight(TSLHighlightKind kind, bool value);
  // The same per kind, for the property table.
  template <TSLHighlightKind Kind>
  bool KindHighlight() const {
    return MouseHighlight(Kind);
  }
  template <TSLHighlightKind Kind>
  void SetKindHighlight(bool value) {
    SetMouseHighlight(Kind, value);
  }

  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLMouseHitPoint FMouseHitPoint;
  TSLMarkersHighlighting FMarkers;
  unsigned FMouseHighlight = ~0u;  // one bit per TSLHighlightKind
};

// What is highlighted and what is dragged now. Items leave it when they are
// destroyed.
class TSLHighlightInfo {
 public:
  TSLDisplayItem* HighlightedItem = nullptr;
  TSLDisplayMarker* HighlightedMarker = nullptr;
  // A cursor or cursor link being dragged.
  TSLDisplayItem* DraggedItem = nullptr;
  // A marker being dragged, and where it would go.
  TSLDisplayMarker* DraggedMarker = nullptr;
  TSLRealPoint DraggedPosition;

  // The pointer left the display: nothing stays highlighted.
  void MouseLeave();
  // `item` is going away.
  void Forget(const void* item);
};

}  // namespace vx::chart
