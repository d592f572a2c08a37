/*
 * Keeps the pen, brush, font and current-point state over a QPainter that draws on one device, and
 * turns each drawing call into painter calls. Pen changes reach the painter at once through
 * ApplyPen. The brush colour and font colour are read only when FillRect or TextOut runs. Shapes
 * are drawn without antialiasing so that whole pixels follow the half-open rule, while text keeps
 * antialiasing.
 */
#include "platform/chart/LPCanvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstdlib>

#include "platform/chart/SLDisplayFont.h"
#include "platform/chart/TextMeasures.h"

namespace vx::chart {

namespace {

// Gives -1, 0 or 1 by the sign of v. LineTo uses it to stop one pixel short of the end.
int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

TLPCanvas::TLPCanvas(QPaintDevice& device)
    : painter_(&device), device_rect_(0, 0, device.width(), device.height()) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  // The painter starts with the member defaults: a solid black pen of width 1.
  ApplyPen();
}

void TLPCanvas::ApplyPen() {
  if (pen_style_ == TPenStyle::psClear) {
    painter_.setPen(Qt::NoPen);
    return;
  }
  QPen pen(ToQColor(pen_color_));
  pen.setWidth(pen_width_);
  pen.setStyle(pen_style_ == TPenStyle::psDot ? Qt::DotLine : Qt::SolidLine);
  // Flat caps keep a stroke from running past its end points.
  pen.setCapStyle(Qt::FlatCap);
  painter_.setPen(pen);
}

void TLPCanvas::SetPenColor(TColor color) {
  pen_color_ = color;
  ApplyPen();
}

void TLPCanvas::SetPenWidth(int width) {
  // A width of zero or less becomes 1.
  pen_width_ = std::max(width, 1);
  ApplyPen();
}

void TLPCanvas::SetPenStyle(TPenStyle style) {
  pen_style_ = style;
  ApplyPen();
}

void TLPCanvas::SetBrushColor(TColor color) { brush_color_ = color; }
void TLPCanvas::SetBrushStyle(TBrushStyle style) { brush_style_ = style; }

void TLPCanvas::SetFont(const TSLDisplayFont& font) {
  painter_.setFont(font.ToQFont());
  font_color_ = font.Color();
}

void TLPCanvas::SetFontColor(TColor color) { font_color_ = color; }
void TLPCanvas::SetFontAngle(int tenthsOfDegrees) { font_angle_ = tenthsOfDegrees; }

void TLPCanvas::FillRect(const TRect& rect) {
  // Nothing is filled for an empty rectangle or a clear brush.
  if (rect.IsEmpty() || brush_style_ == TBrushStyle::bsClear) return;
  painter_.fillRect(rect.ToQRect(), ToQColor(brush_color_));
}

void TLPCanvas::MoveTo(int x, int y) { position_ = {x, y}; }

void TLPCanvas::LineTo(int x, int y) {
  const TPoint from = position_;
  position_ = {x, y};
  const int dx = x - from.X;
  const int dy = y - from.Y;
  // The current position moves even when nothing is drawn.
  if ((dx == 0 && dy == 0) || pen_style_ == TPenStyle::psClear) return;
  // Dotted one-pixel lines skip this branch and go through drawLine.
  if (pen_width_ == 1 && (dx == 0 || dy == 0)) {
    // One pixel wide along a row or column: exactly the pixels before the end.
    const QColor color = ToQColor(pen_color_);
    if (pen_style_ == TPenStyle::psSolid) {
      // For example, a line from (2,5) to (6,5) fills x = 2..5. The reverse line from (6,5) to
      // (2,5) fills x = 3..6. In each case the end point is left out.
      const int x0 = std::min(from.X, x - Sign(dx)), x1 = std::max(from.X, x - Sign(dx));
      const int y0 = std::min(from.Y, y - Sign(dy)), y1 = std::max(from.Y, y - Sign(dy));
      painter_.fillRect(QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1), color);
      return;
    }
  }
  // The end point is left out by stopping one step short along the longer direction.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  // steps is at least 1 here, so the division is defined. For example, (0,0) to (4,2) gives f =
  // 0.75 and ends at (3,1.5). The added 0.5 centres each end on its pixel.
  const double f = static_cast<double>(steps - 1) / steps;
  painter_.drawLine(QPointF(from.X + 0.5, from.Y + 0.5),
                    QPointF(from.X + dx * f + 0.5, from.Y + dy * f + 0.5));
}

void TLPCanvas::SetPixel(int x, int y, TColor color) {
  painter_.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

void TLPCanvas::TextOut(int x, int y, const QString& text) {
  if (painter_.hasClipping()) {
    // Text that cannot reach the clip region, in whatever direction it is
    // turned (its glyphs may stand out of their advance by a line height),
    // leaves every pixel as it is: it is not laid out at all.
    const int reach = TextWidth(text) + 2 * TextHeight(text);
    // The square reaches `reach` pixels each way from (x,y), so it holds the text at any angle it
    // is turned about that point.
    if (!painter_.clipRegion().intersects(QRect(x - reach, y - reach, 2 * reach, 2 * reach))) {
      return;
    }
  }
  // save and restore keep the text colour and transform from reaching later calls.
  painter_.save();
  painter_.setPen(ToQColor(font_color_));
  painter_.translate(x, y);
  // A positive painter rotation turns clockwise on the y-down device, so the angle is negated. For
  // example, 900 becomes -90 degrees, which turns the text upwards.
  painter_.rotate(-font_angle_ / 10.0);
  const QFontMetrics metrics(painter_.font(), painter_.device());
  // drawText places the baseline at the given y, so the ascent puts (x,y) at the top-left corner
  // of the text.
  painter_.drawText(0, metrics.ascent(), text);
  painter_.restore();
}

int TLPCanvas::TextWidth(const QString& text) const {
  return CachedTextWidth(painter_.font(), painter_.device(), text);
}

int TLPCanvas::TextHeight(const QString& text) const {
  static_cast<void>(text);  // every line of a font is one height
  return QFontMetrics(painter_.font(), painter_.device()).height();
}

void TLPCanvas::DrawFocusRect(const TRect& rect) {
  if (rect.IsEmpty()) return;
  painter_.save();
  QPen pen(Qt::gray);
  pen.setStyle(Qt::DotLine);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  // With one subtracted from the width and height, the outline's right and bottom edges fall on
  // the last pixels inside rect.
  painter_.drawRect(rect.Left, rect.Top, rect.Width() - 1, rect.Height() - 1);
  painter_.restore();
}

void TLPCanvas::SelectClipRgn(const QRegion& region) { painter_.setClipRegion(region); }

void TLPCanvas::ExcludeClipRect(const TRect& rect) {
  // When no clip is set, the subtraction starts from the whole device.
  const QRegion current = painter_.hasClipping() ? painter_.clipRegion() : QRegion(device_rect_);
  painter_.setClipRegion(current.subtracted(QRegion(rect.ToQRect())));
}

// This turns clipping off, so every later call draws on the whole device.
void TLPCanvas::ResetClipRect() { painter_.setClipping(false); }

}  // namespace vx::chart
