#pragma once
// Markers: points of the data marked with a small shape, kept in groups. A
// group gives its markers their look (pen and brush colour, shape, size),
// whether they can be dragged, the pointer shape over them and mouse events; a
// display keeps its groups in a collection of its own kind.

#include <functional>
#include <span>
#include <string_view>

#include "platform/chart/SLDisplayItems.h"

namespace vx::chart {

class TSLDisplayMarkerGroup;

enum class TSLMarkerShape { msSquare, msCircle, msDiamond, msCross, msTriangle };
std::span<const std::string_view> EnumNames(TSLMarkerShape);

class TSLDisplayMarker;
// A marker was dropped somewhere else.
using TSLMarkerDraggedEvent =
    std::function<void(TSLDisplayMarker& sender, TSLRealPoint from, TSLRealPoint to)>;
// A press or release on a marker or a group; `handled` stops the handling there.
using TSLMarkerMouseEvent =
    std::function<void(TSLDisplayItem* group, TSLDisplayMarker* marker, bool& handled)>;
// A click on a marker of group `ownerIndex`.
using TSLDisplayMarkerClickEvent =
    std::function<void(TSLDataDisplay& sender, int ownerIndex, int markerIndex,
                       TSLRealPoint clickedValue, bool& handled)>;

class TSLDisplayMarker : public runtime::TLockCollectionItem {
 public:
  explicit TSLDisplayMarker(runtime::TLockCollection& collection);
  ~TSLDisplayMarker() override;

  TSLDisplayMarkerGroup& Group() const;
  TSLRealPoint Position() const { return {FX, FY}; }
  double X() const { return FX; }
  void SetX(double value);
  double Y() const { return FY; }
  void SetY(double value);

  // Whether display pixel (x, y) lies on the drawn marker.
  bool HitTest(int x, int y) const;
  // The pixel the marker is drawn at.
  TPoint Pixel() const;

  TSLMarkerDraggedEvent OnDragged;
  TSLMarkerMouseEvent OnMouseDown;
  TSLMarkerMouseEvent OnMouseUp;

  void Publish(runtime::PropertyTable& table) override;

 private:
  double FX = 0;
  double FY = 0;
};

class TSLDisplayMarkers : public runtime::TLockCollectionOf<TSLDisplayMarker> {
 public:
  TSLDisplayMarkers(TSLDisplayMarkerGroup& group, TSLDataDisplay& display);
  // The markers go while they can still reach their group.
  ~TSLDisplayMarkers() override { Clear(); }
  TSLDisplayMarkerGroup& Group() const { return group_; }
  // Replaces the markers by copies of `source`'s.
  void AssignMarkers(const TSLDisplayMarkers& source);

 private:
  TSLDisplayMarkerGroup& group_;
};

class TSLDisplayMarkerGroup : public TSLDisplayItem {
 public:
  using TSLDisplayItem::TSLDisplayItem;

  virtual TSLDisplayMarkers& Markers() = 0;

  TColor PenColor() const { return FPenColor; }
  void SetPenColor(TColor value);
  TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor value);
  TSLMarkerShape Shape() const { return FShape; }
  void SetShape(TSLMarkerShape value);
  // The marker's size in pixels (at least 3).
  int Size() const { return FSize; }
  void SetSize(int value);
  bool CanDrag() const { return FCanDrag; }
  void SetCanDrag(bool value);
  Qt::CursorShape Cursor() const { return FCursor; }
  void SetCursor(Qt::CursorShape value);

  TSLMarkerMouseEvent OnMouseDown;
  TSLMarkerMouseEvent OnMouseUp;
  TSLMarkerMouseEvent OnClick;

  TColor LegendColor() const override { return FPenColor; }
  Qt::CursorShape MouseCursor() const override { return FCursor; }
  bool HitTest(int x, int y) override;
  // Every marker in order, without lines between them.
  void Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) override;
  // The marker shape at p, lit up when highlighted.
  void DrawMarker(TLPCanvas& canvas, TPoint p, bool highlighted);
  // The outline a dragged marker shows where it would go.
  void DrawDragImage(TLPCanvas& canvas, TPoint p);

  void Publish(runtime::PropertyTable& table) override;

 private:
  TColor FPenColor = clBlack;
  TColor FBrushColor = clWhite;
  TSLMarkerShape FShape = TSLMarkerShape::msSquare;
  int FSize = 7;
  bool FCanDrag = false;
  Qt::CursorShape FCursor = Qt::PointingHandCursor;
};

}  // namespace vx::chart
