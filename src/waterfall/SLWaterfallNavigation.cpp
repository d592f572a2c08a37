// The waterfall's zoom, its items and overlays, the hit point and printing.

#include <QPainter>
#include <algorithm>

#include "platform/chart/LPCanvas.h"
#include "platform/rtl/Diagnostics.h"
#include "waterfall/SLWaterfall.h"
#include "waterfall/SLWaterfallDataView.h"
#include "waterfall/SLWaterfallDisplayLevelView.h"

namespace vx {

// ---- zoom ----

void TSLBasicWaterfall::ZoomAxes(bool asScale, double xMin, double xMax, double yMin, double yMax,
                                 bool saveHistory) {
  // Without the write lock the zoom is dropped entirely, history and report included.
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  // The current zoom is pushed before the axes change, so undo returns to it.
  if (saveHistory) PushZoom();
  // The ranges are captured before the change so ReportZoom can give both old and new.
  const chart::TSLZoomRanges previous = ZoomRanges();
  // With HoldOnZoom the waterfall stops following new data once zoomed.
  if (Zooming().HoldOnZoom()) SetHold(true);
  // asScale zooms the axes to the given limits through ZoomTo; otherwise ZoomToData is used.
  if (asScale) {
    FXAxis.ZoomTo(xMin, xMax);
    FYAxis.ZoomTo(yMin, yMax);
  } else {
    FXAxis.ZoomToData(xMin, xMax);
    FYAxis.ZoomToData(yMin, yMax);
  }
  Invalidate();
  ReportZoom(chart::TSLZoomOperation::zoZoom, previous);
}

void TSLBasicWaterfall::ZoomTo(double xMin, double xMax, double yMin, double yMax,
                               bool saveHistory) {
  ZoomAxes(true, xMin, xMax, yMin, yMax, saveHistory);
}

void TSLBasicWaterfall::ZoomToData(double xMin, double xMax, double yMin, double yMax,
                                   bool saveHistory) {
  ZoomAxes(false, xMin, xMax, yMin, yMax, saveHistory);
}

// Y is zoomed before X, and unlike ZoomAxes no zoom report is raised.
void TSLBasicWaterfall::ZoomBy(double xValue, double yValue, bool saveHistory) {
  const runtime::LockSection section = FLock->WriteLock();
  if (!section) return;
  if (saveHistory) PushZoom();
  FYAxis.ZoomBy(yValue);
  FXAxis.ZoomBy(xValue);
  Invalidate();
}

// The four getters read the zoomed scales, not the full ranges.
double TSLBasicWaterfall::GetZoomXMin() {
  return FXAxis.Model().ScaleZoomed().Min;
}
double TSLBasicWaterfall::GetZoomXMax() {
  return FXAxis.Model().ScaleZoomed().Max;
}
double TSLBasicWaterfall::GetZoomYMin() {
  return FYAxis.Model().ScaleZoomed().Min;
}
double TSLBasicWaterfall::GetZoomYMax() {
  return FYAxis.Model().ScaleZoomed().Max;
}

// The list holds X then Y; ApplyZoomList reads it back by axis pointer, not by order.
chart::TSLAxisZoomList TSLBasicWaterfall::CreateZoomList() {
  chart::TSLAxisZoomList list;
  list.Add(FXAxis);
  list.Add(FYAxis);
  return list;
}

void TSLBasicWaterfall::ApplyZoomList(const chart::TSLAxisZoomList& list, chart::TSLZoomOperation) {
  for (const chart::TSLAxisZoomList::Entry& entry : list.Entries()) {
    // Entries of other displays' axes are skipped.
    if (entry.Axis != &FXAxis && entry.Axis != &FYAxis) continue;
    // A zoomed entry restores its limits; an unzoomed one returns the axis to its full range.
    if (entry.Zoomed) {
      entry.Axis->ApplyZoom(entry.Min, entry.Max, true);
    } else {
      entry.Axis->LeaveZoom();
    }
  }
  // One repaint after all axes change.
  Invalidate();
}

// ---- between pixels and values ----

TSLWaterfallPixelMapping TSLBasicWaterfall::PixelMapping() {
  // Built from the current data rectangle and zoomed scales on each call, so a conversion always
  // reflects the latest zoom and layout.
  return {DataRect(), FXAxis.Model().ScaleZoomed(), FYAxis.Model().ScaleZoomed(), FVertical,
          FXAxis.Reversed()};
}

chart::TPoint TSLBasicWaterfall::ValueToPixel(chart::TSLRealPoint value) {
  return PixelMapping().ToPixel(value);
}

chart::TSLRealPoint TSLBasicWaterfall::PixelToValue(chart::TPoint pixel) {
  return PixelMapping().ToValue(pixel);
}

int TSLBasicWaterfall::GetAxisIndex(const chart::TSLDisplayView& axis) const {
  // Any view other than the X axis counts as index 1.
  return &axis == &FXAxis ? 0 : 1;
}

// ---- printing and the pointer ----

void TSLBasicWaterfall::Print(QPrinter& printer) {
  // Restores the hold state on leaving Print, even when printing throws.
  struct HoldRestored {
    TSLBasicWaterfall& waterfall;
    // The member initialiser reads the hold state at construction, before SetHold(true) below.
    const bool hold = waterfall.Hold();
    ~HoldRestored() { waterfall.SetHold(hold); }
  } restored{*this};
  // Holding keeps new data from changing the picture while it is printed.
  SetHold(true);
  chart::TSLDataDisplay::Print(printer);
}

void TSLBasicWaterfall::MouseLeave() {
  chart::TSLDataDisplay::MouseLeave();
  // The highlight info also learns that the pointer has left.
  if (FHighlightInfo) FHighlightInfo->MouseLeave();
}

// ---- items ----

void TSLBasicWaterfall::SetHighlighting(chart::TSLDisplayHighlighting& value) {
  FHighlighting.Assign(value);
  HighlightingChanged();
}

chart::TRect TSLBasicWaterfall::OverlayViewRect() {
  // The overlays' view stops one pixel above the data rectangle's bottom.
  chart::TRect view = DataRect();
  --view.Bottom;
  return view;
}

void TSLBasicWaterfall::PaintItems(chart::TLPCanvas& canvas) {
  const chart::TRect view = OverlayViewRect();
  // The clip intersects the existing one, so items never draw outside the data rectangle.
  canvas.Painter().setClipRect(DataRect().ToQRect(), Qt::IntersectClip);
  // Drawing order is labels, zones, then ellipses; later ones paint over earlier ones.
  FLabels.DrawAll(canvas, view);
  FZones.DrawAll(canvas, view);
  FEllipses.DrawAll(canvas, view);
}

void TSLBasicWaterfall::PaintHitPoint(chart::TLPCanvas& canvas, bool printing) {
  // The hit point is only shown on screen, never printed.
  if (!printing && FHighlighting.MouseHitPoint().Enabled()) DrawHighlightPoint(canvas);
}

void TSLBasicWaterfall::PaintToolBar(chart::TLPCanvas& canvas, bool printing) {
  if (!printing && ToolBar().Shown()) ToolBar().Draw(canvas);
}

void TSLBasicWaterfall::PaintItemOverlays(const QRegion& updateRegion, bool printing) {
  // The overlays are drawn onto the back buffer's image, over the rendered picture.
  chart::TLPCanvas canvas(BackBuffer().Image());
  const QRect data = DataRect().ToQRect();
  canvas.Painter().setClipRect(data);
  // Markers are drawn before the data view's foreground and the cursors, so those cover them.
  if (FMarkerGroups.Count() > 0) DrawMarkerGroups(canvas, printing);
  if (chart::TSLDisplayView* view = GetDataView()) {
    view->Draw(chart::TSLDrawPart::ddpForeground, canvas, FVertical, printing);
  }
  const chart::TRect viewRect = OverlayViewRect();
  if (!printing) {
    // The views' marks lie outside the data view.
    canvas.ResetClipRect();
    // After the overlays the clip goes back to the data rectangle for cursors and links.
    DrawViewOverlays(canvas, updateRegion);
    canvas.Painter().setClipRect(data);
  }
  if (runtime::TLockCollection* cursors = GetCursors()) {
    for (int i = 0; i < cursors->Count(); ++i) {
      auto& cursor = static_cast<chart::TSLDisplayCursor&>(cursors->Item(i));
      // Hidden cursors are skipped; the highlighted flag selects the cursor's highlighted look.
      if (cursor.Visible()) cursor.Draw(canvas, viewRect, cursor.Highlighted());
    }
  }
  FCursorLinks.DrawAll(canvas, viewRect);
  // The clip is cleared so later painting on the back buffer is not confined.
  canvas.ResetClipRect();
}

void TSLBasicWaterfall::DrawMarkerGroups(chart::TLPCanvas& canvas, bool) {
  QPainter& painter = canvas.Painter();
  // The painter state is saved here and restored after the loop; the catch below lets the restore
  // run even when a group fails.
  painter.save();
  try {
    for (int g = 0; g < FMarkerGroups.Count(); ++g) {
      TSLWaterfallMarkerGroup& group = FMarkerGroups[g];
      if (!group.Visible()) continue;
      TSLWaterfallMarkerGroupLine& line = group.Line();
      chart::TSLDisplayMarkers& markers = group.Markers();
      for (int m = 0; m < markers.Count(); ++m) {
        const chart::TPoint p = ValueToPixel(markers[m].Position());
        // A segment joins each marker to the one before it, so the first marker has none.
        if (line.Visible() && m > 0) {
          const chart::TPoint previous = ValueToPixel(markers[m - 1].Position());
          // A highlighted group gets a 3-pixel segment in the highlight colour first, and the line
          // drawn over it leaves a border of that colour when the line is narrower.
          if (group.Highlighted()) {
            painter.setPen(QPen(chart::ToQColor(FHighlighting.Markers().Color()), 3));
            painter.drawLine(previous.X, previous.Y, p.X, p.Y);
          }
          const chart::TColor colour = line.UsePointsColor() ? group.PenColor() : line.Color();
          painter.setPen(QPen(chart::ToQColor(colour), line.Width(), Qt::SolidLine));
          painter.drawLine(previous.X, previous.Y, p.X, p.Y);
        }
        // The marker is drawn highlighted when it is the one the highlight info points to.
        group.DrawMarker(canvas, p,
                         FHighlightInfo && FHighlightInfo->HighlightedMarker == &markers[m]);
      }
    }
  } catch (...) {
    // The remaining groups stay undrawn.
    DiagnoseGiveUp("The marker groups' paint of " + NameOrClassName());
  }
  painter.restore();
}

// ---- TSLWaterfall ----

void TSLWaterfall::BuffersChanged() {
  // New buffers can move the highlighted point, so it is recomputed.
  FDataView->UpdateHighlight();
}

void TSLWaterfall::UpdateCursors() {
  // Each cursor refreshes the outputs that depend on the data under it.
  for (int i = 0; i < FCursors.Count(); ++i) FCursors[i].UpdateOutputs();
}

std::string TSLWaterfall::GetHitPointText() {
  const chart::TSLRealPoint value = FDataView->ValuePoint();
  // The default format shows X, Y and the level at the hovered point.
  return FormatToolTip(FDataView->CurrentMousePoint(),
                       Highlighting().MouseHitPoint().PointLabelText(), "%X : %Y : %Z", value.X,
                       value.Y);
}

void TSLWaterfall::HighlightingChanged() {
  FDataView->UpdateHighlight();
  Invalidate();
}

void TSLWaterfall::DrawHighlightPoint(chart::TLPCanvas& canvas) {
  chart::TSLMouseHitPoint& hitPoint = Highlighting().MouseHitPoint();
  // Nothing is drawn unless the data view has a highlighted point and the hit point is enabled.
  if (!FDataView->IsHighlighted() || !hitPoint.Enabled()) return;
  chart::TColor pen = hitPoint.Color();
  if (hitPoint.UseChannelColor()) {
    // With a logarithmic level axis the value and limits are compared as signed logarithms,
    // matching how the picture was coloured.
    const bool logarithmic = chart::IsLogarithmic(FLevels->Axis().ScaleMode());
    auto scaled = [logarithmic](double v) { return logarithmic ? chart::SignedLog(v) : v; };
    const double min = scaled(GetLevelMin());
    const double max = scaled(GetLevelMax());
    // The limits are ordered before clamping, since the level maximum may be below the minimum.
    const double value =
        std::clamp(scaled(FDataView->CurrentMouseValue()), std::min(min, max), std::max(min, max));
    // As in the picture, the colour takes an offset above the minimum and a span: with min 0, max
    // 100 and a value of 150, the clamped offset is 100 in a span of 100, the top colour. Equal
    // limits give a span of 1.
    pen = FLevels->ValueToColor(value - min, max == min ? 1 : max - min);
  }
  const chart::TPoint p = FDataView->HighlightedPoint();
  // A size of 7 gives h = 3, a 7 × 7 square; FillRect's far edges are exclusive, hence the + 1.
  const int h = hitPoint.Size() / 2;
  canvas.SetBrushStyle(chart::TBrushStyle::bsSolid);
  // The square is cleared in the display's colour before its outline is drawn.
  canvas.SetBrushColor(Color());
  canvas.FillRect({p.X - h, p.Y - h, p.X + h + 1, p.Y + h + 1});
  canvas.SetPenStyle(chart::TPenStyle::psSolid);
  canvas.SetPenWidth(1);
  canvas.SetPenColor(pen);
  // The outline runs through the four corners back to the start.
  canvas.MoveTo(p.X - h, p.Y - h);
  canvas.LineTo(p.X + h, p.Y - h);
  canvas.LineTo(p.X + h, p.Y + h);
  canvas.LineTo(p.X - h, p.Y + h);
  canvas.LineTo(p.X - h, p.Y - h);
}

void TSLWaterfall::EditAxis(int index) {
  ShowPropertiesDialog(6, index);
}

void TSLWaterfall::DoColorChannelClick(int index) {
  ShowPropertiesDialog(7, index);
}

}  // namespace vx
