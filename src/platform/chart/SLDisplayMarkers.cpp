/*
 * Implements markers and their groups. A marker keeps only a position in shown units; its pixel,
 * size and look come from the group it reaches through its collection, and the group reaches the
 * display, so hit testing and drawing both go marker → markers collection → group → display.
 * Setters go through runtime::Setter with the lock shared with the display. A group tests hits by
 * asking each marker in turn and draws every marker with one shape routine, lighting up the one
 * the display's highlight info names.
 */
#include "platform/chart/SLDisplayMarkers.h"

#include <QPainter>
#include <QPolygon>
#include <array>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Setters.h"

namespace vx::chart {

std::span<const std::string_view> EnumNames(TSLMarkerShape) {
  static constexpr std::array<std::string_view, 5> kNames = {"msSquare", "msCircle", "msDiamond",
                                                             "msCross", "msTriangle"};
  return kNames;
}

// ---- markers ----

TSLDisplayMarker::TSLDisplayMarker(runtime::TLockCollection& collection)
    : TLockCollectionItem(collection) {}

// The destructor reaches the display through Group(), which is why TSLDisplayMarkers clears its
// markers in its own destructor while its group reference is still good. It also tells the
// highlight info, when the display has one, to forget this marker.
TSLDisplayMarker::~TSLDisplayMarker() {
  if (TSLHighlightInfo* info = Group().Display().GetHighlightInfo()) info->Forget(this);
}

TSLDisplayMarkerGroup& TSLDisplayMarker::Group() const {
  // Relies on the marker living in a TSLDisplayMarkers collection, the only kind that knows its
  // group.
  return static_cast<TSLDisplayMarkers&>(Collection()).Group();
}

void TSLDisplayMarker::SetX(double value) {
  runtime::Setter(Lock(), FX, value);
}
void TSLDisplayMarker::SetY(double value) {
  runtime::Setter(Lock(), FY, value);
}

TPoint TSLDisplayMarker::Pixel() const {
  return Group().Display().ValueToPixel(Position());
}

bool TSLDisplayMarker::HitTest(int x, int y) const {
  const TPoint p = Pixel();
  // The hit box is a square, whatever the shape: Size 7 gives reach 3 + 1 = 4, so pixels up to 4
  // away on both axes hit, one more than the drawn half-width of 3.
  const int reach = Group().Size() / 2 + 1;
  return std::abs(x - p.X) <= reach && std::abs(y - p.Y) <= reach;
}

void TSLDisplayMarker::Publish(runtime::PropertyTable& table) {
  TLockCollectionItem::Publish(table);
  table.Add("X", this, &TSLDisplayMarker::X, &TSLDisplayMarker::SetX);
  table.Add("Y", this, &TSLDisplayMarker::Y, &TSLDisplayMarker::SetY);
}

TSLDisplayMarkers::TSLDisplayMarkers(TSLDisplayMarkerGroup& group, TSLDataDisplay& display)
    : TLockCollectionOf(ItemsOwner(display), ItemsLock(display)), group_(group) {}

void TSLDisplayMarkers::AssignMarkers(const TSLDisplayMarkers& source) {
  // Without this guard Clear would empty the source before anything was copied from it.
  if (&source == this) return;
  // The write lock covers the whole clear-and-refill, and RaiseChange runs once after it rather
  // than once per marker; only X and Y are copied, so the source markers' event handlers are not
  // carried over.
  const runtime::LockSection section = Lock().WriteLock();
  Clear();
  for (int i = 0; i < source.Count(); ++i) {
    TSLDisplayMarker& marker = Add();
    marker.SetX(source[i].X());
    marker.SetY(source[i].Y());
  }
  RaiseChange();
}

// ---- groups ----

void TSLDisplayMarkerGroup::SetPenColor(TColor value) {
  runtime::Setter(Lock(), FPenColor, value);
}
void TSLDisplayMarkerGroup::SetBrushColor(TColor value) {
  runtime::Setter(Lock(), FBrushColor, value);
}
void TSLDisplayMarkerGroup::SetShape(TSLMarkerShape value) {
  runtime::Setter(Lock(), FShape, value);
}
void TSLDisplayMarkerGroup::SetSize(int value) {
  // The lower bound of 3 keeps h = Size / 2 at 1 or more in DrawMarker, so no shape collapses to a
  // single point.
  runtime::SetterMin(Lock(), FSize, value, 3);
}
void TSLDisplayMarkerGroup::SetCanDrag(bool value) {
  runtime::Setter(Lock(), FCanDrag, value);
}
void TSLDisplayMarkerGroup::SetCursor(Qt::CursorShape value) {
  runtime::Setter(Lock(), FCursor, value);
}

bool TSLDisplayMarkerGroup::HitTest(int x, int y) {
  TSLDisplayMarkers& markers = Markers();
  for (int i = 0; i < markers.Count(); ++i) {
    if (markers[i].HitTest(x, y)) return true;
  }
  return false;
}

// viewRect and the group's highlighted flag are not used; highlighting is per marker, found by
// comparing each marker's address with the highlight info's HighlightedMarker.
void TSLDisplayMarkerGroup::Draw(TLPCanvas& canvas, const TRect&, bool) {
  const TSLHighlightInfo* info = Display().GetHighlightInfo();
  TSLDisplayMarkers& markers = Markers();
  for (int i = 0; i < markers.Count(); ++i) {
    DrawMarker(canvas, markers[i].Pixel(),
               info != nullptr && info->HighlightedMarker == &markers[i]);
  }
}

void TSLDisplayMarkerGroup::DrawMarker(TLPCanvas& canvas, TPoint p, bool highlighted) {
  QPainter& painter = canvas.Painter();
  // save and restore keep the pen, brush and render hint set here from reaching later drawing on
  // the same painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(ToQColor(FPenColor), highlighted ? 2 : 1));
  painter.setBrush(ToQColor(FBrushColor));
  // For odd sizes the box is one pixel smaller than Size: Size 7 gives h = 3 and a 6-pixel box
  // from p - 3; Size 8 gives h = 4 and an 8-pixel box.
  const int h = FSize / 2;
  const QRect box(p.X - h, p.Y - h, 2 * h, 2 * h);
  switch (FShape) {
    case TSLMarkerShape::msSquare:
      painter.drawRect(box);
      break;
    case TSLMarkerShape::msCircle:
      painter.drawEllipse(box);
      break;
    case TSLMarkerShape::msDiamond:
      painter.drawPolygon(QPolygon({QPoint(p.X, p.Y - h), QPoint(p.X + h, p.Y),
                                    QPoint(p.X, p.Y + h), QPoint(p.X - h, p.Y)}));
      break;
    case TSLMarkerShape::msCross:
      painter.drawLine(p.X - h, p.Y - h, p.X + h, p.Y + h);
      painter.drawLine(p.X - h, p.Y + h, p.X + h, p.Y - h);
      break;
    case TSLMarkerShape::msTriangle:
      painter.drawPolygon(
          QPolygon({QPoint(p.X, p.Y - h), QPoint(p.X + h, p.Y + h), QPoint(p.X - h, p.Y + h)}));
      break;
  }
  painter.restore();
}

// Always a dotted, unfilled square of the same box as DrawMarker, whatever the group's shape, so
// the drop spot shows without hiding the data under it.
void TSLDisplayMarkerGroup::DrawDragImage(TLPCanvas& canvas, TPoint p) {
  QPainter& painter = canvas.Painter();
  painter.save();
  painter.setPen(QPen(ToQColor(FPenColor), 1, Qt::DotLine));
  painter.setBrush(Qt::NoBrush);
  const int h = FSize / 2;
  painter.drawRect(QRect(p.X - h, p.Y - h, 2 * h, 2 * h));
  painter.restore();
}

void TSLDisplayMarkerGroup::Publish(runtime::PropertyTable& table) {
  // The base item's properties are published first, then the look and drag settings.
  TSLDisplayItem::Publish(table);
  table.Add("Pen.Color", this, &TSLDisplayMarkerGroup::PenColor,
            &TSLDisplayMarkerGroup::SetPenColor);
  table.Add("Brush.Color", this, &TSLDisplayMarkerGroup::BrushColor,
            &TSLDisplayMarkerGroup::SetBrushColor);
  table.Add("Shape", this, &TSLDisplayMarkerGroup::Shape, &TSLDisplayMarkerGroup::SetShape);
  table.Add("Size", this, &TSLDisplayMarkerGroup::Size, &TSLDisplayMarkerGroup::SetSize);
  table.Add("CanDrag", this, &TSLDisplayMarkerGroup::CanDrag, &TSLDisplayMarkerGroup::SetCanDrag);
}

}  // namespace vx::chart
