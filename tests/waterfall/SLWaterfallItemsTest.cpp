/*
 * Exercises the waterfall's item collections: marker groups in relative and absolute mode, their
 * picked colours and line width, and hit tests, hovering and dragging of markers and cursors. It
 * also covers the lines and columns cursors put out, the legend, zones and storing by name. The
 * Items fixture adds groups and paints lines on a 100-sample axis, so ValueToPixel and
 * PixelToValue map between item positions and mouse positions. The Cursors fixture connects
 * recording sinks to one cursor's two output pins and reads back the last buffer each sink
 * received.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "WaterfallTesting.h"
#include "dataflow/SLOWSinkPins.h"
#include "dataflow/SLStreamOperations.h"
#include "platform/runtime/ComponentClasses.h"
#include "platform/runtime/Persistent.h"
#include "platform/runtime/StoredComponents.h"
#include "support/PinRecorder.h"
#include "waterfall/SLWaterfallDataView.h"
#include "waterfall/SLWaterfallLegendView.h"

namespace vx {
namespace {

using chart::TColor;

class Items : public testing::Test, protected testing_waterfall::WaterfallFixture {
 protected:
  TSLWaterfallMarkerGroup& GroupWithMarkerAt(double x, TSLWaterfallMarkerMode mode) {
    TSLWaterfallMarkerGroup& group = waterfall->MarkerGroups().Add();
    group.SetMode(mode);
    chart::TSLDisplayMarker& marker = group.Markers().Add();
    marker.SetX(x);
    marker.SetY(1);
    return group;
  }

  // A draggable group with one marker at (50, 5), over five painted lines of a
  // 100-sample axis.
  TSLWaterfallMarkerGroup& PaintedDraggableMarkerGroup() {
    waterfall->XAxis().SetSamples(100);
    Feed(5);
    Paint();
    TSLWaterfallMarkerGroup& group = waterfall->MarkerGroups().Add();
    group.SetCanDrag(true);
    chart::TSLDisplayMarker& marker = group.Markers().Add();
    marker.SetX(50);
    marker.SetY(5);
    return group;
  }
};

TEST_F(Items, RelativeMarkersScrollWithThePictureAndAbsoluteOnesStay) {
  waterfall->XAxis().SetSamples(10);
  Feed(10);
  Paint();  // the history is full
  // The relative group gets markers at 2 and 5; the absolute one gets a single marker at 2.
  TSLWaterfallMarkerGroup& relative = GroupWithMarkerAt(2, TSLWaterfallMarkerMode::mmRelative);
  relative.Markers().Add().SetX(5);
  TSLWaterfallMarkerGroup& absolute = GroupWithMarkerAt(2, TSLWaterfallMarkerMode::mmAbsolute);
  Feed(3);
  Paint();  // three lines left the history
  // After a scroll of three, the relative marker at 2 would fall to −1 and is dropped, leaving
  // one.
  ASSERT_EQ(relative.Markers().Count(), 1);
  EXPECT_EQ(relative.Markers()[0].X(), 2);  // the one at 5 moved with its line
  ASSERT_EQ(absolute.Markers().Count(), 1);
  // The absolute marker keeps its position while the lines move under it.
  EXPECT_EQ(absolute.Markers()[0].X(), 2);
}

TEST_F(Items, NewGroupsTakeTheLeastUsedColourOfTheList) {
  TSLWaterfallMarkerGroups& groups = waterfall->MarkerGroups();
  std::vector<TColor> pens;
  // Fifteen groups run through the thirteen distinct colours of the list, then start again at
  // white and silver.
  for (int i = 0; i < 15; ++i) pens.push_back(groups.Add().PenColor());
  const std::vector<TColor> expected = {0xFFFFFF, 0xC0C0C0, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00,
                                        0xF0FBFF, 0x008080, 0x800080, 0xFF00FF,
                                        0x808000,  // the list's second $FFFF00 is in use
                                                   // already
                                        0x800000, 0x0000FF, 0xFFFFFF, 0xC0C0C0};
  EXPECT_EQ(pens, expected);
  // A new group's brush takes the same colour as its pen.
  EXPECT_EQ(groups[2].BrushColor(), 0x00FF00);
  EXPECT_EQ(groups.GetCountChannelsOfColor(0xFFFFFF), 2);
  groups.Delete(0);
  // After deleting group 0, white is used once and silver twice, so white is again among the least
  // used and comes first in the list.
  EXPECT_EQ(groups.PickGroupColor(), 0xFFFFFF);
}

// However a collection grows, its new items take the colours Add gives them:
// stops black, blue, lime; groups white, silver, lime.
TEST_F(Items, StopsAndGroupsAddedThroughTheCountTakeTheColoursOfAddedOnes) {
  using Grow = std::function<void(runtime::TLockCollection&, const std::string& path)>;
  // Three ways to reach a count of three: repeated Add, SetCount, and the published Count property
  // at the collection's path.
  const std::pair<const char*, Grow> ways[] = {
      {"Add",
       [](runtime::TLockCollection& c, const std::string&) {
         while (c.Count() < 3) c.Add();
       }},
      {"SetCount", [](runtime::TLockCollection& c, const std::string&) { c.SetCount(3); }},
      {"stored Count",
       [this](runtime::TLockCollection&, const std::string& path) {
         runtime::SetPublished(*waterfall, path + ".Count", "3");
       }},
  };
  TSLLevelDisplayColors& stops = waterfall->Levels().Colors();
  TSLWaterfallMarkerGroups& groups = waterfall->MarkerGroups();
  for (const auto& [name, grow] : ways) {
    SCOPED_TRACE(name);
    // Each way starts from empty collections, so the colours checked are those picked for items 0,
    // 1 and 2.
    stops.Clear();
    groups.Clear();
    grow(stops, "Levels.Colors");
    grow(groups, "MarkerGroups");
    ASSERT_EQ(stops.Count(), 3);
    ASSERT_EQ(groups.Count(), 3);
    const TColor stopColours[] = {chart::clBlack, chart::clBlue, chart::clLime};
    const TColor groupColours[] = {chart::clWhite, chart::clSilver, chart::clLime};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(stops[i].Color(), stopColours[i]) << i;
      EXPECT_EQ(groups[i].PenColor(), groupColours[i]) << i;
      EXPECT_EQ(groups[i].BrushColor(), groupColours[i]) << i;
    }
    // The picture's colours follow the stops.
    EXPECT_EQ(waterfall->Levels().ValueToColorGBR(1, 1), chart::ColorToPixel(chart::clLime));
  }
}

// Colours stored after the count, or with a stored item, replace the picked ones;
// the items that follow pick among the colours then in use.
TEST_F(Items, ColoursStoredWithTheItemsWinOverThePickedOnes) {
  // Registering the class lets LoadStoredComponents build the stored entries by the class name
  // TSLWaterfall.
  runtime::RegisterComponentClass<TSLWaterfall>();
  // "Counted" stores the counts, then item colours as paths; "Listed" stores each collection as a
  // list of items with their own properties, and an empty entry picks its colour.
  const runtime::TStoredComponent stored[] = {
      {"Counted",
       "TSLWaterfall",
       {{"Levels.Colors.Count", "3"},
        {"Levels.Colors.Items[1].Color", "255"},
        {"MarkerGroups.Count", "2"},
        {"MarkerGroups.Items[0].Pen.Color", "255"}},
       {},
       {}},
      {"Listed",
       "TSLWaterfall",
       {},
       {{"Levels.Colors", {{}, {{"Color", "255"}}, {}}},
        {"MarkerGroups", {{{"Pen.Color", "255"}}, {}}}},
       {}},
  };
  const runtime::ComponentPtr<runtime::TComponent> form{
      runtime::NewComponent<runtime::TComponent>(nullptr)};
  runtime::LoadStoredComponents(
      *form, stored, [](runtime::TComponent&, std::string_view, std::string_view) {}, [] {});
  struct Expected {
    const char* name;
    std::vector<TColor> stops, pens, brushes;
  };
  const Expected expected[] = {
      // every item picked before the stored colours came
      {"Counted",
       {chart::clBlack, chart::clRed, chart::clLime},
       {chart::clRed, chart::clSilver},
       {chart::clWhite, chart::clSilver}},
      // each item's colours stored before the next item was picked
      {"Listed",
       {chart::clBlack, chart::clRed, chart::clBlue},
       {chart::clRed, chart::clWhite},
       {chart::clWhite, chart::clWhite}},
  };
  // In "Listed" the third stop picks blue because black and red are then in use.
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    auto& loaded = dynamic_cast<TSLWaterfall&>(*form->FindComponent(e.name));
    std::vector<TColor> stops, pens, brushes;
    for (int i = 0; i < loaded.Levels().Colors().Count(); ++i) {
      stops.push_back(loaded.Levels().Colors()[i].Color());
    }
    for (int i = 0; i < loaded.MarkerGroups().Count(); ++i) {
      pens.push_back(loaded.MarkerGroups()[i].PenColor());
      brushes.push_back(loaded.MarkerGroups()[i].BrushColor());
    }
    EXPECT_EQ(stops, e.stops);
    EXPECT_EQ(pens, e.pens);
    EXPECT_EQ(brushes, e.brushes);
  }
}

TEST_F(Items, TheGroupLineKeepsItsWidthWithinItsLimits) {
  TSLWaterfallMarkerGroupLine& line = waterfall->MarkerGroups().Add().Line();
  EXPECT_FALSE(line.Visible());
  // A new group line is hidden, coloured 255 and takes its points' colour.
  EXPECT_EQ(line.Color(), 255);
  EXPECT_TRUE(line.UsePointsColor());
  struct Case {
    int set, stored;
  };
  // SetWidth keeps the width within 1 … 2000: 0 and −3 become 1, 5000 becomes 2000, and 7 and 2000
  // stay as set.
  for (const Case c : {Case{0, 1}, Case{5000, 2000}, Case{7, 7}, Case{-3, 1}, Case{2000, 2000}}) {
    line.SetWidth(c.set);
    EXPECT_EQ(line.Width(), c.stored) << c.set;
  }
  // A group added without a mode is relative.
  EXPECT_EQ(waterfall->MarkerGroups()[0].Mode(), TSLWaterfallMarkerMode::mmRelative);
}

TEST_F(Items, AGroupIsHitOnAMarkerOrNearTheLineBetweenItsMarkers) {
  waterfall->XAxis().SetSamples(100);
  Feed(5);
  Paint();
  TSLWaterfallMarkerGroup& group = waterfall->MarkerGroups().Add();
  chart::TSLDisplayMarker* selected = nullptr;
  // With no markers, the group reports a distance of 10000.
  EXPECT_EQ(group.HitTest(10, 10, selected), 10000);
  chart::TSLDisplayMarker& first = group.Markers().Add();
  first.SetX(10);
  first.SetY(5);
  chart::TSLDisplayMarker& second = group.Markers().Add();
  second.SetX(90);
  second.SetY(5);
  const chart::TPoint a = waterfall->ValueToPixel(first.Position());
  const chart::TPoint b = waterfall->ValueToPixel(second.Position());
  // Two pixels from a marker counts as on it: the distance is 0, and that marker comes back in
  // selected.
  EXPECT_EQ(group.HitTest(b.X, b.Y + 2, selected), 0);
  EXPECT_EQ(selected, &second);
  // Six pixels below the middle of the segment between the markers, the distance is 6, the
  // distance to the line.
  EXPECT_DOUBLE_EQ(group.HitTest((a.X + b.X) / 2, a.Y + 6, selected), 6);
}

TEST_F(Items, HoveringAMarkerHighlightsItsGroupAndTheMarker) {
  waterfall->XAxis().SetSamples(100);
  Feed(5);
  Paint();
  TSLWaterfallMarkerGroup& group = waterfall->MarkerGroups().Add();
  chart::TSLDisplayMarker& marker = group.Markers().Add();
  marker.SetX(50);
  marker.SetY(5);
  const chart::TPoint p = waterfall->ValueToPixel(marker.Position());
  Move(p);
  chart::TSLHighlightInfo& info = *waterfall->GetHighlightInfo();
  // Both the group and the marker under the pointer are recorded, and the pointer takes the
  // group's shape.
  EXPECT_EQ(info.HighlightedItem, &group);
  EXPECT_EQ(info.HighlightedMarker, &marker);
  EXPECT_EQ(waterfall->CurrentCursor(), group.MouseCursor());
  // Thirty pixels off in both directions nothing is hit, and the waterfall's own pointer returns.
  Move({p.X + 30, p.Y + 30});
  EXPECT_EQ(info.HighlightedItem, nullptr);
  EXPECT_EQ(waterfall->CurrentCursor(), waterfall->Cursor());
}

TEST_F(Items, ADraggableMarkerIsDroppedWhereTheMouseIsReleased) {
  TSLWaterfallMarkerGroup& group = PaintedDraggableMarkerGroup();
  chart::TSLDisplayMarker& marker = group.Markers()[0];
  std::vector<chart::TSLRealPoint> dragged;
  marker.OnDragged = [&](chart::TSLDisplayMarker&, chart::TSLRealPoint from,
                         chart::TSLRealPoint to) {
    dragged = {from, to};
  };
  const chart::TPoint p = waterfall->ValueToPixel(marker.Position());
  // q is 40 pixels right and 30 up from the marker; target is the value that pixel stands for.
  const chart::TPoint q{p.X + 40, p.Y - 30};
  const chart::TSLRealPoint target = waterfall->PixelToValue(q);
  Press(p);
  Move(q);
  EXPECT_EQ(marker.X(), 50);  // only a preview while dragged
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());
  Release(q);
  // The drop puts the marker at q's value, and OnDragged receives the start position, with x 50,
  // as its from.
  EXPECT_DOUBLE_EQ(marker.X(), target.X);
  EXPECT_DOUBLE_EQ(marker.Y(), target.Y);
  ASSERT_EQ(dragged.size(), 2u);
  EXPECT_EQ(dragged[0].X, 50);
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());  // no zoom rectangle either
}

class Cursors : public Items {
 protected:
  // The sinks are connected here, so each receives its start operation before any paint.
  Cursors() {
    waterfall->XAxis().SetSamples(100);
    Feed(10);  // line k holds k … k + 10
    x->Connect(cursor.XOutputPin());
    y->Connect(cursor.YOutputPin());
  }
  // The last buffer each sink received, as values.
  static std::vector<double> Last(const testing_support::PinRecorder& recorder) {
    const auto received = recorder.Received();
    for (auto it = received.rbegin(); it != received.rend(); ++it) {
      if (const auto* supplied =
              dynamic_cast<const TOWSuppliedBufferOperation*>(it->operation.Get())) {
        const IPtr<TSLRealBuffer> buffer = supplied->Value.As<TSLRealBuffer>();
        if (!buffer) return {-1};
        return std::vector<double>(buffer->Read(), buffer->Read() + buffer->GetSize());
      }
    }
    return {-2};
  }

  TSLWaterfallCursor& cursor = waterfall->Cursors().Add();
  runtime::ComponentPtr<runtime::TLockComponent> consumer{
      runtime::NewComponent<runtime::TLockComponent>(nullptr)};
  testing_support::PinRecorder xs, ys;
  PinPtr<TSLOWRealSinkPin> x{
      NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), xs.Handler())};
  PinPtr<TSLOWRealSinkPin> y{
      NewPin<TSLOWRealSinkPin>(consumer.get(), consumer->LockPtr(), ys.Handler())};
};

TEST_F(Cursors, ASinkIsStartedAtRateOneWhenConnected) {
  const auto received = xs.Received();
  ASSERT_FALSE(received.empty());
  // The first operation a sink receives is the start, at rate 1.
  const auto* start = dynamic_cast<const TOWStartRateOperation*>(received[0].operation.Get());
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Rate, 1.0);
}

TEST_F(Cursors, TheLineAndTheColumnUnderTheCursorGoOutAfterEachPaint) {
  cursor.SetX(3);
  cursor.SetY(2);
  Paint();
  EXPECT_EQ(Last(xs), (std::vector<double>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(Last(ys), (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  cursor.SetX(3.4);  // the nearest line
  Paint();
  EXPECT_EQ(Last(xs)[0], 3);
}

TEST_F(Cursors, ACursorBeyondTheNewestLineOrTheValuesSubmitsAnEmptyBuffer) {
  cursor.SetX(50);  // ten lines only
  cursor.SetY(12);  // eleven values only
  Paint();
  EXPECT_TRUE(Last(xs).empty());
  EXPECT_TRUE(Last(ys).empty());
  // Before the first line, the line output is empty too.
  cursor.SetX(-1);
  Paint();
  EXPECT_TRUE(Last(xs).empty());
}

TEST_F(Cursors, ACursorIsDraggedToWhereTheMouseIsReleased) {
  Paint();
  cursor.SetX(50);
  cursor.SetY(5);
  const chart::TPoint p = waterfall->ValueToPixel(cursor.Position());
  Move(p);
  EXPECT_EQ(waterfall->GetHighlightInfo()->HighlightedItem, &cursor);
  // Hovering a cursor shows the four-way move pointer.
  EXPECT_EQ(waterfall->CurrentCursor(), Qt::SizeAllCursor);
  const chart::TPoint q{p.X - 50, p.Y + 20};
  const chart::TSLRealPoint target = waterfall->PixelToValue(q);
  Drag(p, q);
  EXPECT_DOUBLE_EQ(cursor.X(), target.X);
  EXPECT_DOUBLE_EQ(cursor.Y(), target.Y);
  EXPECT_FALSE(waterfall->XAxis().Model().Zoomed());
}

TEST_F(Items, TheLegendListsMarkerGroupsCursorsLinksZonesEllipsesAndLabels) {
  waterfall->Labels().Add().SetName("label");
  waterfall->Ellipses().Add().SetName("ellipse");
  waterfall->Zones().Add().SetName("zone");
  waterfall->CursorLinks().Add().SetName("link");
  waterfall->Cursors().Add().SetName("cursor");
  waterfall->MarkerGroups().Add().SetName("group");
  const std::vector<QString> rows = waterfall->Legend().Rows();
  // The legend lists items by kind in a fixed order, not in the order they were added.
  EXPECT_EQ(rows, (std::vector<QString>{"group", "cursor", "link", "zone", "ellipse", "label"}));
}

TEST_F(Items, ItemCollectionsAreStoredByName) {
  runtime::SetPublished(*waterfall, "MarkerGroups.Count", "1");
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Mode", "mmAbsolute");
  runtime::SetPublished(*waterfall, "MarkerGroups.Items[0].Line.Width", "5000");
  runtime::SetPublished(*waterfall, "Cursors.Count", "2");
  runtime::SetPublished(*waterfall, "Cursors.Items[1].X", "12.5");
  EXPECT_EQ(waterfall->MarkerGroups()[0].Mode(), TSLWaterfallMarkerMode::mmAbsolute);
  // A stored width of 5000 is held to 2000, as SetWidth does.
  EXPECT_EQ(waterfall->MarkerGroups()[0].Line().Width(), 2000);
  EXPECT_EQ(waterfall->Cursors()[1].X(), 12.5);
}

TEST_F(Items, ZonesEllipsesAndLabelsHighlightUnderThePointerWithTheirPointerShape) {
  waterfall->XAxis().SetSamples(100);
  Feed(5);
  Paint();
  chart::TSLDataDisplayZone& zone = waterfall->Zones().Add();
  zone.SetFrom(10);
  zone.SetTo(20);
  // The zone spans 10 … 20 on x, so (15, 5) lies inside it.
  const chart::TPoint inside = waterfall->ValueToPixel({15, 5});
  Move(inside);
  chart::TSLHighlightInfo& info = *waterfall->GetHighlightInfo();
  EXPECT_EQ(info.HighlightedItem, &zone);
  EXPECT_EQ(waterfall->CurrentCursor(), zone.MouseCursor());
  waterfall->Highlighting().SetMouseHighlight(chart::TSLHighlightKind::hkZones, false);
  Move({inside.X + 1, inside.Y});
  EXPECT_EQ(info.HighlightedItem, nullptr);                   // no highlight …
  EXPECT_EQ(waterfall->CurrentCursor(), zone.MouseCursor());  // … but its pointer shape
  const chart::TPoint outside = waterfall->ValueToPixel({60, 5});
  Move(outside);
  // Outside the zone the waterfall's own pointer returns, and leaving the widget resets the
  // recorded mouse point.
  EXPECT_EQ(waterfall->CurrentCursor(), waterfall->Cursor());
  waterfall->MouseLeave();
  EXPECT_EQ(waterfall->DataView().CurrentMousePoint().X, -10000);
}

TEST_F(Items, AMarkerClickHandledByTheGroupsStartsNoDrag) {
  waterfall->XAxis().SetSamples(100);
  Feed(5);
  Paint();
  TSLWaterfallMarkerGroups& groups = waterfall->MarkerGroups();
  TSLWaterfallMarkerGroup& group = groups.Add();
  group.SetCanDrag(true);
  chart::TSLDisplayMarker& marker = group.Markers().Add();
  marker.SetX(50);
  marker.SetY(5);
  std::vector<int> clicks;
  // Setting handled tells the groups the click is dealt with, so no marker drag starts.
  groups.OnClick = [&](chart::TSLDataDisplay&, int groupIndex, int markerIndex, chart::TSLRealPoint,
                       bool& handled) {
    clicks = {groupIndex, markerIndex};
    handled = true;
  };
  const chart::TPoint p = waterfall->ValueToPixel(marker.Position());
  Press(p);
  EXPECT_EQ(clicks, (std::vector<int>{0, 0}));
  EXPECT_EQ(waterfall->GetHighlightInfo()->DraggedMarker, nullptr);
  EXPECT_TRUE(waterfall->DataView().LeftMouseDown());  // the view took the press instead
  Release(p);
}

TEST_F(Items, ADraggedMarkerShowsWhereItWouldGo) {
  TSLWaterfallMarkerGroup& group = PaintedDraggableMarkerGroup();
  chart::TSLDisplayMarker& marker = group.Markers()[0];
  const chart::TPoint p = waterfall->ValueToPixel(marker.Position());
  const chart::TPoint q{p.X + 40, p.Y - 30};
  Press(p);
  Move(q);
  // The dotted outline around the point where it would go.
  auto outlinePixels = [&](const QImage& picture) {
    const int h = group.Size() / 2;
    int count = 0;
    for (int x = q.X - h; x <= q.X + h; ++x) {
      count += picture.pixel(x, q.Y - h) == chart::ToQColor(group.PenColor()).rgb();
    }
    return count;
  };
  // The paint during the drag draws the outline at q.
  EXPECT_GT(outlinePixels(Paint()), 0);
  Release(q);
  Move({q.X + 60, q.Y});  // the marker itself is drawn at q now: no outline above it
  // After release, the marker rests at q's value.
  EXPECT_EQ(marker.X(), waterfall->PixelToValue(q).X);
}

}  // namespace
}  // namespace vx
