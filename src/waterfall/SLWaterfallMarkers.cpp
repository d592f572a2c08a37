/*
 * Implements the marker groups: each group owns its markers and a joining line, and its mode
 * decides whether ScrollMarkers moves and deletes markers. The collection relays scrolls to every
 * group, clears every group's markers with one change notice, and gives each new group, in
 * ItemAdded, the least used colour of kGroupColors. Setters go through the runtime Setter helpers
 * on the object's lock, and Publish exposes each property by name.
 */
#include "waterfall/SLWaterfallMarkers.h"

#include <algorithm>
#include <array>

#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Setters.h"

namespace vx {

namespace {

using namespace chart;

// The colours new groups get, in order of preference; aqua is in it twice.
constexpr std::array<TColor, 14> kGroupColors = {
    0xFFFFFF, 0xC0C0C0, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xF0FBFF,
    0x008080, 0x800080, 0xFF00FF, 0xFFFF00, 0x808000, 0x800000, 0x0000FF,
};

}  // namespace

std::span<const std::string_view> EnumNames(TSLWaterfallMarkerMode) {
  // Names in the enum's order, so the index of a name is the value's index.
  static constexpr std::array<std::string_view, 2> kNames = {"mmRelative", "mmAbsolute"};
  return kNames;
}

// ---- the line ----

void TSLWaterfallMarkerGroupLine::SetVisible(bool value) {
  runtime::Setter(Lock(), FVisible, value);
}
void TSLWaterfallMarkerGroupLine::SetColor(TColor value) {
  runtime::Setter(Lock(), FColor, value);
}
void TSLWaterfallMarkerGroupLine::SetWidth(int value) {
  // Values outside 1 … 2000 are held at the nearer end.
  runtime::SetterMinMax(Lock(), FWidth, value, 1, 2000);
}
void TSLWaterfallMarkerGroupLine::SetUsePointsColor(bool value) {
  runtime::Setter(Lock(), FUsePointsColor, value);
}

void TSLWaterfallMarkerGroupLine::Publish(runtime::PropertyTable& table) {
  TLockPersistent::Publish(table);
  table.Add("Visible", this, &TSLWaterfallMarkerGroupLine::Visible,
            &TSLWaterfallMarkerGroupLine::SetVisible);
  table.Add("Color", this, &TSLWaterfallMarkerGroupLine::Color,
            &TSLWaterfallMarkerGroupLine::SetColor);
  table.Add("Width", this, &TSLWaterfallMarkerGroupLine::Width,
            &TSLWaterfallMarkerGroupLine::SetWidth);
  table.Add("UsePointsColor", this, &TSLWaterfallMarkerGroupLine::UsePointsColor,
            &TSLWaterfallMarkerGroupLine::SetUsePointsColor);
}

// ---- a group ----

TSLWaterfallMarkerGroup::TSLWaterfallMarkerGroup(runtime::TLockCollection& collection)
    : TSLDisplayMarkerGroup(collection),
      FMarkers(*this, Display()),
      FLine(&Display(), Display().LockPtr()) {}

// Without the write lock the mode stays as it was.
void TSLWaterfallMarkerGroup::SetMode(TSLWaterfallMarkerMode value) {
  const runtime::LockSection section = Lock().WriteLock();
  if (section) FMode = value;
}

// A direct hit wins over any distance, and the first marker hit in list order is the one selected.
double TSLWaterfallMarkerGroup::HitTest(int x, int y, TSLDisplayMarker*& selected) {
  for (int i = 0; i < FMarkers.Count(); ++i) {
    if (FMarkers[i].HitTest(x, y)) {
      selected = &FMarkers[i];
      return 0;
    }
  }
  // With fewer than two markers the loop below never runs and 10000 is returned.
  double distance = 10000;
  for (int i = 1; i < FMarkers.Count(); ++i) {
    distance = std::min(
        distance, PointToSegmentDistance({x, y}, FMarkers[i - 1].Pixel(), FMarkers[i].Pixel()));
  }
  return distance;
}

void TSLWaterfallMarkerGroup::ScrollMarkers(double shift) {
  if (FMode != TSLWaterfallMarkerMode::mmRelative) return;
  // Walking backwards lets Delete(i) remove a marker without shifting those still to be visited;
  // with shift 2, a marker at X = 1.5 goes to −0.5 and is deleted.
  for (int i = FMarkers.Count() - 1; i >= 0; --i) {
    TSLDisplayMarker& marker = FMarkers[i];
    marker.SetX(marker.X() - shift);
    if (marker.X() < 0) FMarkers.Delete(i);
  }
}

void TSLWaterfallMarkerGroup::Publish(runtime::PropertyTable& table) {
  TSLDisplayMarkerGroup::Publish(table);
  table.AddObject("Markers", FMarkers);
  table.AddObject("Line", FLine);
  table.Add("Mode", this, &TSLWaterfallMarkerGroup::Mode, &TSLWaterfallMarkerGroup::SetMode);
}

// ---- the groups ----

void TSLWaterfallMarkerGroups::ItemAdded(runtime::TLockCollectionItem& item) {
  // The collection holds TSLWaterfallMarkerGroup items only, so the downcast matches the item's
  // type.
  auto& group = static_cast<TSLWaterfallMarkerGroup&>(item);
  const TColor colour = PickGroupColor();
  group.SetPenColor(colour);
  group.SetBrushColor(colour);
  // The display recomputes its layout to show the new group.
  group.Display().InvalidateRecalc();
}

void TSLWaterfallMarkerGroups::ScrollMarkers(double shift) {
  for (int i = 0; i < Count(); ++i) (*this)[i].ScrollMarkers(shift);
}

void TSLWaterfallMarkerGroups::ClearAllMarkers() {
  const runtime::LockSection section = Lock().WriteLock();
  for (int i = 0; i < Count(); ++i) (*this)[i].Markers().Clear();
  // A single notice follows the clearing of every group.
  RaiseChange();
}

int TSLWaterfallMarkerGroups::GetCountChannelsOfColor(TColor color) const {
  int count = 0;
  // Each group whose pen colour matches adds 1.
  for (int i = 0; i < Count(); ++i) count += (*this)[i].PenColor() == color;
  return count;
}

TColor TSLWaterfallMarkerGroups::PickGroupColor() const {
  // Starting above any plausible count lets the first colour win unless 22000 groups use it. Only
  // a strictly lower count replaces the choice, so ties keep the earlier colour: with white used
  // once and silver never, silver is picked, and aqua's second entry can never be chosen over its
  // first.
  int best = 22000;
  TColor result = clRed;
  for (const TColor candidate : kGroupColors) {
    const int count = GetCountChannelsOfColor(candidate);
    if (count < best) {
      best = count;
      result = candidate;
    }
  }
  return result;
}

bool TSLWaterfallMarkerGroups::ReactToMouse() const {
  // A click handler on the collection is enough; otherwise any group that can be dragged or has a
  // mouse handler makes the markers react.
  if (OnClick) return true;
  for (int i = 0; i < Count(); ++i) {
    const TSLWaterfallMarkerGroup& group = (*this)[i];
    if (group.CanDrag() || group.OnMouseDown || group.OnMouseUp || group.OnClick) return true;
  }
  return false;
}

}  // namespace vx
