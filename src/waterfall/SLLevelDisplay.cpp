/*
 * Implements the level strip: it maps an offset within the level range to a colour, draws that
 * mapping as a bar with an axis and a tracking line, and lets its caption act as a button.
 * ValueToColor builds FCachedColors from FColors on first use; ValueToColorGBR and PixelMap read
 * that cache as it stands and choose between stops and palette the same way. Draw records the
 * range it painted in FDrawnRange, which MainViewScrolled compares against to decide on a repaint.
 * Pointer events keep FCurrentLevelValue, FOldMousePos and the caption button state, which Draw
 * then renders. The derived views add the level axis and the caption; the caption view points
 * FLevelLabel at its own label.
 */
#include "waterfall/SLLevelDisplay.h"

#include <QString>
#include <algorithm>
#include <cstdint>

#include "dataflow/SLRangeValueFormatting.h"
#include "platform/chart/LPCanvas.h"
#include "platform/chart/SLDataDisplay.h"
#include "platform/rtl/Conversions.h"
#include "platform/runtime/Setters.h"
#include "waterfall/SLLevelColorMap.h"

namespace vx {

using chart::TColor;
using chart::TRect;
using chart::TSLViewAlign;

namespace {

// Where the built-in palette stands for a range of width 0.
constexpr int kPaletteMiddle = 704;

}  // namespace

// FColors gets this view so that stop changes can reach UpdateColorCache and ColorsChanged, and it
// shares the display's lock.
TSLBasicLevelDisplayLevelView::TSLBasicLevelDisplayLevelView(chart::TSLDataDisplay& display,
                                                             TSLLevelFunc minFunc,
                                                             TSLLevelFunc maxFunc,
                                                             TSLGetValueAtFunc getValueAtFunc)
    : TSLTrackingOptionalAxis(display, TSLViewAlign::vaRight),
      FMinFunc(std::move(minFunc)),
      FMaxFunc(std::move(maxFunc)),
      FGetValueAtFunc(std::move(getValueAtFunc)),
      FColors(*this, &display, display.LockPtr()) {}

// Colour mapping.

TColor TSLBasicLevelDisplayLevelView::ValueToColor(double value, double maxValue) {
  // Grey scale wins over stops and palette and needs no cache.
  if (FGrayScale) return LevelGrayColor(value, maxValue);
  // The cache is built here on first use; after that, the collection keeps it current by calling
  // UpdateColorCache.
  if (!FColorCacheValid) UpdateColorCache();
  // No stops gives the palette, one gives a shade from black up to that stop, and more give a
  // blend. With black and white stops, 0.25 of 1 gives each byte 0 + Round(255 × 0.25) = 64.
  switch (FCachedColors.size()) {
    case 0:
      return ValueToPaletteColor(value, maxValue);
    case 1:
      return LevelShadeColor(value, maxValue, FCachedColors[0]);
    default:
      return LevelStopColor(value, maxValue, FCachedColors);
  }
}

TColor TSLBasicLevelDisplayLevelView::ValueToColorGBR(double value, double maxValue) {
  if (FGrayScale) return LevelGrayColor(value, maxValue);
  // The cache is read as it stands; it follows every change of the stops.
  if (FColors.Count() >= 2 && FCachedColors.size() >= 2) {
    return SwapRedBlue(LevelStopColor(value, maxValue, FCachedColors));
  }
  return SwapRedBlue(LevelPaletteColor(LevelPaletteIndex(value, maxValue)));
}

// Makes the same choice as ValueToColorGBR, so whole lines match the per-value colours.
TSLLevelPixelMap TSLBasicLevelDisplayLevelView::PixelMap() const {
  if (FGrayScale) return TSLLevelPixelMap::Gray();
  if (FColors.Count() >= 2 && FCachedColors.size() >= 2) {
    return TSLLevelPixelMap::Stops(FCachedColors);
  }
  return TSLLevelPixelMap::Palette();
}

TColor TSLBasicLevelDisplayLevelView::ValueToPaletteColor(double value, double maxValue) {
  // A width of 0 would divide by zero, so the middle index 704 is used instead. 704 = 2 × 256 +
  // 192 falls in the cyan-to-green ramp and gives Rgb(0, 255, 63).
  return LevelPaletteColor(maxValue == 0 ? kPaletteMiddle : LevelPaletteIndex(value, maxValue));
}

void TSLBasicLevelDisplayLevelView::SetGrayScale(bool value) {
  // Grey scale changes every colour, so a change asks for a full redraw through ColorsChanged.
  runtime::Setter(Lock(), FGrayScale, value, [this] { ColorsChanged(); });
}

void TSLBasicLevelDisplayLevelView::SetBarWidth(int value) {
  // No redraw is requested; the width is read by the next layout and drawing.
  runtime::Setter(Lock(), FBarWidth, value);
}

void TSLBasicLevelDisplayLevelView::UpdateColorCache() {
  // Sized to the stop count, so an empty collection leaves an empty cache and ValueToColor falls
  // back to the palette.
  FCachedColors.resize(static_cast<std::size_t>(FColors.Count()));
  for (int i = 0; i < FColors.Count(); ++i) {
    FCachedColors[static_cast<std::size_t>(i)] = ResolveColorValue(FColors[i].Color());
  }
  FColorCacheValid = true;
}

TColor TSLBasicLevelDisplayLevelView::ResolveColorValue(TColor value) {
  // Negative values are resolved through chart::GetSysColor using their low byte; others are taken
  // as they are.
  return value < 0 ? chart::GetSysColor(value & 0xFF) : value;
}

void TSLBasicLevelDisplayLevelView::ColorsChanged() {
  // Each pixel of the picture depends on the colouring, so everything is redrawn and recalculated.
  Display().ForceFullRedraw();
  Display().InvalidateRecalc();
}

// Range and ticks.

double TSLBasicLevelDisplayLevelView::RangeMin(bool logarithmic) const {
  // A missing range function counts as 0; with both missing, the width is 0.
  const double min = FMinFunc ? FMinFunc() : 0;
  return logarithmic ? chart::SignedLog(min) : min;
}

double TSLBasicLevelDisplayLevelView::RangeMax(bool logarithmic) const {
  const double max = FMaxFunc ? FMaxFunc() : 0;
  return logarithmic ? chart::SignedLog(max) : max;
}

double TSLBasicLevelDisplayLevelView::RangeWidth(bool logarithmic) {
  return RangeMax(logarithmic) - RangeMin(logarithmic);
}

std::string TSLBasicLevelDisplayLevelView::GetTickText(double value) {
  TSLBasicLevelAxis& axis = GetLevelAxis();
  // Formatted against the linear range ends even in logarithmic mode.
  return FormatRangedValue(axis.FixedPrecision(), axis.Precision(), false, value,
                           RangeMin(false), RangeMax(false));
}

int TSLBasicLevelDisplayLevelView::WiderTickText() {
  auto width = [this](double value) {
    return Display().TextWidth(GetLevelAxis().Font(), QString::fromStdString(GetTickText(value)));
  };
  // Only the texts of the two range ends are measured.
  return std::max(width(RangeMax(false)), width(RangeMin(false)));
}

int TSLBasicLevelDisplayLevelView::LabelExtent() {
  // In vertical layout the labels stack along the height, so one text height is the extent;
  // horizontally it is the wider end text.
  return IsVertical() ? Display().TextHeight(GetLevelAxis().Font()) : WiderTickText();
}

double TSLBasicLevelDisplayLevelView::Step() {
  // A step found while the display paints is the one the strip is drawn with,
  // and the layout does not depend on it: the paint needs no second one.
  if (UpdateStep() && !Display().Painting()) Display().InvalidateRecalc();
  return FStep;
}

// Layout and drawing.

int TSLBasicLevelDisplayLevelView::Outward() const {
  return Align() == TSLViewAlign::vaRight || Align() == TSLViewAlign::vaBottom ? 1 : -1;
}

int TSLBasicLevelDisplayLevelView::Inside(int distance) const {
  const TRect& r = DrawRect();
  switch (Align()) {
    case TSLViewAlign::vaRight:
      // For vaRight the data view lies to the left, so the distance is counted from r.Left; the
      // other sides count from their far edge minus one pixel.
      return r.Left + distance;
    case TSLViewAlign::vaLeft:
      return r.Right - 1 - distance;
    case TSLViewAlign::vaBottom:
      return r.Top + distance;
    case TSLViewAlign::vaTop:
      break;
  }
  return r.Bottom - 1 - distance;
}

chart::TSize TSLBasicLevelDisplayLevelView::DefaultRect() {
  const bool vertical = IsVertical();
  const bool axisVisible = GetLevelAxis().Visible();
  // The bar has a 2-pixel margin on each side. With a bar of 14 and no axis or caption, this gives
  // 18, a track size of 16, and 20 in total.
  int thickness = FBarWidth + 4;
  if (axisVisible) {
    thickness += vertical ? WiderTickText() + 9 : Display().TextHeight(GetLevelAxis().Font()) + 2;
  }
  // Taken before the caption is added, so the tracking line spans the bar and the axis but not the
  // caption.
  FTrackSize = thickness - 2;
  if (LabelVisible()) thickness += Display().TextHeight(FLevelLabel->Font()) + 2;
  // With neither axis nor caption, 2 more pixels pad the outer side.
  if (!axisVisible && !LabelVisible()) thickness += 2;
  return vertical ? chart::TSize{thickness, -1} : chart::TSize{-1, thickness};
}

TRect TSLBasicLevelDisplayLevelView::LabelRect() {
  const TRect data = Display().DataRect();
  const TRect& view = DrawRect();
  const chart::TSLDisplayFont& font = FLevelLabel->Font();
  const int along =
      Display().TextWidth(font, QString::fromStdString(GetLevelLabelText())) + 1;
  const int across = Display().TextHeight(font);
  // The caption is centred on the data view's length. In vertical layouts the text is turned, so
  // its width `along` runs down the strip.
  const int x = data.Left + (data.Width() - along) / 2;
  const int y = data.Top + (data.Height() - along) / 2;
  switch (Align()) {
    case TSLViewAlign::vaTop:
      // Placed 2 pixels in from the strip's outer edge, matching the 2 pixels DefaultRect adds for
      // the caption.
      return {x, view.Top + 2, x + along, view.Top + 2 + across};
    case TSLViewAlign::vaBottom:
      return {x, view.Bottom - 2 - across, x + along, view.Bottom - 2};
    case TSLViewAlign::vaLeft:
      return {view.Left + 2, y, view.Left + 2 + across, y + along};
    case TSLViewAlign::vaRight:
      break;
  }
  return {view.Right - 2 - across, y, view.Right - 2, y + along};
}

void TSLBasicLevelDisplayLevelView::Draw(chart::TSLDrawPart, chart::TLPCanvas& canvas, bool,
                                         bool printing) {
  // Only on-screen drawing records the range; printing leaves the range that MainViewScrolled
  // compares against unchanged.
  if (!printing) FDrawnRange = {RangeMin(false), RangeMax(false)};
  FillBackground(canvas);
  const TRect data = Display().DataRect();
  // One less than the pixel count, so the bar loop 0 … length covers every row or column and
  // ValueToColor never gets a width of 0; with a length of 0 the bar is skipped.
  const int length = (IsVertical() ? data.Height() : data.Width()) - 1;
  canvas.SetPenWidth(1);
  canvas.SetPenStyle(chart::TPenStyle::psSolid);
  DrawTracking(canvas, printing, length);
  if (length > 0) DrawBar(canvas, length);
  // Draws the axis line along with the ticks; DrawEx draws the ticks again without the line.
  DrawLevelAxis(canvas, true);
  if (LabelVisible()) DrawLabel(canvas, printing);
}

void TSLBasicLevelDisplayLevelView::DrawEx(chart::TSLDrawPart, chart::TLPCanvas& canvas, bool) {
  DrawLevelAxis(canvas, false);
}

void TSLBasicLevelDisplayLevelView::DrawTracking(chart::TLPCanvas& canvas, bool printing,
                                                 int length) {
  // Drawn only when tracking is on, on screen, and with the pointer inside the data view.
  if (!TrackCursor() || printing || !Display().MouseInDisplay()) return;
  const TRect data = Display().DataRect();
  if (!data.Contains(Display().MousePos())) return;
  const bool logarithmic = IsLogarithmic(ScaleMode());
  const double min = RangeMin(logarithmic);
  double range = RangeMax(logarithmic) - min;
  // A width of 0 becomes 1, so the position is (value − min) × length and no division by zero
  // occurs.
  if (range == 0) range = 1;
  const double value = logarithmic ? chart::SignedLog(FCurrentLevelValue) : FCurrentLevelValue;
  // Far outside the range the position saturates and is simply not drawn.
  const std::int64_t offset = Round((value - min) / range * length);
  // In vertical layout the top row is the range's top. With length 100, top 10 and a value a
  // quarter of the way up, the offset is 25 and p = 100 − 25 + 10 = 85.
  const std::int64_t p = IsVertical() ? length - offset + data.Top : offset + data.Left;
  const bool inSpan = IsVertical() ? p >= data.Top && p < data.Bottom
                                   : p >= data.Left && p < data.Right;
  if (inSpan) DrawTrackLine(canvas, static_cast<int>(p), Inside(FTrackSize), Inside(4));
}

void TSLBasicLevelDisplayLevelView::DrawBar(chart::TLPCanvas& canvas, int length) {
  const TRect data = Display().DataRect();
  const bool vertical = IsVertical();
  const int from = Inside(2);
  const int to = Inside(2 + FBarWidth);
  // The top row (vertical) or the left column (horizontal) ends the range's
  // top or bottom respectively.
  for (int i = 0; i <= length; ++i) {
    // Row i shows offset length − i out of length, so row 0 gets the maximum colour; horizontally,
    // column 0 gets the minimum.
    canvas.SetPenColor(ValueToColor(vertical ? length - i : i, length));
    if (vertical) {
      canvas.MoveTo(from, data.Top + i);
      canvas.LineTo(to, data.Top + i);
    } else {
      canvas.MoveTo(data.Left + i, from);
      canvas.LineTo(data.Left + i, to);
    }
  }
}

void TSLBasicLevelDisplayLevelView::DrawLevelAxis(chart::TLPCanvas& canvas, bool withLine) {
  TSLBasicLevelAxis& axis = GetLevelAxis();
  if (!axis.Visible()) return;
  canvas.SetPenColor(axis.Color());
  const TRect data = Display().DataRect();
  const bool vertical = IsVertical();
  // The axis line sits just past the bar's outer side; the bar spans Inside(2) to Inside(2 +
  // FBarWidth).
  const int base = Inside(FBarWidth + 2);
  if (withLine) {
    if (vertical) {
      canvas.MoveTo(base, data.Top);
      canvas.LineTo(base, data.Bottom);
    } else {
      canvas.MoveTo(data.Left, base);
      canvas.LineTo(data.Right, base);
    }
  }
  const bool logarithmic = IsLogarithmic(ScaleMode());
  // The labels stay within the strip: in vertical layout the data view
  // reaches the bottom of the display, and the lowest label would be cut off.
  const TRect& own = DrawRect();
  chart::TSLTickDrawing ticks{.Min = RangeMin(logarithmic),
                              .Max = RangeMax(logarithmic),
                              .LabelExtent = LabelExtent(),
                              .Line = withLine,
                              .Base = base,
                              .Direction = Outward(),
                              .LabelFrom = vertical ? own.Top : own.Left,
                              .LabelTo = vertical ? own.Bottom : own.Right};
  const double range = ticks.Max - ticks.Min;
  // For a width of 0, PixelsPerUnit and Offset are not set here.
  if (range != 0) {
    if (vertical) {
      ticks.PixelsPerUnit = data.Height() / range;
      ticks.Offset = static_cast<double>(data.Bottom + Round(data.Height() * ticks.Min / range) - 1);
    } else {
      ticks.PixelsPerUnit = -(data.Width() / range);
      ticks.Offset = static_cast<double>(data.Left - Round(data.Width() * ticks.Min / range));
    }
  }
  DrawTicks(canvas, ticks);
}

void TSLBasicLevelDisplayLevelView::DrawLabel(chart::TLPCanvas& canvas, bool printing) {
  const TRect r = LabelRect();
  if (FLabelButtonShown) {
    // A printout never shows the pressed look.
    const bool down = FLabelButtonDown && !printing;
    const TColor frame = down ? FMouseDownBorderColor : FMouseOverBorderColor;
    canvas.SetBrushStyle(chart::TBrushStyle::bsSolid);
    canvas.SetBrushColor(down ? FMouseDownButtonColor : FMouseOverButtonColor);
    canvas.FillRect(r);
    // One pixel outside each side, as long as the side, so the frame's corners
    // stay open; the filled rectangle's corners take the frame colour instead.
    canvas.SetPenColor(frame);
    canvas.MoveTo(r.Left, r.Top - 1);
    canvas.LineTo(r.Right, r.Top - 1);
    canvas.MoveTo(r.Left, r.Bottom);
    canvas.LineTo(r.Right, r.Bottom);
    canvas.MoveTo(r.Left - 1, r.Top);
    canvas.LineTo(r.Left - 1, r.Bottom);
    canvas.MoveTo(r.Right, r.Top);
    canvas.LineTo(r.Right, r.Bottom);
    for (const int x : {r.Left, r.Right - 1}) {
      for (const int y : {r.Top, r.Bottom - 1}) canvas.SetPixel(x, y, frame);
    }
  }
  canvas.SetFont(FLevelLabel->Font());
  canvas.SetBrushStyle(chart::TBrushStyle::bsClear);
  const QString text = QString::fromStdString(GetLevelLabelText());
  // Turned text starts at the corner its first letter's top sits at.
  switch (Align()) {
    case TSLViewAlign::vaLeft:
      // The angle turns the text so it reads along the strip: upwards on the left side and
      // downwards on the right.
      canvas.SetFontAngle(900);
      canvas.TextOut(r.Left, r.Bottom, text);
      break;
    case TSLViewAlign::vaRight:
      canvas.SetFontAngle(2700);
      canvas.TextOut(r.Right, r.Top, text);
      break;
    default:
      canvas.SetFontAngle(0);
      canvas.TextOut(r.Left, r.Top, text);
  }
  // Reset so that later text on the same canvas is upright.
  canvas.SetFontAngle(0);
}

// Pointer.

void TSLBasicLevelDisplayLevelView::MainViewScrolled(bool forceInvalidate) {
  // Nothing is done while the display is being torn down.
  if (Display().IsDestroying()) return;
  // The strip shows the level range and not the lines: while the range
  // stands (a fixed axis range), the lines leave it as it is.
  if (forceInvalidate && FDrawnRange != std::pair{RangeMin(false), RangeMax(false)}) {
    Invalidate();
  }
  if (!Display().MouseInDisplay() || !Visible() || !TrackCursor() || !FGetValueAtFunc) return;
  if (!Display().DataRect().Contains(FOldMousePos)) return;
  const double value = FGetValueAtFunc(FOldMousePos.X, FOldMousePos.Y);
  // Only the value is refreshed here; no repaint is requested.
  if (value != FCurrentLevelValue) FCurrentLevelValue = value;
}

void TSLBasicLevelDisplayLevelView::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  TSLTrackingOptionalAxis::MouseMove(shift, x, y);
  if (!Visible()) return;
  ButtonHitTest(x, y, false);
  const TRect data = Display().DataRect();
  const bool inside = data.Contains(x, y);
  // The pointer has just left the data view, so a repaint removes the tracking line; FOldMousePos
  // is not updated on this path.
  if (!inside && data.Contains(FOldMousePos)) {
    Invalidate();  // the tracking line goes
    return;
  }
  if (TrackCursor() && inside && FGetValueAtFunc) {
    const double value = FGetValueAtFunc(x, y);
    // The strip repaints only when the value under the pointer changes.
    if (value != FCurrentLevelValue) {
      FCurrentLevelValue = value;
      Invalidate();
    }
  }
  // Kept so MainViewScrolled can read the value at the last pointer position again.
  FOldMousePos = {x, y};
}

void TSLBasicLevelDisplayLevelView::ButtonHitTest(int x, int y, bool forceInvalidate) {
  chart::TSLViewButtonSettings& settings = GetButtonSettings();
  // With the button disabled, no hover state, cursor or repaint is kept.
  if (!settings.Enabled()) return;
  const bool wasShown = FLabelButtonShown;
  // Without a caption the rectangle is empty and the button is never shown.
  const TRect r = LabelVisible() ? LabelRect() : TRect{};
  FLabelButtonShown = LabelVisible() && r.Contains(x, y);
  // A forced call always repaints, so the pressed look set by MouseDown or MouseUp is drawn.
  if (!forceInvalidate && FLabelButtonShown == wasShown) return;
  if (FLabelButtonShown) {
    // The cursor is replaced only once and restored only if it was replaced.
    if (!Display().CursorReplaced()) Display().ReplaceCursor(settings.Cursor());
  } else if (Display().CursorReplaced()) {
    Display().RestoreCursor();
  }
  // Inflated by one because DrawLabel draws the frame one pixel outside the rectangle.
  Display().InvalidateRect(r.Inflated(1, 1));
}

void TSLBasicLevelDisplayLevelView::MouseDown(Qt::MouseButton button,
                                              Qt::KeyboardModifiers shift, bool& handled, int x,
                                              int y) {
  TSLTrackingOptionalAxis::MouseDown(button, shift, handled, x, y);
  chart::TSLViewButtonSettings& settings = GetButtonSettings();
  if (button != Qt::LeftButton || !settings.Enabled()) return;
  ButtonHitTest(x, y, true);
  // The pressed state holds only when the press landed on the caption.
  FLabelButtonDown = FLabelButtonShown;
  if (!FLabelButtonShown) return;
  // OnClick may set handled; otherwise the display's colour-channel click runs for this view, and
  // the press counts as handled.
  if (settings.OnClick) settings.OnClick(*this, handled);
  if (!handled) {
    Display().DoColorChannelClick(Display().GetColorChannelIndex(*this));
    handled = true;
  }
}

void TSLBasicLevelDisplayLevelView::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                            int x, int y) {
  TSLTrackingOptionalAxis::MouseUp(button, shift, x, y);
  if (button != Qt::LeftButton || !GetButtonSettings().Enabled()) return;
  // The forced hit test repaints the caption so it loses its pressed look.
  ButtonHitTest(x, y, true);
  FLabelButtonDown = false;
}

void TSLBasicLevelDisplayLevelView::MouseLeave() {
  TSLTrackingOptionalAxis::MouseLeave();
  if (!FLabelButtonShown) return;
  FLabelButtonShown = false;
  FLabelButtonDown = false;
  // The whole display is invalidated so the caption's highlight disappears.
  Display().Invalidate();
}

void TSLBasicLevelDisplayLevelView::Publish(runtime::PropertyTable& table) {
  TSLTrackingOptionalAxis::Publish(table);
  table.Add("BarWidth", this, &TSLBasicLevelDisplayLevelView::BarWidth,
            &TSLBasicLevelDisplayLevelView::SetBarWidth);
  table.Add("GrayScale", this, &TSLBasicLevelDisplayLevelView::GrayScale,
            &TSLBasicLevelDisplayLevelView::SetGrayScale);
  // The stops are published as one object, so their items carry their own Color property.
  table.AddObject("Colors", FColors);
}

// The view with its level axis.

TSLAxisDisplayLevelView::TSLAxisDisplayLevelView(chart::TSLDataDisplay& display,
                                                 TSLLevelFunc minFunc, TSLLevelFunc maxFunc,
                                                 TSLGetValueAtFunc getValueAtFunc)
    : TSLBasicLevelDisplayLevelView(display, std::move(minFunc), std::move(maxFunc),
                                    std::move(getValueAtFunc)),
      FAxis(&display, display.LockPtr()) {}

void TSLAxisDisplayLevelView::InvalidateStep() {
  TSLBasicLevelDisplayLevelView::InvalidateStep();
  // A new step can change the axis layout, so the display recalculates as well.
  Display().InvalidateRecalc();
}

std::string TSLAxisDisplayLevelView::GetTickText(double value) {
  // The custom label receives the default formatted text, which it may replace.
  return FAxis.CustomLabel(*this, value, TSLBasicLevelDisplayLevelView::GetTickText(value));
}

void TSLAxisDisplayLevelView::Publish(runtime::PropertyTable& table) {
  TSLBasicLevelDisplayLevelView::Publish(table);
  table.AddObject("Axis", FAxis);
}

// The view with its caption.

TSLDisplayLevelView::TSLDisplayLevelView(chart::TSLDataDisplay& display, TSLLevelFunc minFunc,
                                         TSLLevelFunc maxFunc, TSLGetValueAtFunc getValueAtFunc)
    : TSLAxisDisplayLevelView(display, std::move(minFunc), std::move(maxFunc),
                              std::move(getValueAtFunc)),
      FLabel(&display, display.LockPtr()) {
  // Points at this view's own label, so the base class's LabelVisible, LabelRect and DrawLabel see
  // the caption.
  FLevelLabel = &FLabel;
}

void TSLDisplayLevelView::Publish(runtime::PropertyTable& table) {
  TSLAxisDisplayLevelView::Publish(table);
  table.AddObject("LevelLabel", FLabel);
}

}  // namespace vx
