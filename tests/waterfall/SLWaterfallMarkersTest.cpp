// The waterfall's marker groups beyond the basics: how relative markers
// scroll and when they go, where a dragged marker may be dropped, which of
// several markers under the pointer is taken, what an invisible group does,
// how near its line a group is hovered, how the line is drawn, and the names
// its settings are stored by.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WaterfallTesting.h"
#include "platform/runtime/Persistent.h"
#include "waterfall/SLWaterfallDataView.h"

namespace vx {
namespace {

using chart::TPoint;
using chart::TSLDisplayMarker;
using chart::TSLRealPoint;

// Collects the X of each marker in list order, so a test can compare what is left after markers
// are removed.
std::vector<double> XsOf(TSLWaterfallMarkerGroup& group) {
  std::vector<double> xs;
  for (int i = 0; i < group.Markers().Count(); ++i) xs.push_back(group.Markers()[i].X());
  return xs;
}

// Five painted lines on a 100-line axis, each of eleven values.
class WaterfallMarkers : public testing::Test, protected testing_waterfall::WaterfallFixture {
 protected:
  // Paints once after feeding, so each test starts from a laid-out picture whose pixels the marker
  // positions are mapped to.
  WaterfallMarkers() {
    waterfall->XAxis().SetSamples(100);
    Feed(5);
    Paint();
  }

  // Appends a new group in the given mode, relative by default, with one marker per point: X along
  // the lines and Y along the values. The reference returned is the group held in the display's
  // list.
  TSLWaterfallMarkerGroup& Group(std::initializer_list<TSLRealPoint> points,
                                 TSLWaterfallMarkerMode mode = TSLWaterfallMarkerMode::mmRelative) {
    TSLWaterfallMarkerGroup& group = waterfall->MarkerGroups().Add();
    group.SetMode(mode);
    for (const TSLRealPoint p : points) {
      TSLDisplayMarker& marker = group.Markers().Add();
      marker.SetX(p.X);
      marker.SetY(p.Y);
    }
    return group;
  }
  // The screen pixel at a marker's position, used to press, hover or read the painted picture
  // there.
  TPoint PixelOf(const TSLDisplayMarker& marker) {
    return waterfall->ValueToPixel(marker.Position());
  }
  chart::TSLHighlightInfo& Info() { return *waterfall->GetHighlightInfo(); }
};

TEST_F(WaterfallMarkers, RelativeMarkersMoveByTheShiftAndGoOnlyWhenBelowTheFirstLine) {
  TSLWaterfallMarkerGroup& first = Group({{1, 1}, {2, 2}, {3, 3}, {5, 4}, {6.5, 5}});
  TSLWaterfallMarkerGroup& absolute = Group({{1, 1}, {2, 2}}, TSLWaterfallMarkerMode::mmAbsolute);
  TSLWaterfallMarkerGroup& last = Group({{2.9, 1}, {4, 2}});
  waterfall->MarkerGroups().ScrollMarkers(3);
  EXPECT_EQ(XsOf(first), (std::vector<double>{0, 2, 3.5}));  // 3 reaches line 0 and stays
  EXPECT_EQ(first.Markers()[1].Y(), 4);                      // along the lines only
  EXPECT_EQ(XsOf(absolute), (std::vector<double>{1, 2}));
  EXPECT_EQ(XsOf(last), (std::vector<double>{1}));
}

TEST_F(WaterfallMarkers, ADraggedMarkerIsDroppedWithinTheScalesOfBothAxes) {
  TSLWaterfallMarkerGroup& group = Group({{50, 5}});
  group.SetCanDrag(true);
  TSLDisplayMarker& marker = group.Markers()[0];
  // The targets lie 80 pixels beyond the view sideways and 60 beyond it vertically, so both
  // coordinates must be clamped to the ends of their scales.
  const chart::TRect view = View();
  struct Case {
    TPoint to;
    TSLRealPoint dropped;
  };
  // Time runs 0 … 99 from left to right, values 0 … 10 from the bottom up.
  for (const Case c : {Case{{view.Right + 80, view.Top - 60}, {99, 10}},
                       Case{{view.Left - 80, view.Bottom + 60}, {0, 0}}}) {
    // Each case starts the marker back at (50, 5), because the previous case left it at its drop
    // point.
    marker.SetX(50);
    marker.SetY(5);
    const TPoint from = PixelOf(marker);
    Press(from);
    // Asserted, because without a started drag the drop positions checked below say nothing.
    ASSERT_EQ(Info().DraggedMarker, &marker);
    Move(c.to);
    Release(c.to);
    EXPECT_EQ(marker.X(), c.dropped.X);
    EXPECT_EQ(marker.Y(), c.dropped.Y);
  }
}

TEST_F(WaterfallMarkers, AMarkerDroppedWhereItWasReportsNoDrag) {
  TSLWaterfallMarkerGroup& group = Group({{50, 5}});
  group.SetCanDrag(true);
  TSLDisplayMarker& marker = group.Markers()[0];
  int dragged = 0;
  marker.OnDragged = [&](TSLDisplayMarker&, TSLRealPoint, TSLRealPoint) { ++dragged; };
  const TPoint p = PixelOf(marker);
  Press(p);
  // A press and release on the same pixel moves nothing, so OnDragged stays silent and the drag is
  // cleared on release.
  Release(p);
  EXPECT_EQ(dragged, 0);
  EXPECT_EQ(marker.Position(), (TSLRealPoint{50, 5}));
  EXPECT_EQ(Info().DraggedMarker, nullptr);
  Press(p);
  Move({p.X + 30, p.Y});
  Release({p.X + 30, p.Y});
  // A 30-pixel move between press and release counts as exactly one drag.
  EXPECT_EQ(dragged, 1);
}

TEST_F(WaterfallMarkers, OfMarkersOnOneSpotTheLastOfTheLastGroupIsTaken) {
  TSLWaterfallMarkerGroup& lower = Group({{50, 5}});
  // Three markers share (50, 5): group 0 marker 0, and group 1 markers 1 and 2. The search takes
  // the last group and, in it, the last marker, so the press both reports (1, 2) to OnClick and
  // drags that marker.
  TSLWaterfallMarkerGroup& upper = Group({{20, 2}, {50, 5}, {50, 5}});
  lower.SetCanDrag(true);
  upper.SetCanDrag(true);
  std::vector<int> clicked;
  waterfall->MarkerGroups().OnClick = [&](chart::TSLDataDisplay&, int g, int m, TSLRealPoint,
                                          bool&) {
    clicked = {g, m};
  };
  const TPoint p = PixelOf(lower.Markers()[0]);
  Press(p);
  EXPECT_EQ(clicked, (std::vector<int>{1, 2}));
  EXPECT_EQ(Info().DraggedMarker, &upper.Markers()[2]);
  Release(p);
}

TEST_F(WaterfallMarkers, AnInvisibleGroupIsNeitherPressedNorHoveredNorDrawn) {
  TSLWaterfallMarkerGroup& group = Group({{50, 5}});
  group.SetCanDrag(true);
  group.SetPenColor(0x00FF00);
  group.SetBrushColor(0x00FF00);
  const TPoint p = PixelOf(group.Markers()[0]);
  // With pen and brush both green, the marker's pixel is pure green while the group is visible.
  EXPECT_EQ(Paint().pixel(p.X, p.Y), qRgb(0, 255, 0));
  group.SetVisible(false);
  EXPECT_NE(Paint().pixel(p.X, p.Y), qRgb(0, 255, 0));
  // Hidden, the group is skipped by hover and press alike, so the press falls through to the data
  // view.
  Move(p);
  EXPECT_EQ(Info().HighlightedItem, nullptr);
  Press(p);
  EXPECT_EQ(Info().DraggedMarker, nullptr);
  EXPECT_TRUE(waterfall->DataView().LeftMouseDown());  // the view took the press
  Release(p);
}

TEST_F(WaterfallMarkers, AGroupIsHoveredWithinThreePixelsOfTheLineBetweenItsMarkers) {
  TSLWaterfallMarkerGroup& group = Group({{10, 5}, {90, 5}});
  const TPoint a = PixelOf(group.Markers()[0]);
  const TPoint b = PixelOf(group.Markers()[1]);
  ASSERT_EQ(a.Y, b.Y);
  // The middle between the two markers lies on the group's line, far from either marker, so only
  // the line can be hit there.
  const int middle = (a.X + b.X) / 2;
  Move({middle, a.Y + 2});
  EXPECT_EQ(Info().HighlightedItem, &group);
  EXPECT_EQ(Info().HighlightedMarker, nullptr);  // near the line, on no marker
  // Two pixels off the line hits and three misses, so the hover distance counts less than three
  // pixels.
  Move({middle, a.Y + 3});
  EXPECT_EQ(Info().HighlightedItem, nullptr);
  // On a marker, the marker too unless the highlighting leaves markers out.
  Move(b);
  EXPECT_EQ(Info().HighlightedMarker, &group.Markers()[1]);
  // With marker highlighting off, a point one pixel beside the marker still highlights the group
  // but names no marker.
  waterfall->Highlighting().Markers().SetHiglightFromMouse(false);
  Move({b.X + 1, b.Y});
  EXPECT_EQ(Info().HighlightedItem, &group);
  EXPECT_EQ(Info().HighlightedMarker, nullptr);
}

TEST_F(WaterfallMarkers, TheLineIsDrawnWhenShownInThePenOrItsOwnColourAtItsWidth) {
  TSLWaterfallMarkerGroup& group = Group({{10, 5}, {90, 5}});
  group.SetPenColor(0xFFFFFF);
  TSLWaterfallMarkerGroupLine& line = group.Line();
  const TPoint a = PixelOf(group.Markers()[0]);
  const TPoint b = PixelOf(group.Markers()[1]);
  const int middle = (a.X + b.X) / 2;
  const QRgb white = qRgb(255, 255, 255);
  const QRgb lime = qRgb(0, 255, 0);
  EXPECT_NE(Paint().pixel(middle, a.Y), white);  // not shown by default

  line.SetVisible(true);
  EXPECT_EQ(Paint().pixel(middle, a.Y), white);  // the group's pen colour
  line.SetUsePointsColor(false);
  line.SetColor(0x00FF00);
  QImage picture = Paint();
  EXPECT_EQ(picture.pixel(middle, a.Y), lime);
  // At width 1 the line covers only its own row, so two pixels below it is not lime.
  EXPECT_NE(picture.pixel(middle, a.Y + 2), lime);
  line.SetWidth(5);
  picture = Paint();
  // Width 5 covers two rows on each side of the line, reaching a.Y ± 2 but not a.Y + 4.
  EXPECT_EQ(picture.pixel(middle, a.Y + 2), lime);
  EXPECT_EQ(picture.pixel(middle, a.Y - 2), lime);
  EXPECT_NE(picture.pixel(middle, a.Y + 4), lime);

  // Hovered, the group's line lies on a wider one in the highlighting colour.
  line.SetWidth(1);
  waterfall->Highlighting().Markers().SetColor(0xFF0000);
  Move({middle, a.Y + 1});
  ASSERT_EQ(Info().HighlightedItem, &group);
  picture = Paint();
  EXPECT_EQ(picture.pixel(middle, a.Y), lime);
  // The pixel just off the line shows the highlighting colour. Set as 0xFF0000 it is painted blue,
  // so these colour values keep blue in the high byte; 0x00FF00 above is green either way.
  EXPECT_EQ(picture.pixel(middle, a.Y + 1), qRgb(0, 0, 255));
}

TEST_F(WaterfallMarkers, TheLineSettingsAreStoredEachByItsOwnName) {
  Group({});
  // Each published name is a dotted path from the display, through the collection index, to the
  // line's own property. Values are given as text, and 65280 is 0x00FF00.
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Line.Visible", "True");
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Line.Color", "65280");
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Line.Width", "7");
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Line.UsePointsColor", "False");
  TSLWaterfallMarkerGroupLine& line = waterfall->MarkerGroups()[0].Line();
  EXPECT_TRUE(line.Visible());
  EXPECT_EQ(line.Color(), 0x00FF00);
  EXPECT_EQ(line.Width(), 7);
  EXPECT_FALSE(line.UsePointsColor());
  // Setting Markers.Count to 2 adds the markers, so Items[1] exists to be set.
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Markers.Count", "2");
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Markers.Items[1].X", "4.5");
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Markers.Items[1].Y", "2.5");
  EXPECT_EQ(waterfall->MarkerGroups()[0].Markers()[1].Position(), (TSLRealPoint{4.5, 2.5}));
}

TEST_F(WaterfallMarkers, ClearingAllMarkersEmptiesEveryGroupAndKeepsTheGroups) {
  Group({{1, 1}});
  Group({{2, 2}, {3, 3}});
  // Clears markers only: both groups remain, each with an empty marker list.
  waterfall->MarkerGroups().ClearAllMarkers();
  ASSERT_EQ(waterfall->MarkerGroups().Count(), 2);
  EXPECT_EQ(waterfall->MarkerGroups()[0].Markers().Count(), 0);
  EXPECT_EQ(waterfall->MarkerGroups()[1].Markers().Count(), 0);
}

TEST_F(WaterfallMarkers, EveryMarkerAndEveryGroupHearsARelease) {
  TSLWaterfallMarkerGroup& first = Group({{10, 1}, {20, 2}});
  TSLWaterfallMarkerGroup& second = Group({{30, 3}});
  std::vector<std::string> heard;
  auto listen = [&](const std::string& name) {
    return
        [&heard, name](chart::TSLDisplayItem*, TSLDisplayMarker*, bool&) { heard.push_back(name); };
  };
  first.Markers()[0].OnMouseUp = listen("m00");
  first.Markers()[1].OnMouseUp = listen("m01");
  second.Markers()[0].OnMouseUp = listen("m10");
  first.OnMouseUp = listen("g0");
  second.OnMouseUp = listen("g1");
  // The release is at the centre, away from all markers, yet each marker and each group is told of
  // it.
  Press(Centre());
  Release(Centre());
  // Every marker is told first, from the last group's last marker back to the first group's first.
  // The groups follow, from last to first.
  EXPECT_EQ(heard, (std::vector<std::string>{"m10", "m01", "m00", "g1", "g0"}));
}

}  // namespace
}  // namespace vx
