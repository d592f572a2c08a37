#pragma once
// Items a display draws over its data: cursors (a line across the data at a
// value of each axis), cursor links (a line between two cursors), zones (a band
// between two values of one axis), elliptic zones and text labels. Each item
// sits in a collection owned by the display and shares the display's lock;
// positions are in the units the axes show and reach pixels through the
// display's ValueToPixel. Marker groups are items too (SLDisplayMarkers.h).
//
// Items draw themselves into the data view's rectangle, answer whether a pixel
// hits them, and name the pointer shape shown over them and the colour the
// legend gives them.

#include <Qt>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/chart/ChartColors.h"
#include "platform/chart/ChartGeometry.h"
#include "platform/chart/SLDisplayHighlighting.h"
#include "platform/runtime/LockCollection.h"

namespace vx::chart {

class TLPCanvas;
class TSLDataDisplay;

// The distance of point p from the segment a–b, in pixels.
double PointToSegmentDistance(TPoint p, TPoint a, TPoint b);

class TSLDisplayItem : public runtime::TLockCollectionItem {
 public:
  explicit TSLDisplayItem(runtime::TLockCollection& collection);
  ~TSLDisplayItem() override;

  // The display that owns the item's collection.
  TSLDataDisplay& Display() const;

  // The name the legend shows; empty shows the class name.
  const std::string& Name() const { return FName; }
  void SetName(std::string value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  std::string GetDisplayName() const override;

  virtual TColor LegendColor() const = 0;
  // Whether display pixel (x, y) hits the item.
  virtual bool HitTest(int x, int y) = 0;
  virtual void Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) = 0;
  virtual Qt::CursorShape MouseCursor() const { return Qt::PointingHandCursor; }
  bool Highlighted() const;

  void Publish(runtime::PropertyTable& table) override;

 private:
  std::string FName;
  bool FVisible = true;
};

// The owner and lock an item collection of `display` is made with.
runtime::TComponent* ItemsOwner(TSLDataDisplay& display);
IPtr<runtime::IChangeNotifyLock> ItemsLock(TSLDataDisplay& display);

// A collection of one item class owned by a display.
template <class ItemClass>
class TSLDisplayItems : public runtime::TLockCollectionOf<ItemClass> {
 public:
  explicit TSLDisplayItems(TSLDataDisplay& display)
      : runtime::TLockCollectionOf<ItemClass>(ItemsOwner(display), ItemsLock(display)) {}

  // Draws every visible item, first to last.
  void DrawAll(TLPCanvas& canvas, const TRect& viewRect) {
    for (int i = 0; i < this->Count(); ++i) {
      ItemClass& item = (*this)[i];
      if (item.Visible()) item.Draw(canvas, viewRect, item.Highlighted());
    }
  }
  // The last visible item that (x, y) hits; null when none.
  ItemClass* HitItem(int x, int y) {
    for (int i = this->Count() - 1; i >= 0; --i) {
      ItemClass& item = (*this)[i];
      if (item.Visible() && item.HitTest(x, y)) return &item;
    }
    return nullptr;
  }
};

// Which lines of a cursor a pixel hits.
enum class TSLCursorHit { chNone, chXLine, chYLine, chBoth };
// The lines a cursor draws: across the X value, across the Y value, or both.
enum class TSLCursorKind { ckCross, ckXLine, ckYLine };
std::span<const std::string_view> EnumNames(TSLCursorKind);

class TSLDisplayCursor : public TSLDisplayItem {
 public:
  using TSLDisplayItem::TSLDisplayItem;

  TSLRealPoint Position() const { return {FX, FY}; }
  double X() const { return FX; }
  void SetX(double value);
  double Y() const { return FY; }
  void SetY(double value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TSLCursorKind Kind() const { return FKind; }
  void SetKind(TSLCursorKind value);

  TColor LegendColor() const override { return FColor; }
  TSLCursorHit HitLines(int x, int y);
  bool HitTest(int x, int y) override { return HitLines(x, y) != TSLCursorHit::chNone; }
  void Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) override;
  // The pointer shape for the lines hit: a move in both directions, or across the line.
  Qt::CursorShape MoveCursor(TSLCursorHit hit) const;

  // Dragging: the press picks the lines to move; the release moves them to the point.
  void MouseDown(int x, int y);
  void MouseUp(int x, int y);
  // Moves by a distance in shown units.
  void MoveBy(double dx, double dy);

  void Publish(runtime::PropertyTable& table) override;

 private:
  double FX = 0;
  double FY = 0;
  TColor FColor = clYellow;
  int FWidth = 1;
  TSLCursorKind FKind = TSLCursorKind::ckCross;
  TSLCursorHit drag_ = TSLCursorHit::chNone;
};

using TSLDisplayCursors = TSLDisplayItems<TSLDisplayCursor>;

// A line between two cursors' crossing points; dragging it moves both.
class TSLDisplayCursorLink : public TSLDisplayItem {
 public:
  using TSLDisplayItem::TSLDisplayItem;

  // Indices into the display's cursors; a missing cursor draws nothing.
  int Cursor1() const { return FCursor1; }
  void SetCursor1(int value);
  int Cursor2() const { return FCursor2; }
  void SetCursor2(int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);

  TColor LegendColor() const override { return FColor; }
  bool HitTest(int x, int y) override;
  void Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) override;
  Qt::CursorShape MouseCursor() const override { return Qt::SizeAllCursor; }
  void MouseDown(int x, int y);
  void MouseUp(int x, int y);

  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLDisplayCursor* CursorAt(int index) const;
  bool Ends(TPoint& a, TPoint& b) const;

  int FCursor1 = 0;
  int FCursor2 = 1;
  TColor FColor = clAqua;
  TPoint press_;
};

using TSLDisplayCursorLinks = TSLDisplayItems<TSLDisplayCursorLink>;

// The axis along which a zone's band lies.
enum class TSLZoneAxis { zaX, zaY };
std::span<const std::string_view> EnumNames(TSLZoneAxis);

// A band between From and To of one axis, across the whole view.
class TSLDataDisplayZone : public TSLDisplayItem {
 public:
  using TSLDisplayItem::TSLDisplayItem;

  TSLZoneAxis Axis() const { return FAxis; }
  void SetAxis(TSLZoneAxis value);
  double From() const { return FFrom; }
  void SetFrom(double value);
  double To() const { return FTo; }
  void SetTo(double value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);

  TColor LegendColor() const override { return FColor; }
  bool HitTest(int x, int y) override;
  void Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) override;

  void Publish(runtime::PropertyTable& table) override;

 private:
  TRect Band(const TRect& viewRect) const;

  TSLZoneAxis FAxis = TSLZoneAxis::zaX;
  double FFrom = 0;
  double FTo = 0;
  TColor FColor = clNavy;
};

using TSLDataDisplayZones = TSLDisplayItems<TSLDataDisplayZone>;

// An ellipse around (X, Y) with radii in shown units.
class TSLDataDisplayEllipticZone : public TSLDisplayItem {
 public:
  using TSLDisplayItem::TSLDisplayItem;

  double X() const { return FX; }
  void SetX(double value);
  double Y() const { return FY; }
  void SetY(double value);
  double RadiusX() const { return FRadiusX; }
  void SetRadiusX(double value);
  double RadiusY() const { return FRadiusY; }
  void SetRadiusY(double value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);

  TColor LegendColor() const override { return FColor; }
  bool HitTest(int x, int y) override;
  void Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) override;

  void Publish(runtime::PropertyTable& table) override;

 private:
  TRect Bounds() const;

  double FX = 0;
  double FY = 0;
  double FRadiusX = 1;
  double FRadiusY = 1;
  TColor FColor = clTeal;
};

using TSLDataDisplayEllipticZones = TSLDisplayItems<TSLDataDisplayEllipticZone>;

// A text whose top left corner sits at (X, Y).
class TSLDisplayTextLabel : public TSLDisplayItem {
 public:
  using TSLDisplayItem::TSLDisplayItem;

  double X() const { return FX; }
  void SetX(double value);
  double Y() const { return FY; }
  void SetY(double value);
  const std::string& Text() const { return FText; }
  void SetText(std::string value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);

  TColor LegendColor() const override { return FColor; }
  bool HitTest(int x, int y) override;
  void Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) override;

  void Publish(runtime::PropertyTable& table) override;

 private:
  TRect Bounds() const;

  double FX = 0;
  double FY = 0;
  std::string FText;
  TColor FColor = clWhite;
};

using TSLDisplayTextLabels = TSLDisplayItems<TSLDisplayTextLabel>;

}  // namespace vx::chart
