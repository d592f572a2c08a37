#include "platform/chart/SLDisplayItems.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/runtime/Setters.h"

namespace vx::chart {

namespace {

constexpr int kHitDistance = 3;  // pixels around a line that still hit it

TRect Normalised(TPoint a, TPoint b) {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1};
}

}  // namespace

double PointToSegmentDistance(TPoint p, TPoint a, TPoint b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 == 0 ? 0 : ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

runtime::TComponent* ItemsOwner(TSLDataDisplay& display) {
  return &display;
}
IPtr<runtime::IChangeNotifyLock> ItemsLock(TSLDataDisplay& display) {
  return display.LockPtr();
}

// ---- every item ----

TSLDisplayItem::TSLDisplayItem(runtime::TLockCollection& collection)
    : TLockCollectionItem(collection) {}

TSLDisplayItem::~TSLDisplayItem() {
  if (TSLHighlightInfo* info = Display().GetHighlightInfo()) info->Forget(this);
}

TSLDataDisplay& TSLDisplayItem::Display() const {
  return *static_cast<TSLDataDisplay*>(Collection().Owner());
}

void TSLDisplayItem::SetName(std::string value) {
  runtime::Setter(Lock(), FName, value);
}
void TSLDisplayItem::SetVisible(bool value) {
  runtime::Setter(Lock(), FVisible, value);
}

std::string TSLDisplayItem::GetDisplayName() const {
  return FName.empty() ? TLockCollectionItem::GetDisplayName() : FName;
}

bool TSLDisplayItem::Highlighted() const {
  const TSLHighlightInfo* info = Display().GetHighlightInfo();
  return info != nullptr && info->HighlightedItem == this;
}

void TSLDisplayItem::Publish(runtime::PropertyTable& table) {
  TLockCollectionItem::Publish(table);
  table.Add("Name", this, &TSLDisplayItem::Name, &TSLDisplayItem::SetName);
  table.Add("Visible", this, &TSLDisplayItem::Visible, &TSLDisplayItem::SetVisible);
}

// ---- cursors ----

std::span<const std::string_view> EnumNames(TSLCursorKind) {
  static constexpr std::array<std::string_view, 3> kNames = {"ckCross", "ckXLine", "ckYLine"};
  return kNames;
}

void TSLDisplayCursor::SetX(double value) {
  runtime::Setter(Lock(), FX, value);
}
void TSLDisplayCursor::SetY(double value) {
  runtime::Setter(Lock(), FY, value);
}
void TSLDisplayCursor::SetColor(TColor value) {
  runtime::Setter(Lock(), FColor, value);
}
void TSLDisplayCursor::SetWidth(int value) {
  runtime::SetterMin(Lock(), FWidth, value, 1);
}
void TSLDisplayCursor::SetKind(TSLCursorKind value) {
  runtime::Setter(Lock(), FKind, value);
}

TSLCursorHit TSLDisplayCursor::HitLines(int x, int y) {
  if (!Display().DataRect().Contains(x, y)) return TSLCursorHit::chNone;
  const TPoint p = Display().ValueToPixel(Position());
  const bool vertical = Display().GetIsVertical();
  // The X line runs across the X direction: upright in horizontal layout.
  const int alongX = vertical ? y - p.Y : x - p.X;
  const int alongY = vertical ? x - p.X : y - p.Y;
  const int reach = kHitDistance + FWidth / 2;
  const bool onX = FKind != TSLCursorKind::ckYLine && std::abs(alongX) <= reach;
  const bool onY = FKind != TSLCursorKind::ckXLine && std::abs(alongY) <= reach;
  if (onX && onY) return TSLCursorHit::chBoth;
  if (onX) return TSLCursorHit::chXLine;
  return onY ? TSLCursorHit::chYLine : TSLCursorHit::chNone;
}

Qt::CursorShape TSLDisplayCursor::MoveCursor(TSLCursorHit hit) const {
  const bool vertical = Display().GetIsVertical();
  switch (hit) {
    case TSLCursorHit::chXLine:
      return vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor;
    case TSLCursorHit::chYLine:
      return vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    default:
      return Qt::SizeAllCursor;
  }
}

void TSLDisplayCursor::Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) {
  const TPoint p = Display().ValueToPixel(Position());
  const bool vertical = Display().GetIsVertical();
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenColor(FColor);
  canvas.SetPenWidth(highlighted ? FWidth + 2 : FWidth);
  auto upright = [&](int x) {
    canvas.MoveTo(x, viewRect.Top);
    canvas.LineTo(x, viewRect.Bottom);
  };
  auto across = [&](int y) {
    canvas.MoveTo(viewRect.Left, y);
    canvas.LineTo(viewRect.Right, y);
  };
  if (FKind != TSLCursorKind::ckYLine) vertical ? across(p.Y) : upright(p.X);
  if (FKind != TSLCursorKind::ckXLine) vertical ? upright(p.X) : across(p.Y);
  canvas.SetPenWidth(1);
}

void TSLDisplayCursor::MouseDown(int x, int y) {
  drag_ = HitLines(x, y);
  if (drag_ == TSLCursorHit::chNone) drag_ = TSLCursorHit::chBoth;
}

void TSLDisplayCursor::MouseUp(int x, int y) {
  const TSLRealPoint to = Display().PixelToValue({x, y});
  if (drag_ == TSLCursorHit::chXLine || drag_ == TSLCursorHit::chBoth) SetX(to.X);
  if (drag_ == TSLCursorHit::chYLine || drag_ == TSLCursorHit::chBoth) SetY(to.Y);
  drag_ = TSLCursorHit::chNone;
}

void TSLDisplayCursor::MoveBy(double dx, double dy) {
  SetX(FX + dx);
  SetY(FY + dy);
}

void TSLDisplayCursor::Publish(runtime::PropertyTable& table) {
  TSLDisplayItem::Publish(table);
  table.Add("X", this, &TSLDisplayCursor::X, &TSLDisplayCursor::SetX);
  table.Add("Y", this, &TSLDisplayCursor::Y, &TSLDisplayCursor::SetY);
  table.Add("Color", this, &TSLDisplayCursor::Color, &TSLDisplayCursor::SetColor);
  table.Add("Width", this, &TSLDisplayCursor::Width, &TSLDisplayCursor::SetWidth);
  table.Add("Kind", this, &TSLDisplayCursor::Kind, &TSLDisplayCursor::SetKind);
}

// ---- cursor links ----

void TSLDisplayCursorLink::SetCursor1(int value) {
  runtime::Setter(Lock(), FCursor1, value);
}
void TSLDisplayCursorLink::SetCursor2(int value) {
  runtime::Setter(Lock(), FCursor2, value);
}
void TSLDisplayCursorLink::SetColor(TColor value) {
  runtime::Setter(Lock(), FColor, value);
}

TSLDisplayCursor* TSLDisplayCursorLink::CursorAt(int index) const {
  runtime::TLockCollection* cursors = Display().GetCursors();
  if (cursors == nullptr || index < 0 || index >= cursors->Count()) return nullptr;
  return dynamic_cast<TSLDisplayCursor*>(&cursors->Item(index));
}

bool TSLDisplayCursorLink::Ends(TPoint& a, TPoint& b) const {
  const TSLDisplayCursor* first = CursorAt(FCursor1);
  const TSLDisplayCursor* second = CursorAt(FCursor2);
  if (first == nullptr || second == nullptr) return false;
  a = Display().ValueToPixel(first->Position());
  b = Display().ValueToPixel(second->Position());
  return true;
}

bool TSLDisplayCursorLink::HitTest(int x, int y) {
  TPoint a, b;
  return Ends(a, b) && PointToSegmentDistance({x, y}, a, b) <= kHitDistance;
}

void TSLDisplayCursorLink::Draw(TLPCanvas& canvas, const TRect&, bool highlighted) {
  TPoint a, b;
  if (!Ends(a, b)) return;
  canvas.SetPenStyle(TPenStyle::psSolid);
  canvas.SetPenColor(FColor);
  canvas.SetPenWidth(highlighted ? 3 : 1);
  canvas.MoveTo(a.X, a.Y);
  canvas.LineTo(b.X, b.Y);
  canvas.SetPenWidth(1);
}

void TSLDisplayCursorLink::MouseDown(int x, int y) {
  press_ = {x, y};
}

void TSLDisplayCursorLink::MouseUp(int x, int y) {
  const TSLRealPoint from = Display().PixelToValue(press_);
  const TSLRealPoint to = Display().PixelToValue({x, y});
  for (TSLDisplayCursor* cursor : {CursorAt(FCursor1), CursorAt(FCursor2)}) {
    if (cursor != nullptr) cursor->MoveBy(to.X - from.X, to.Y - from.Y);
  }
}

void TSLDisplayCursorLink::Publish(runtime::PropertyTable& table) {
  TSLDisplayItem::Publish(table);
  table.Add("Cursor1", this, &TSLDisplayCursorLink::Cursor1, &TSLDisplayCursorLink::SetCursor1);
  table.Add("Cursor2", this, &TSLDisplayCursorLink::Cursor2, &TSLDisplayCursorLink::SetCursor2);
  table.Add("Color", this, &TSLDisplayCursorLink::Color, &TSLDisplayCursorLink::SetColor);
}

// ---- zones ----

std::span<const std::string_view> EnumNames(TSLZoneAxis) {
  static constexpr std::array<std::string_view, 2> kNames = {"zaX", "zaY"};
  return kNames;
}

void TSLDataDisplayZone::SetAxis(TSLZoneAxis value) {
  runtime::Setter(Lock(), FAxis, value);
}
void TSLDataDisplayZone::SetFrom(double value) {
  runtime::Setter(Lock(), FFrom, value);
}
void TSLDataDisplayZone::SetTo(double value) {
  runtime::Setter(Lock(), FTo, value);
}
void TSLDataDisplayZone::SetColor(TColor value) {
  runtime::Setter(Lock(), FColor, value);
}

TRect TSLDataDisplayZone::Band(const TRect& viewRect) const {
  const bool xZone = FAxis == TSLZoneAxis::zaX;
  const TSLRealPoint from = xZone ? TSLRealPoint{FFrom, 0} : TSLRealPoint{0, FFrom};
  const TSLRealPoint to = xZone ? TSLRealPoint{FTo, 0} : TSLRealPoint{0, FTo};
  const TRect r = Normalised(Display().ValueToPixel(from), Display().ValueToPixel(to));
  // A band of X values runs across the view upright in horizontal layout.
  if (xZone != Display().GetIsVertical()) return {r.Left, viewRect.Top, r.Right, viewRect.Bottom};
  return {viewRect.Left, r.Top, viewRect.Right, r.Bottom};
}

bool TSLDataDisplayZone::HitTest(int x, int y) {
  const TRect view = Display().DataRect();
  return view.Contains(x, y) && Band(view).Contains(x, y);
}

void TSLDataDisplayZone::Draw(TLPCanvas& canvas, const TRect& viewRect, bool highlighted) {
  const TRect band = Band(viewRect);
  QColor colour = ToQColor(FColor);
  colour.setAlpha(highlighted ? 160 : 96);
  canvas.Painter().fillRect(band.ToQRect().intersected(viewRect.ToQRect()), colour);
}

void TSLDataDisplayZone::Publish(runtime::PropertyTable& table) {
  TSLDisplayItem::Publish(table);
  table.Add("Axis", this, &TSLDataDisplayZone::Axis, &TSLDataDisplayZone::SetAxis);
  table.Add("From", this, &TSLDataDisplayZone::From, &TSLDataDisplayZone::SetFrom);
  table.Add("To", this, &TSLDataDisplayZone::To, &TSLDataDisplayZone::SetTo);
  table.Add("Color", this, &TSLDataDisplayZone::Color, &TSLDataDisplayZone::SetColor);
}

// ---- elliptic zones ----

void TSLDataDisplayEllipticZone::SetX(double value) {
  runtime::Setter(Lock(), FX, value);
}
void TSLDataDisplayEllipticZone::SetY(double value) {
  runtime::Setter(Lock(), FY, value);
}
void TSLDataDisplayEllipticZone::SetRadiusX(double value) {
  runtime::Setter(Lock(), FRadiusX, value);
}
void TSLDataDisplayEllipticZone::SetRadiusY(double value) {
  runtime::Setter(Lock(), FRadiusY, value);
}
void TSLDataDisplayEllipticZone::SetColor(TColor value) {
  runtime::Setter(Lock(), FColor, value);
}

TRect TSLDataDisplayEllipticZone::Bounds() const {
  return Normalised(Display().ValueToPixel({FX - FRadiusX, FY - FRadiusY}),
                    Display().ValueToPixel({FX + FRadiusX, FY + FRadiusY}));
}

bool TSLDataDisplayEllipticZone::HitTest(int x, int y) {
  const TRect r = Bounds();
  const double rx = r.Width() / 2.0;
  const double ry = r.Height() / 2.0;
  if (rx <= 0 || ry <= 0) return false;
  const double u = (x + 0.5 - (r.Left + rx)) / rx;
  const double v = (y + 0.5 - (r.Top + ry)) / ry;
  return u * u + v * v <= 1;
}

void TSLDataDisplayEllipticZone::Draw(TLPCanvas& canvas, const TRect&, bool highlighted) {
  QColor colour = ToQColor(FColor);
  colour.setAlpha(highlighted ? 160 : 96);
  QPainter& painter = canvas.Painter();
  painter.save();
  painter.setPen(ToQColor(FColor));
  painter.setBrush(colour);
  const TRect r = Bounds();
  painter.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  painter.restore();
}

void TSLDataDisplayEllipticZone::Publish(runtime::PropertyTable& table) {
  TSLDisplayItem::Publish(table);
  table.Add("X", this, &TSLDataDisplayEllipticZone::X, &TSLDataDisplayEllipticZone::SetX);
  table.Add("Y", this, &TSLDataDisplayEllipticZone::Y, &TSLDataDisplayEllipticZone::SetY);
  table.Add("RadiusX", this, &TSLDataDisplayEllipticZone::RadiusX,
            &TSLDataDisplayEllipticZone::SetRadiusX);
  table.Add("RadiusY", this, &TSLDataDisplayEllipticZone::RadiusY,
            &TSLDataDisplayEllipticZone::SetRadiusY);
  table.Add("Color", this, &TSLDataDisplayEllipticZone::Color,
            &TSLDataDisplayEllipticZone::SetColor);
}

// ---- text labels ----

void TSLDisplayTextLabel::SetX(double value) {
  runtime::Setter(Lock(), FX, value);
}
void TSLDisplayTextLabel::SetY(double value) {
  runtime::Setter(Lock(), FY, value);
}
void TSLDisplayTextLabel::SetText(std::string value) {
  runtime::Setter(Lock(), FText, value);
}
void TSLDisplayTextLabel::SetColor(TColor value) {
  runtime::Setter(Lock(), FColor, value);
}

TRect TSLDisplayTextLabel::Bounds() const {
  // Measures the label with a default QFont, the same font Draw sets, so the hit box matches the
  // drawn text. The label's top-left corner sits at the pixel of (X, Y), and the box is as wide as
  // the text and one line high.
  const QFontMetrics metrics{QFont()};
  const TPoint p = Display().ValueToPixel({FX, FY});
  return {p.X, p.Y, p.X + metrics.horizontalAdvance(QString::fromStdString(FText)),
          p.Y + metrics.height()};
}

bool TSLDisplayTextLabel::HitTest(int x, int y) {
  return Bounds().Contains(x, y);
}

void TSLDisplayTextLabel::Draw(TLPCanvas& canvas, const TRect&, bool highlighted) {
  const TRect r = Bounds();
  QPainter& painter = canvas.Painter();
  painter.save();
  painter.setFont(QFont());
  painter.setPen(ToQColor(FColor));
  // A highlighted label also gets a frame one pixel outside its box. QPainter's integer rectangle
  // outline reaches one pixel past the width, so Width() + 1 puts the right and bottom sides just
  // outside the text too.
  if (highlighted) painter.drawRect(QRect(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1));
  painter.drawText(r.ToQRect(), Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(FText));
  painter.restore();
}

void TSLDisplayTextLabel::Publish(runtime::PropertyTable& table) {
  TSLDisplayItem::Publish(table);
  table.Add("X", this, &TSLDisplayTextLabel::X, &TSLDisplayTextLabel::SetX);
  table.Add("Y", this, &TSLDisplayTextLabel::Y, &TSLDisplayTextLabel::SetY);
  table.Add("Text", this, &TSLDisplayTextLabel::Text, &TSLDisplayTextLabel::SetText);
  table.Add("Color", this, &TSLDisplayTextLabel::Color, &TSLDisplayTextLabel::SetColor);
}

}  // namespace vx::chart
