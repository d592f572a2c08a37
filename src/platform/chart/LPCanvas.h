#pragma once
// The drawing canvas of a display: pen, brush and font state over a QPainter,
// with the drawing calls the views make. Lines and filled rectangles follow the
// half-open rule: LineTo leaves the end point out and FillRect leaves Right and
// Bottom out, so a line from x to x + n draws n pixels. Text is drawn with a
// transparent background at its top-left corner, turned by the font angle
// (tenths of degrees counter-clockwise, 900 = upwards).

#include <QPainter>
#include <QRegion>
#include <QString>

#include "platform/chart/ChartColors.h"
#include "platform/chart/ChartGeometry.h"

namespace vx::chart {

class TSLDisplayFont;

enum class TPenStyle { psSolid, psDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };

class TLPCanvas {
 public:
  // Draws on `device` (the back buffer's picture or a widget) until destroyed.
  explicit TLPCanvas(QPaintDevice& device);

  void SetPenColor(TColor color);
  TColor PenColor() const { return pen_color_; }
  void SetPenWidth(int width);  // the stroke thickness, at least 1
  void SetPenStyle(TPenStyle style);
  void SetBrushColor(TColor color);
  TColor BrushColor() const { return brush_color_; }
  void SetBrushStyle(TBrushStyle style);
  // Selects the font's face, size and colour; the angle is kept.
  void SetFont(const TSLDisplayFont& font);
  void SetFontColor(TColor color);
  void SetFontAngle(int tenthsOfDegrees);

  void FillRect(const TRect& rect);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void SetPixel(int x, int y, TColor color);
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;
  // A dotted frame just inside `rect`.
  void DrawFocusRect(const TRect& rect);

  // Clipping: SelectClipRgn replaces the clip, ExcludeClipRect removes a
  // rectangle from it, ResetClipRect drops it.
  void SelectClipRgn(const QRegion& region);
  void ExcludeClipRect(const TRect& rect);
  void ResetClipRect();

  // The painter itself, for drawing the calls above do not cover.
  QPainter& Painter() { return painter_; }

 private:
  void ApplyPen();

  QPainter painter_;
  QRect device_rect_;
  TColor pen_color_ = clBlack;
  int pen_width_ = 1;
  TPenStyle pen_style_ = TPenStyle::psSolid;
  TColor brush_color_ = clWhite;
  TBrushStyle brush_style_ = TBrushStyle::bsSolid;
  TColor font_color_ = clBlack;
  int font_angle_ = 0;
  TPoint position_;
};

}  // namespace vx::chart
