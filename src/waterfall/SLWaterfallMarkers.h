#pragma once
// The waterfall's marker groups. A group's markers are points (time,
// frequency) in shown units; in relative mode they move with the picture, so
// each stays on the line it marked and goes when that line leaves the
// history; in absolute mode they stay. A line may join a group's markers.
// A new group takes the least used colour of a fixed list.

#include <span>
#include <string_view>

#include "platform/chart/SLDisplayMarkers.h"

namespace vx {

enum class TSLWaterfallMarkerMode { mmRelative, mmAbsolute };
std::span<const std::string_view> EnumNames(TSLWaterfallMarkerMode);

// The line joining a group's markers; a change repaints the display.
class TSLWaterfallMarkerGroupLine : public runtime::TLockPersistent {
 public:
  using TLockPersistent::TLockPersistent;

  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  chart::TColor Color() const { return FColor; }
  void SetColor(chart::TColor value);
  // Held within 1 … 2000.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  // Drawn in the group's pen colour instead of Color.
  bool UsePointsColor() const { return FUsePointsColor; }
  void SetUsePointsColor(bool value);

  void Publish(runtime::PropertyTable& table) override;

 private:
  bool FVisible = false;
  chart::TColor FColor = chart::clRed;
  int FWidth = 1;
  bool FUsePointsColor = true;
};

using TSLWaterfallMarkers = chart::TSLDisplayMarkers;

class TSLWaterfallMarkerGroup : public chart::TSLDisplayMarkerGroup {
 public:
  explicit TSLWaterfallMarkerGroup(runtime::TLockCollection& collection);

  chart::TSLDisplayMarkers& Markers() override { return FMarkers; }
  void SetMarkers(const TSLWaterfallMarkers& value) { FMarkers.AssignMarkers(value); }
  TSLWaterfallMarkerGroupLine& Line() { return FLine; }
  void SetLine(TSLWaterfallMarkerGroupLine& value) { FLine.Assign(value); }
  TSLWaterfallMarkerMode Mode() const { return FMode; }
  void SetMode(TSLWaterfallMarkerMode value);

  using chart::TSLDisplayMarkerGroup::HitTest;
  // 0 with `selected` set when (x, y) hits a marker; otherwise the distance
  // from the segments between consecutive markers (10000 without any).
  double HitTest(int x, int y, chart::TSLDisplayMarker*& selected);
  // Relative mode: every marker's X goes down by `shift` lines; a marker
  // below 0 is deleted. Absolute mode: nothing.
  void ScrollMarkers(double shift);

  void Publish(runtime::PropertyTable& table) override;

 private:
  TSLWaterfallMarkers FMarkers;
  TSLWaterfallMarkerGroupLine FLine;
  TSLWaterfallMarkerMode FMode = TSLWaterfallMarkerMode::mmRelative;
};

class TSLWaterfallMarkerGroups : public chart::TSLDisplayItems<TSLWaterfallMarkerGroup> {
 public:
  using TSLDisplayItems::TSLDisplayItems;

  chart::TSLDisplayMarkerClickEvent OnClick;

  void ScrollMarkers(double shift);
  void ClearAllMarkers();
  int GetCountChannelsOfColor(chart::TColor color) const;
  // The first colour of the list used by the fewest groups; red once every
  // colour is used 22000 times or more.
  chart::TColor PickGroupColor() const;
  // Whether a click or a drag on a marker does anything.
  bool ReactToMouse() const;

 protected:
  // A new group, however added, takes PickGroupColor as its pen and brush
  // colours; colours stored or assigned after it replace them.
  void ItemAdded(runtime::TLockCollectionItem& item) override;
};

}  // namespace vx
