#include "platform/ui/PacedLabel.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace vx::ui {

namespace {

// Characters whose glyphs the font lays side by side without shaping.
bool IsNumericCaption(const QString& text) {
  static const QString kCharacters = QStringLiteral("0123456789.,+- Hz");
  return !text.isEmpty() &&
         std::all_of(text.begin(), text.end(), [](QChar c) { return kCharacters.contains(c); });
}

}  // namespace

PacedLabel::PacedLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent), caption_(caption) {}

void PacedLabel::SetCaption(const QString& caption) {
  caption_ = caption;
  if (!isVisible()) ShowCaption();
}

void PacedLabel::ShowCaption() {
  // setText asks for a paint only when the text differs from the one shown.
  if (caption_ != text()) setText(caption_);
}

void PacedLabel::paintEvent(QPaintEvent* event) {
  if (!DrawGlyphs()) QLabel::paintEvent(event);
}

bool PacedLabel::GlyphPathClaims() const {
  constexpr Qt::TextInteractionFlags kSelectable =
      Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
  const QFont& f = font();
  const bool plainFont = f.kerning() && f.styleStrategy() == QFont::PreferDefault &&
                         f.hintingPreference() == QFont::PreferDefaultHinting && !f.underline() &&
                         !f.strikeOut() && !f.overline() && f.letterSpacing() == 0 &&
                         f.wordSpacing() == 0 && f.capitalization() == QFont::MixedCase;
  return plainFont && IsNumericCaption(text()) &&
         (textFormat() == Qt::PlainText || textFormat() == Qt::AutoText) &&
         alignment() == Qt::AlignCenter && frameWidth() == 0 && margin() == 0 && indent() <= 0 &&
         !wordWrap() && (textInteractionFlags() & kSelectable) == 0 && isEnabled() &&
         !testAttribute(Qt::WA_StyleSheet);
}

bool PacedLabel::DrawGlyphs() {
  if (!GlyphPathClaims()) return false;
  const QString shown = text();
  if (!glyphs_.isValid() || glyphsFont_ != font()) {
    glyphsFont_ = font();
    glyphs_ = QRawFont::fromFont(glyphsFont_);
  }
  const QList<quint32> indexes = glyphs_.glyphIndexesForString(shown);
  if (indexes.size() != shown.size() || indexes.contains(0))
    return false;  // a glyph the font lacks
  const QList<QPointF> advances =
      glyphs_.advancesForGlyphIndexes(indexes, QRawFont::KernedAdvances);
  qreal width = 0;
  for (const QPointF& advance : advances) width += advance.x();
  // Centred as a laid-out line is: by its width, and by the font's height on its baseline.
  const QRectF area = contentsRect();
  const QFontMetricsF metrics(glyphsFont_);
  const QRectF line(area.x() + (area.width() - width) / 2,
                    area.y() + (area.height() - metrics.height()) / 2, width, metrics.height());
  // A line wider than the area is clipped to it, and its glyphs placed otherwise.
  if (width > area.width()) return false;
  QPointF pen(line.x(), line.y() + metrics.ascent());
  QList<QPointF> positions;
  positions.reserve(advances.size());
  for (const QPointF& advance : advances) {
    positions.append(pen);
    pen.rx() += advance.x();
  }
  QGlyphRun run;
  run.setRawFont(glyphs_);
  run.setGlyphIndexes(indexes);
  run.setPositions(positions);
  QPainter painter(this);
  // Glyphs scaled to the device (twice the pixels, a scaled rendering) are
  // placed otherwise than a laid-out line's.
  if (painter.deviceTransform().type() > QTransform::TxTranslate) return false;
  QStyleOption option;
  option.initFrom(this);
  painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
  painter.drawGlyphRun(QPointF(0, 0), run);
  return true;
}

}  // namespace vx::ui
