// The data view's pointer: the hover highlight and the hit point, dragging
// cursors, cursor links and markers, panning and the rubber-band zoom.

#include <algorithm>
#include <cstdlib>

#include "platform/chart/LPCanvas.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDataView.h"

namespace vx {

namespace {

constexpr int kClickDistance = 5;   // a release nearer than this to the press is a click
constexpr double kMarkerReach = 3;  // pixels from a group's line that still hover it

// Both distances must be under kClickDistance. Example: a press at (100,100) with a release at
// (104,96) is a click; a release at (105,100) is not.
bool IsClick(chart::TPoint press, int x, int y) {
  return std::abs(x - press.X) < kClickDistance && std::abs(y - press.Y) < kClickDistance;
}

}  // namespace

// ---- press ----

void TSLWaterfallDataView::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                     bool& handled, int x, int y) {
  chart::TSLDisplayView::MouseDown(button, shift, handled, x, y);
  // The base class gets the press first. A press it handled, a press of another button, or one
  // outside the picture does nothing more here.
  if (handled || button != Qt::LeftButton || !DrawRect().Contains(x, y)) return;
  // The press is marked handled before the hit tests, so any left press inside the picture is
  // consumed even when it hits nothing.
  handled = true;
  // Cursors and cursor links win over markers; markers are tried only when the groups react to the
  // mouse. Only a press that takes neither starts navigation.
  if (PressItem(x, y)) return;
  if (FWaterfall.MarkerGroups().ReactToMouse() && PressMarker(x, y)) return;
  FLeftMouseDown = true;
  FLeftMouseDownPoint = {x, y};
  FViewMouseMoved = false;
  // The shown ranges are saved at the press: each pan move is computed from them and the press
  // point, and ReportPan reports them as the previous ranges.
  FTimeZoomAtPress = FWaterfall.XAxis().Model().ScaleZoomed();
  FFrequencyZoomAtPress = FWaterfall.YAxis().Model().ScaleZoomed();
}

bool TSLWaterfallDataView::PressItem(int x, int y) {
  chart::TSLHighlightInfo* info = FWaterfall.GetHighlightInfo();
  // Without highlight info nothing can be dragged, so the press falls through to markers and
  // navigation.
  if (info == nullptr) return false;
  if (TSLWaterfallCursor* cursor = FWaterfall.Cursors().HitItem(x, y)) {
    info->DraggedItem = cursor;
    cursor->MouseDown(x, y);
  } else if (chart::TSLDisplayCursorLink* link = FWaterfall.CursorLinks().HitItem(x, y)) {
    info->DraggedItem = link;
    link->MouseDown(x, y);
  } else {
    return false;
  }
  // While this flag is set, NavigateMouseMove does not pan.
  FLeftMouseItemDown = true;
  Invalidate();
  return true;
}

bool TSLWaterfallDataView::PressMarker(int x, int y) {
  chart::TSLHighlightInfo* info = FWaterfall.GetHighlightInfo();
  TSLWaterfallMarkerGroups& groups = FWaterfall.MarkerGroups();
  // Groups and markers are scanned from the highest index down, and only the first marker hit is
  // considered.
  for (int g = groups.Count() - 1; g >= 0; --g) {
    TSLWaterfallMarkerGroup& group = groups[g];
    if (!group.Visible()) continue;
    chart::TSLDisplayMarkers& markers = group.Markers();
    for (int m = markers.Count() - 1; m >= 0; --m) {
      chart::TSLDisplayMarker& marker = markers[m];
      if (!marker.HitTest(x, y)) continue;
      bool handled = false;
      // Handlers run in the order OnClick, the marker's OnMouseDown, then the group's OnMouseDown;
      // each runs only if no earlier one set handled.
      if (groups.OnClick) groups.OnClick(FWaterfall, g, m, marker.Position(), handled);
      if (!handled && marker.OnMouseDown) marker.OnMouseDown(&group, &marker, handled);
      if (!handled && group.OnMouseDown) group.OnMouseDown(&group, &marker, handled);
      // A handled, non-draggable or info-less hit returns false, so MouseDown goes on to start a
      // pan or zoom as if no marker had been hit.
      if (handled || !group.CanDrag() || info == nullptr) return false;
      info->DraggedMarker = &marker;
      // The drag starts at the marker's current position, so Draw shows no preview until the
      // pointer moves it.
      info->DraggedPosition = marker.Position();
      return true;
    }
  }
  return false;
}

// ---- move ----

void TSLWaterfallDataView::NavigateMouseMove(chart::TPoint previous, int x, int y) {
  const bool vertical = FWaterfall.GetIsVertical();
  TSLWaterfallXAxis& time = FWaterfall.XAxis();
  TSLWaterfallYAxis& frequency = FWaterfall.YAxis();
  // The tracking marks of the axes that run along the direction moved.
  if (x != previous.X) {
    // The frequency axis is invalidated on every horizontal move. The time axis is invalidated
    // only in the horizontal layout; vertical moves invalidate time in the vertical layout and
    // frequency otherwise.
    frequency.Invalidate();
    if (!vertical) time.Invalidate();
  }
  if (y != previous.Y)
    (vertical ? static_cast<chart::TSLDisplayView&>(time) : frequency).Invalidate();

  chart::TSLHighlightInfo* info = FWaterfall.GetHighlightInfo();
  if (FLeftMouseDown && FWaterfall.NavigateMode() == chart::TSLNavigateMode::nmPan &&
      !FLeftMouseItemDown) {
    // The zoom is pushed once, on the first move of a pan; further moves only pan.
    if (!FViewMouseMoved) {
      FWaterfall.PushZoom();
      // SetHold(true) is called only when HoldOnPan is set, and also only on the first move.
      if (FWaterfall.Zooming().HoldOnPan()) FWaterfall.SetHold(true);
    }
    time.Pan(FTimeZoomAtPress, FLeftMouseDownPoint, {x, y});
    frequency.Pan(FFrequencyZoomAtPress, FLeftMouseDownPoint, {x, y});
    FViewMouseMoved = true;
  }
  if (info != nullptr && info->DraggedMarker != nullptr) {
    const chart::TSLRealPoint at = FWaterfall.PixelToValue({x, y});
    auto clamped = [](double v, const TSLValueRange& r) {
      // Min and Max are ordered first because a range can run backwards. With the range {100, 0},
      // the value 120 is clamped to 100.
      return std::clamp(v, std::min(r.Min, r.Max), std::max(r.Min, r.Max));
    };
    info->DraggedPosition = {clamped(at.X, time.Model().ScaleFull()),
                             clamped(at.Y, frequency.Model().ScaleFull())};
    Invalidate();
  }
  if (FLeftMouseDown && FWaterfall.NavigateMode() == chart::TSLNavigateMode::nmZoom &&
      FWaterfall.Zooming().MouseZoom()) {
    // The rectangle shows what a release here zooms to; none for a click.
    if (IsClick(FLeftMouseDownPoint, x, y)) {
      FWaterfall.HideZoomRectangle();
    } else {
      FWaterfall.ShowZoomRectangle(FLeftMouseDownPoint, {x, y});
    }
  }
  UpdateHighlight();
}

// ---- release ----

void TSLWaterfallDataView::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                   int y) {
  chart::TSLDisplayView::MouseUp(button, shift, x, y);
  // Marker and group mouse-up handlers run for every button, before the left-button handling
  // below.
  ReleaseItems(button, x, y);
  if (button == Qt::LeftButton) {
    chart::TSLHighlightInfo* info = FWaterfall.GetHighlightInfo();
    // The release finishes only one thing, checked in this order: a dragged cursor or link, then a
    // dragged marker, then a pan or zoom.
    if (info != nullptr && info->DraggedItem != nullptr) {
      if (auto* cursor = dynamic_cast<chart::TSLDisplayCursor*>(info->DraggedItem)) {
        cursor->MouseUp(x, y);
      } else if (auto* link = dynamic_cast<chart::TSLDisplayCursorLink*>(info->DraggedItem)) {
        link->MouseUp(x, y);
      }
      info->DraggedItem = nullptr;
      FLeftMouseItemDown = false;
      Invalidate();
    } else if (info != nullptr && info->DraggedMarker != nullptr) {
      chart::TSLDisplayMarker& marker = *info->DraggedMarker;
      info->DraggedMarker = nullptr;
      // The old position is read before SetX and SetY, so OnDragged receives both positions; it is
      // not called when the marker did not move.
      const chart::TSLRealPoint from = marker.Position();
      const chart::TSLRealPoint to = info->DraggedPosition;
      marker.SetX(to.X);
      marker.SetY(to.Y);
      if (!(from == to) && marker.OnDragged) marker.OnDragged(marker, from, to);
      Invalidate();
    } else if (FLeftMouseDown) {
      // The zoom rectangle is hidden before the zoom or the pan report.
      FWaterfall.HideZoomRectangle();
      if (FWaterfall.NavigateMode() == chart::TSLNavigateMode::nmZoom) {
        RubberBandZoom(x, y);
      } else {
        ReportPan();
      }
    }
  }
  // The press state is cleared whatever button was released.
  FLeftMouseDown = false;
  UpdateHighlight();
}

void TSLWaterfallDataView::MouseDragAbandoned() {
  // Only a pan or zoom drag is abandoned here; a dragged item or marker keeps its drag state.
  if (!FLeftMouseDown) return;
  // The zoom rectangle goes without a zoom; a pan stays where it went.
  FWaterfall.HideZoomRectangle();
  if (FWaterfall.NavigateMode() == chart::TSLNavigateMode::nmPan) ReportPan();
  FLeftMouseDown = false;
  UpdateHighlight();
}

void TSLWaterfallDataView::ReportPan() {
  // A press that never moved reports nothing. FViewMouseMoved is cleared so the same pan cannot be
  // reported twice.
  if (!FViewMouseMoved) return;
  FWaterfall.ReportZoom(chart::TSLZoomOperation::zoZoom,
                        {FTimeZoomAtPress.Min, FTimeZoomAtPress.Max, FFrequencyZoomAtPress.Min,
                         FFrequencyZoomAtPress.Max});
  FViewMouseMoved = false;
}

// Every marker's OnMouseUp runs first, then every group's with a null marker, regardless of
// visibility or hit; the handled results are ignored.
void TSLWaterfallDataView::ReleaseItems(Qt::MouseButton, int, int) {
  TSLWaterfallMarkerGroups& groups = FWaterfall.MarkerGroups();
  for (int g = groups.Count() - 1; g >= 0; --g) {
    TSLWaterfallMarkerGroup& group = groups[g];
    chart::TSLDisplayMarkers& markers = group.Markers();
    for (int m = markers.Count() - 1; m >= 0; --m) {
      bool handled = false;
      if (markers[m].OnMouseUp) markers[m].OnMouseUp(&group, &markers[m], handled);
    }
  }
  for (int g = groups.Count() - 1; g >= 0; --g) {
    bool handled = false;
    if (groups[g].OnMouseUp) groups[g].OnMouseUp(&groups[g], nullptr, handled);
  }
}

void TSLWaterfallDataView::RubberBandZoom(int x, int y) {
  const chart::TSLDisplayZooming& zooming = FWaterfall.Zooming();
  // Example: a horizontal layout with a press at (10,20) and a release at (60,20) changes only the
  // time range; the frequency range keeps its previous value.
  if (!zooming.MouseZoom() || IsClick(FLeftMouseDownPoint, x, y)) return;
  const chart::TSLZoomRanges previous = FWaterfall.ZoomRanges();
  const TSLWaterfallPixelMapping mapping = FWaterfall.PixelMapping();
  // ToValue gives time in X and frequency in Y in both layouts, which is why the extents swap
  // pixel axes when the layout is vertical.
  const chart::TSLRealPoint a = mapping.ToValue(FLeftMouseDownPoint);
  const chart::TSLRealPoint b = mapping.ToValue({x, y});
  TSLValueRange time{previous.XMin, previous.XMax};
  TSLValueRange frequency{previous.YMin, previous.YMax};
  // An axis the rectangle has no extent along keeps its range: it would shrink to nothing.
  const bool vertical = FWaterfall.GetIsVertical();
  const bool timeExtent = vertical ? y != FLeftMouseDownPoint.Y : x != FLeftMouseDownPoint.X;
  const bool frequencyExtent = vertical ? x != FLeftMouseDownPoint.X : y != FLeftMouseDownPoint.Y;
  // zmYAxis keeps the time range and zmXAxis keeps the frequency range.
  if (zooming.Mode() != chart::TSLZoomMode::zmYAxis && timeExtent) {
    time = {std::min(a.X, b.X), std::max(a.X, b.X)};
  }
  if (zooming.Mode() != chart::TSLZoomMode::zmXAxis && frequencyExtent) {
    frequency = {std::min(a.Y, b.Y), std::max(a.Y, b.Y)};
  }
  FWaterfall.ZoomTo(time.Min, time.Max, frequency.Min, frequency.Max, true);
  // ReportZoom receives the ranges from before ZoomTo, so the operation is reported from its
  // starting point.
  FWaterfall.ReportZoom(chart::TSLZoomOperation::zoZoom, previous);
}

// ---- drawing ----

void TSLWaterfallDataView::Draw(chart::TSLDrawPart part, chart::TLPCanvas& canvas, bool,
                                bool printing) {
  // The drag preview is drawn only in the foreground part and never when printing.
  if (part != chart::TSLDrawPart::ddpForeground || printing) return;
  const chart::TSLHighlightInfo* info = FWaterfall.GetHighlightInfo();
  if (info != nullptr && info->DraggedMarker != nullptr) {
    chart::TSLDisplayMarkerGroup& group = info->DraggedMarker->Group();
    // No preview is drawn for a hidden group or a marker still at its own position.
    if (group.Visible() && !(info->DraggedPosition == info->DraggedMarker->Position())) {
      group.DrawDragImage(canvas, FWaterfall.ValueToPixel(info->DraggedPosition));
    }
  }
}

// ---- hover ----

void TSLWaterfallDataView::UpdateHighlight() {
  const chart::TSLHighlightInfo* info = FWaterfall.GetHighlightInfo();
  if (info == nullptr) return;
  const chart::TSLDisplayItem* item = info->HighlightedItem;
  const chart::TSLDisplayMarker* marker = info->HighlightedMarker;
  HoverComputation();
  // The highlight is compared before and after, so only a changed item or marker repaints.
  if (item != info->HighlightedItem || marker != info->HighlightedMarker) Invalidate();
}

void TSLWaterfallDataView::ClaimCursor(Qt::CursorShape shape) {
  FWaterfall.ReplaceCursor(shape);
  cursor_claimed_ = true;
}

void TSLWaterfallDataView::HoverComputation() {
  // Dereferences without a check; this relies on UpdateHighlight returning early when there is no
  // info.
  chart::TSLHighlightInfo& info = *FWaterfall.GetHighlightInfo();
  // During an item drag nothing is highlighted and the pointer shape is left untouched.
  if (info.DraggedItem != nullptr) {
    info.HighlightedItem = nullptr;
    info.HighlightedMarker = nullptr;
    return;
  }
  info.HighlightedItem = nullptr;
  info.HighlightedMarker = nullptr;
  // If the previous pass set the pointer shape and this pass sets none, RestoreCursor runs at the
  // end.
  const bool claimedBefore = cursor_claimed_;
  cursor_claimed_ = false;
  const int x = FCurrentMousePoint.X;
  const int y = FCurrentMousePoint.Y;
  chart::TSLDisplayHighlighting& highlighting = FWaterfall.Highlighting();
  auto highlights = [&](chart::TSLHighlightKind kind) { return highlighting.MouseHighlight(kind); };
  // The immediately run lambda lets each hit return early and still reach the restore check after
  // it.
  [&] {
    if (!DrawRect().Contains(x, y)) return;
    // The hit point.
    bool highlighted = false;
    if (highlighting.MouseHitPoint().Enabled()) {
      highlighted = UpdateMouseValue();
      // The value point and repaint are updated only when the hit point moved to a new pixel.
      if (highlighted && !(FCurrentMousePoint == FHighlightedPoint)) {
        FHighlightedPoint = FCurrentMousePoint;
        const chart::TSLRealPoint value = FWaterfall.PixelToValue(FCurrentMousePoint);
        FValuePoint = value;
        Invalidate();
      }
    }
    if (highlighted != FIsHighlighted) {
      FIsHighlighted = highlighted;
      // A change of the flag repaints when the hit point is enabled or the highlight turned off.
      if (highlighting.MouseHitPoint().Enabled() || !highlighted) Invalidate();
    }
    if (highlights(chart::TSLHighlightKind::hkCursors)) {
      TSLWaterfallCursors& cursors = FWaterfall.Cursors();
      // The first hit wins, in the order cursors, cursor links, markers, zones, ellipses, labels.
      for (int i = cursors.Count() - 1; i >= 0; --i) {
        const chart::TSLCursorHit hit =
            cursors[i].Visible() ? cursors[i].HitLines(x, y) : chart::TSLCursorHit::chNone;
        if (hit == chart::TSLCursorHit::chNone) continue;
        ClaimCursor(cursors[i].MoveCursor(hit));
        info.HighlightedItem = &cursors[i];
        return;
      }
    }
    if (chart::TSLDisplayCursorLink* link = FWaterfall.CursorLinks().HitItem(x, y)) {
      // A link sets the pointer shape even when link highlighting is off; only the highlight
      // depends on it.
      ClaimCursor(link->MouseCursor());
      if (highlights(chart::TSLHighlightKind::hkCursorLinks)) info.HighlightedItem = link;
      return;
    }
    if (highlights(chart::TSLHighlightKind::hkMarkers)) {
      TSLWaterfallMarkerGroups& groups = FWaterfall.MarkerGroups();
      double nearest = 10000;
      for (int g = groups.Count() - 1; g >= 0; --g) {
        if (!groups[g].Visible()) continue;
        chart::TSLDisplayMarker* selected = nullptr;
        // `nearest` is the least distance over the groups tried so far. Example: at 5 pixels a
        // group is passed over; at 2 pixels it is taken, because 2 is less than 3.
        nearest = std::min(nearest, groups[g].HitTest(x, y, selected));
        if (nearest < kMarkerReach) {
          ClaimCursor(groups[g].MouseCursor());
          info.HighlightedItem = &groups[g];
          if (highlighting.Markers().HiglightFromMouse()) info.HighlightedMarker = selected;
          Invalidate();
          return;
        }
      }
    }
    auto hover = [&](auto& items, chart::TSLHighlightKind kind) {
      chart::TSLDisplayItem* item = items.HitItem(x, y);
      if (item == nullptr) return false;
      // Zones, ellipses and labels set the pointer shape even when their kind is not highlighted.
      ClaimCursor(item->MouseCursor());
      if (highlights(kind)) info.HighlightedItem = item;
      return true;
    };
    if (hover(FWaterfall.Zones(), chart::TSLHighlightKind::hkZones)) return;
    if (hover(FWaterfall.Ellipses(), chart::TSLHighlightKind::hkEllipses)) return;
    hover(FWaterfall.Labels(), chart::TSLHighlightKind::hkLabels);
  }();
  if (claimedBefore && !cursor_claimed_) FWaterfall.RestoreCursor();
}

}  // namespace vx
