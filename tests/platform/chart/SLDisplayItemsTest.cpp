/*
 * Tests the chart's interactive items (cursors, cursor links, zones and marker groups) and the
 * legend on a 200 by 100 px display. ItemDisplay keeps the base value-to-pixel mapping but swaps X
 * and Y when its vertical flag is set. It also hands out its own highlight record and cursor
 * collection and owns one collection of each item kind. Each test adds items, places them in value
 * units and then checks hit testing, cursor shapes, dragging, how deletion clears the highlight
 * record, the marker hit radius and the order of legend rows. A free test checks
 * PointToSegmentDistance on its own.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/chart/SLDataDisplay.h"
#include "platform/chart/SLDisplayItems.h"
#include "platform/chart/SLDisplayMarkers.h"
#include "platform/chart/SLLegendView.h"
#include "support/QtTestApplication.h"

namespace vx::chart {
namespace {

// A concrete marker group: it owns a marker collection built on the group's Display() and returns
// that collection through the Markers() override.
class Group : public TSLDisplayMarkerGroup {
 public:
  explicit Group(runtime::TLockCollection& c)
      : TSLDisplayMarkerGroup(c), markers(*this, Display()) {}
  TSLDisplayMarkers& Markers() override { return markers; }
  TSLDisplayMarkers markers;
};

// A display whose values are its pixels (swapped in vertical layout), with items.
class ItemDisplay : public TSLDataDisplay {
 public:
  using TSLDataDisplay::TSLDataDisplay;
  bool GetIsVertical() const override { return vertical; }
  // In vertical layout a value's X becomes the pixel row. PixelToValue swaps before calling the
  // base, so the two mappings stay inverse in either layout.
  TPoint ValueToPixel(TSLRealPoint v) override {
    const TPoint p = TSLDataDisplay::ValueToPixel(v);
    return vertical ? TPoint{p.Y, p.X} : p;
  }
  TSLRealPoint PixelToValue(TPoint p) override {
    return TSLDataDisplay::PixelToValue(vertical ? TPoint{p.Y, p.X} : p);
  }
  TSLHighlightInfo* GetHighlightInfo() override { return &info; }
  runtime::TLockCollection* GetCursors() override { return &cursors; }

  bool vertical = false;
  TSLHighlightInfo info;
  TSLDisplayCursors cursors{*this};
  TSLDisplayCursorLinks links{*this};
  TSLDataDisplayZones zones{*this};
  TSLDisplayItems<Group> groups{*this};
};

class Items : public testing::Test {
 protected:
  Items() {
    display->Widget()->resize(200, 100);
    display->Title().SetText("");  // the data view fills the display
  }
  // Declared before display, so the Qt application exists before the display and its widget are
  // created; the comma expression only gives the flag a value.
  const bool application_ = (test::EnsureQtApplication(), true);
  runtime::ComponentPtr<ItemDisplay> display{runtime::NewComponent<ItemDisplay>(nullptr)};
};

TEST(PointToSegment, DistancesToTheNearestPointOfTheSegment) {
  struct Case {
    TPoint p, a, b;
    double distance;
  };
  // Off the segment's span the nearest point is an end: (-3, 4) to (0, 0) is sqrt(9 + 16) = 5, and
  // (13, 4) to (10, 0) is also 5. A segment of one point is measured to that point.
  const Case cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, 3},              // above the middle
      {{-3, 4}, {0, 0}, {10, 0}, 5},             // beyond the first end
      {{13, 4}, {0, 0}, {10, 0}, 5},             // beyond the second end
      {{2, 2}, {1, 1}, {1, 1}, std::sqrt(2.0)},  // a segment of one point
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PointToSegmentDistance(c.p, c.a, c.b), c.distance);
}

// The cursor sits at (50, 40). A point 2 px from x = 50 takes only the X line, a point 3 px from y
// = 40 takes only the Y line, and the crossing takes both.
TEST_F(Items, CursorsAreHitNearTheirLinesInEitherLayout) {
  TSLDisplayCursor& cursor = display->cursors.Add();
  cursor.SetX(50);
  cursor.SetY(40);
  struct Case {
    bool vertical;
    int x, y;
    TSLCursorHit hit;
    Qt::CursorShape shape;
  };
  // In horizontal layout the X line is upright at x = 50; in vertical layout it lies across at y
  // = 50.
  const Case cases[] = {
      {false, 52, 10, TSLCursorHit::chXLine, Qt::SizeHorCursor},
      {false, 90, 43, TSLCursorHit::chYLine, Qt::SizeVerCursor},
      {false, 50, 40, TSLCursorHit::chBoth, Qt::SizeAllCursor},
      {false, 90, 10, TSLCursorHit::chNone, Qt::SizeAllCursor},
      {true, 90, 50, TSLCursorHit::chXLine, Qt::SizeVerCursor},
      {true, 40, 10, TSLCursorHit::chYLine, Qt::SizeHorCursor},
  };
  for (const Case& c : cases) {
    display->vertical = c.vertical;
    EXPECT_EQ(cursor.HitLines(c.x, c.y), c.hit) << c.x << "," << c.y;
    // MoveCursor is checked only for a hit, so the shape written for chNone is never compared.
    if (c.hit != TSLCursorHit::chNone) {
      EXPECT_EQ(cursor.MoveCursor(c.hit), c.shape);
    }
  }
  // Back in horizontal layout, (90, 40) lies on the Y line at y = 40; it misses only because an
  // ckXLine cursor has no Y line.
  display->vertical = false;
  cursor.SetKind(TSLCursorKind::ckXLine);
  EXPECT_EQ(cursor.HitLines(90, 40), TSLCursorHit::chNone);  // no Y line any more
}

TEST_F(Items, ADraggedCursorMovesOnlyTheLinesTakenAndALinkMovesBothCursors) {
  TSLDisplayCursor& a = display->cursors.Add();
  a.SetX(50);
  a.SetY(40);
  // The press is 1 px from the X line and 30 px from the Y line, so only X is taken. On release X
  // ends at the pointer's 70, while Y stays 40 even though the pointer moved 10 px down.
  a.MouseDown(51, 10);  // on the X line only
  a.MouseUp(70, 20);
  EXPECT_EQ(a.Position(), (TSLRealPoint{70, 40}));

  TSLDisplayCursor& b = display->cursors.Add();
  b.SetX(100);
  b.SetY(60);
  TSLDisplayCursorLink& link = display->links.Add();
  // (85, 50) is the midpoint between the two cursors; (85, 70) is 20 px below it.
  EXPECT_TRUE(link.HitTest(85, 50));  // half way between (70, 40) and (100, 60)
  EXPECT_FALSE(link.HitTest(85, 70));
  // Dragging the link by (+10, -5) moves both cursors by that offset: (70, 40) becomes (80, 35)
  // and (100, 60) becomes (110, 55).
  link.MouseDown(85, 50);
  link.MouseUp(95, 45);
  EXPECT_EQ(a.Position(), (TSLRealPoint{80, 35}));
  EXPECT_EQ(b.Position(), (TSLRealPoint{110, 55}));
}

// On the default axis the zone is the columns 20 to 30 over the full height; after zaY it is the
// rows 20 to 30 across the full width.
TEST_F(Items, AZoneIsABandAcrossTheViewAlongItsAxis) {
  TSLDataDisplayZone& zone = display->zones.Add();
  zone.SetFrom(20);
  zone.SetTo(30);
  EXPECT_TRUE(zone.HitTest(25, 90));
  EXPECT_FALSE(zone.HitTest(35, 10));
  zone.SetAxis(TSLZoneAxis::zaY);
  EXPECT_TRUE(zone.HitTest(150, 25));
  EXPECT_FALSE(zone.HitTest(25, 50));
}

// The highlight record holds plain pointers to items. Deleting an item must null each field that
// points at it, or the display would keep a dangling pointer.
TEST_F(Items, ItemsLeaveTheHighlightRecordWhenTheyGo) {
  TSLDisplayCursor& cursor = display->cursors.Add();
  Group& group = display->groups.Add();
  TSLDisplayMarker& marker = group.markers.Add();
  display->info.HighlightedItem = &cursor;
  display->info.DraggedItem = &cursor;
  display->info.HighlightedMarker = &marker;
  EXPECT_TRUE(cursor.Highlighted());
  group.markers.Delete(0);
  EXPECT_EQ(display->info.HighlightedMarker, nullptr);
  display->cursors.Delete(0);
  EXPECT_EQ(display->info.HighlightedItem, nullptr);
  EXPECT_EQ(display->info.DraggedItem, nullptr);
}

// With size 7, an offset of 4 px on both axes still hits while 5 px along X misses. The group's
// own HitTest reaches its markers.
TEST_F(Items, AMarkerIsHitWithinHalfItsSize) {
  Group& group = display->groups.Add();
  TSLDisplayMarker& marker = group.markers.Add();
  marker.SetX(50);
  marker.SetY(50);
  group.SetSize(7);
  EXPECT_TRUE(marker.HitTest(54, 46));
  EXPECT_FALSE(marker.HitTest(55, 50));
  EXPECT_TRUE(group.HitTest(50, 53));
}

// Rows follow the order the callback returns the collections, links before cursors. The unnamed
// link is listed by its class name and the cursor by the name it was given.
TEST_F(Items, TheLegendListsItsCollectionsInOrder) {
  TSLLegendView legend(*display, [this] {
    return std::vector<runtime::TLockCollection*>{&display->links, &display->cursors};
  });
  EXPECT_FALSE(legend.Visible());
  display->cursors.Add().SetName("first cursor");
  display->links.Add();
  const std::vector<QString> rows = legend.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], QString("TSLDisplayCursorLink"));
  EXPECT_EQ(rows[1], QString("first cursor"));
  // Once it has rows, the legend asks for a rect of positive width.
  EXPECT_GT(legend.DefaultRect().Width, 0);
}

}  // namespace
}  // namespace vx::chart
